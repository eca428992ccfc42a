// The line between an ancestor and a descendant in the ancestor index: the
// check that the descendant descends from the ancestor, by halving
// AhnentafelNumbers, and the walk that prints the line from the ancestor
// down, each person followed by his or her spouse.
#pragma once

#include <cstdint>

#include "charts/descendant/descendant_entry.h"
#include "session/run_state.h"
#include "index/ancestor_index.h"

namespace kinrow {

struct LineCheck {
  bool passed = false;
  // The ancestor's index record that halves to the descendant number, and
  // its AhnentafelNumber before any halving.
  std::uint64_t record = 0;
  float ancestorRecordRin = 0;
  double ancestorNumber = 0;
  double descendantNumber = 0;
};

// The descendant is taken at its first index record (its lowest number);
// the ancestor at each of its records from the last one up, until one
// halves to the descendant number. Halving stops where it no longer changes
// the number (0, -1, infinities), so damaged numbers end the check.
LineCheck checkDescentLine(AncestorIndexReader& index, std::uint64_t entryCount, double ancestorRin,
                           double descendantRin);

enum class WalkEnd {
  Complete,   // the descendant's generation (or the base individual's) is printed
  Exhausted,  // the scan reached the first record without finding an entry
};

struct WalkResult {
  WalkEnd end = WalkEnd::Exhausted;
  int generation = 1;  // the generation of the last entry printed
};

// Prints the line from the ancestor's record of a passed check down to the
// descendant, to the run's sinks from the run's files; page breaks go to
// the printer between generations once more than 52 lines are on the page.
WalkResult walkDescentLine(ChartRun& run, LastMarriage& lastMarriage, DescendantChartText& chart,
                           AncestorIndexReader& index, std::uint64_t entryCount, const LineCheck& check,
                           double descendantRin);

}  // namespace kinrow
