// The descendant line chart run: an ancestor and a descendant chosen, the
// line between them checked in the index and printed generation by
// generation, closed by the sentence naming the relationship.
#pragma once

#include <string>

#include "charts/chart_document.h"
#include "charts/descendant/descendant_entry.h"
#include "session/run_state.h"
#include "session/step.h"

namespace kinrow {

// Started after the MainMenu's D and the RIN numbers question, on a cleared
// screen with chartRole "Ancestor". Ends at the EndMenu through the chart
// trailer, or at the MainMenu or EndMenu through its Re-enter/Quit prompt.
Step runDescendantChart(Session& session);

// The run once both ends are chosen: the standby banner, the files, the
// line check, the output prompt, the title, the printer set-up, the walk
// and either end.
Step runDescendantChartBetween(Session& session, double ancestorRin, double descendantRin);

// The chart file's title lines: the centred title and a line of one blank.
void writeDescendantFileTitle(ChartDocument& doc, const std::string& centredTitle);

// The printer's set-up of a descendant chart: 93 columns, 12 characters per
// inch, two empty lines, the centred title and an empty line (five lines
// of the first page).
void setUpDescendantPrinter(PrinterPort& printer, DescendantChartText& chart, const std::string& centredTitle);

// The title with 45 - floor(length / 2) blanks in front, centring it on 90
// columns; a title too long for that gets none.
std::string centredTitle(const std::string& title);

}  // namespace kinrow
