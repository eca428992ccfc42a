// The end of every completed chart: the trailer line on the screen, in the
// chart file and on the printer, the printer reset, every file closed.
#pragma once

#include <functional>

#include "charts/chart_document.h"
#include "charts/chart_run.h"
#include "session/run_state.h"
#include "session/step.h"

namespace kinrow {

// The trailer line: five blanks, "Created by KINROW.EXE" and the notice.
extern const char* const TrailerLine;

// An empty line and the trailer line to each of the sinks; on the printer
// a form feed follows.
void writeChartTrailer(ChartDocument& doc);
// The codes that end a chart's printer job (condensed print off, margin
// 0, line spacing 1/6 inch).
void resetChartPrinter(PrinterPort& printer);

// Writes an empty line and the trailer line to the screen and, as the
// output switches say, to the open chart file and to the printer (where a
// form feed follows); resets the printer and clears printerUsed when it is
// "Y"; closes every file. Returns the EndMenu.
Step finishChart(Session& session);

// Writes a chart's lines (all but the trailer) again, to the run's output
// alone: the chart file.
using ChartRewrite = std::function<void(ChartRun& fileOnly)>;

// The same, for a chart that can be written again: when its chart file was
// given up for want of space and the user chose Retry, the file is written
// again from its start, under its name, until it is whole or the user
// chooses Abort.
Step finishChart(Session& session, const ChartRewrite& rewrite);

}  // namespace kinrow
