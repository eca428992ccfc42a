#include "charts/finish_chart.h"

#include "charts/session_chart.h"

namespace kinrow {

const char* const TrailerLine = "     Created by KINROW.EXE - charts from PAF data, read-only";

void writeChartTrailer(ChartOutput& out) {
  out.afterEmptyLineEverywhere(TrailerLine, Loc::TrailerFileGap, Loc::TrailerFile, Loc::TrailerPrinterGap,
                               Loc::TrailerPrinter);
  // The form feed ejects the last page; it takes no print column.
  out.toPrinter("\f", Loc::TrailerFormFeed);
}

void resetChartPrinter(PrinterPort& printer) {
  // Condensed print off, left margin 0, line spacing 1/6 inch.
  printer.control(std::string_view("\x12\x1b"
                                   "l\x00\x1b"
                                   "2",
                                   6),
                  Loc::TrailerPrinterReset);
}

Step finishChart(Session& session) {
  ChartOutput out = sessionChartOutput(session);
  writeChartTrailer(out);

  RunState& state = session.state;
  if (state.printerUsed == "Y") {
    resetChartPrinter(session.printer);
    // Cleared here, so the EndMenu sends no further reset.
    state.printerUsed.clear();
    // A spooler gets the chart as one job now, not when the program ends.
    session.printer.endJob(Loc::TrailerPrinterJob);
  }

  session.files.closeAll({.individuals = Loc::TrailerCloseIndividuals,
                          .marriages = Loc::TrailerCloseMarriages,
                          .names = Loc::TrailerCloseNames,
                          .index = Loc::TrailerCloseIndex,
                          .chartText = Loc::TrailerCloseChartText});
  return Step::EndMenu;
}

}  // namespace kinrow
