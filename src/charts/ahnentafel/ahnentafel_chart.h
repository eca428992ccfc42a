// The Ahnentafel chart run: every ancestor of the index under the banner of
// its generation, to the screen, AHNENTAF.TXT and the printer.
#pragma once

#include "charts/chart_run.h"
#include "session/run_state.h"
#include "session/step.h"

namespace kinrow {

// The chart from the printer's set-up to its end line: the heading, every
// entry of the index under its generation's banner, " THE END ". The lines
// go to the run's sinks; `printerJob`, when given, gets the set-up codes of
// the chart's printer job (the dialogue's printerUsed), which may be on
// while the printer switch is off. The trailer follows (finish_chart.h).
void writeAhnentafelChart(ChartRun& run, RecordChannel& index, PrinterPort* printerJob);

// The codes that start an Ahnentafel chart's printer job, sent before the
// index is opened.
void selectAhnentafelPrinter(PrinterPort& printer);

// Started after the MainMenu's A and the RIN numbers question; ends through
// the chart trailer at the EndMenu.
Step runAhnentafelChart(Session& session);

}  // namespace kinrow
