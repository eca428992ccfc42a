// The end of every completed chart: the trailer line on the screen, in the
// chart file and on the printer, the printer reset, every file closed.
#pragma once

#include "charts/chart_output.h"
#include "session/run_state.h"
#include "session/step.h"

namespace kinrow {

// The trailer line: five blanks, "Created by KINROW.EXE" and the notice.
extern const char* const TrailerLine;

// An empty line and the trailer line to each of the sinks; on the printer
// a form feed follows.
void writeChartTrailer(ChartOutput& out);
// The codes that end a chart's printer job (condensed print off, margin
// 0, line spacing 1/6 inch).
void resetChartPrinter(PrinterPort& printer);

// Writes an empty line and the trailer line to the screen and, as the
// output switches say, to the open chart file and to the printer (where a
// form feed follows); resets the printer and clears printerUsed when it is
// "Y"; closes every file. Returns the EndMenu.
Step finishChart(Session& session);

}  // namespace kinrow
