#include "charts/finish_chart.h"

#include "charts/session_chart.h"

namespace kinrow {

const char* const TrailerLine = "     Created by KINROW.EXE - charts from PAF data, read-only";

void writeChartTrailer(ChartDocument& doc) { doc.trailer(TrailerLine); }

void resetChartPrinter(PrinterPort& printer) {
  // Condensed print off, left margin 0, line spacing 1/6 inch.
  printer.control(std::string_view("\x12\x1b"
                                   "l\x00\x1b"
                                   "2",
                                   6),
                  Loc::TrailerPrinterReset);
}

Step finishChart(Session& session) { return finishChart(session, ChartRewrite()); }

Step finishChart(Session& session, const ChartRewrite& rewrite) {
  {
    ChartDocument doc = sessionChartDocument(session);
    writeChartTrailer(doc);
  }

  RunState& state = session.state;
  if (state.printerUsed == "Y") {
    resetChartPrinter(session.printer);
    // Cleared here, so the EndMenu sends no further reset.
    state.printerUsed.clear();
    // A spooler gets the chart as one job now, not when the program ends.
    session.printer.endJob(Loc::TrailerPrinterJob);
  }

  // The chart file first: a disk that was full when it was written gets
  // the whole file again, while the data files are still open. A handler
  // that returns after every failure (a test's) gets a few tries, never an
  // endless loop.
  FileTable& files = session.files;
  files.close(FileSlot::ChartText, Loc::TrailerCloseChartText);
  constexpr int MostRewrites = 100;
  for (int attempt = 0; rewrite && files.chartTextLost() && attempt < MostRewrites; ++attempt) {
    files.recreateText(Loc::TrailerRewriteChartFile);
    ChartDocument fileOnly(nullptr, files.text(), nullptr);
    SessionChartFiles data(session);
    ChartRun run{data, fileOnly, state.printRinNumbers == "YES"};
    rewrite(run);
    writeChartTrailer(fileOnly);
    files.close(FileSlot::ChartText, Loc::TrailerCloseChartText);
  }

  session.files.closeAll({.individuals = Loc::TrailerCloseIndividuals,
                          .marriages = Loc::TrailerCloseMarriages,
                          .names = Loc::TrailerCloseNames,
                          .index = Loc::TrailerCloseIndex,
                          .chartText = Loc::TrailerCloseChartText});
  return Step::EndMenu;
}

}  // namespace kinrow
