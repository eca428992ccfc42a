// The sentence that closes a descendant line chart: the ancestor's name,
// " is the ", the words of the relationship and the descendant's name.
#pragma once

#include <string>

#include "charts/descendant/descendant_entry.h"
#include "charts/chart_document.h"
#include "session/run_state.h"

namespace kinrow {

// The words for an ancestor `generation` - 1 generations above the
// descendant: "father of ", "grandmother of ", " 2 ggrandfather of ", ...
// An ancestor whose sex is neither "M" nor "F" is a "parent of ",
// "grandparent of " and so on.
std::string relationWords(int generation, char ancestorSex);

// Writes the sentence to the screen at column 6 and, after an empty line,
// to the chart file and the printer as the output switches say. The printer
// lines are not counted.
void writeRelationshipStatement(ChartDocument& doc, const DescendantChartText& chart, int generation);
// The same to the dialogue's sinks, as its output switches say.
void writeRelationshipStatement(Session& session, const DescendantChartText& chart, int generation);

}  // namespace kinrow
