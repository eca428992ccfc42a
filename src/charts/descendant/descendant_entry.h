// One entry of the descendant line chart: a person on the line, numbered by
// generation, or that person's spouse. The entry goes to the screen, laid out
// by columns, and to the chart file and the printer as lines built with
// blanks. A person entry also reads the person's marriage, whose date and
// place the spouse entry after it prints.
#pragma once

#include <cstdint>
#include <string>

#include "charts/chart_run.h"
#include "session/run_state.h"

namespace kinrow {

enum class EntryKind { Person, Spouse };

// What the entries of one chart leave for the chart run and the closing
// sentence.
struct DescendantChartText {
  // Lines sent to the printer since the top of the current page.
  int printerLines = 0;
  // Name texts as the name lines show them (given names, blanks, surname;
  // no RIN): the ancestor's from the person entry of generation 1, the
  // descendant's from the latest person entry.
  std::string ancestorName;
  char ancestorSex = 0;
  std::string descendantName;
};

struct DescendantEntryRequest {
  double rin = 0;
  EntryKind kind = EntryKind::Person;
  int generation = 1;
  int eventIndent = 8;  // 9 from generation 10 on
  // The marriage a person entry reads (MRIN): the one of the couple on the
  // line, which the walk names; 0 for the person's own spouseFamily.
  int marriage = 0;
};

// What a person entry tells the walk. husband and wife are those of the
// marriage read for the person (the request's, else the person's
// spouseFamily), both 0 when no marriage was read.
struct PersonEntryReport {
  char sex = 0;
  int spouseFamily = 0;
  int husband = 0;
  int wife = 0;
};

// Prints one entry to the run's sinks, the screen, the chart file and the
// printer (counting printer lines in `chart`), from the run's INDIV2.DAT,
// MARR2.DAT and NAME2.DAT. A person entry reads the person's marriage into
// `lastMarriage`, which the next entries print. The individual
// is the record individualRecordOfIndexRin gives for the request's RIN; a
// RIN that names none (only a damaged index holds one) is a record read the
// file layer refuses. The report is meaningful for person entries only.
PersonEntryReport writeDescendantEntry(ChartRun& run, LastMarriage& lastMarriage, DescendantChartText& chart,
                                       const DescendantEntryRequest& request);
// The same for the dialogue: the files in the session's slots, its sinks as
// its output switches say, its last marriage.
PersonEntryReport writeDescendantEntry(Session& session, DescendantChartText& chart,
                                       const DescendantEntryRequest& request);

}  // namespace kinrow
