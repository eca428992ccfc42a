#include "charts/descendant/descendant_chart.h"

#include "text/data_controls.h"

#include "charts/session_chart.h"
#include "charts/descendant/descendant_entry.h"
#include "charts/descendant/descent_line.h"
#include "charts/descendant/relationship_statement.h"
#include "charts/finish_chart.h"
#include "index/ancestor_index.h"
#include "paf/load_individual.h"
#include "paf/records.h"
#include "select/select_individual.h"

namespace kinrow {

namespace {

constexpr const char* StandbyBanner = "         ***  STANDBY  ***              ";
constexpr int TitleCentre = 45;
constexpr int ChartPrinterWidth = 93;

void openChartFiles(Session& session) {
  FileTable& files = session.files;
  const RunState& state = session.state;
  // The selection leaves nothing open, so each file is opened afresh.
  files.open(FileSlot::Individuals, state.fileName(PafFile::Individuals), IndividualRecordLength,
             RecordAccess::ReadOnly, Loc::DescendantOpenIndividuals);
  files.open(FileSlot::Marriages, state.fileName(PafFile::Marriages), MarriageRecordLength, RecordAccess::ReadOnly,
             Loc::DescendantOpenMarriages);
  files.open(FileSlot::Names, state.fileName(PafFile::Names), NameRecordLength, RecordAccess::ReadOnly,
             Loc::DescendantOpenNames);
  files.open(FileSlot::Index, state.indexFileName, AncestorIndexRecordLength, RecordAccess::ReadWriteCreate,
             Loc::DescendantOpenIndex);
}

void notInDescentLine(Screen& screen, double ancestorRin, double descendantRin) {
  screen.emptyLine();
  screen.tabToColumn(5);
  screen.print("Either RIN ");
  screen.setColour(HighlightColour);
  screen.printNumber(descendantRin);
  screen.setColour(NormalColour);
  screen.print(" and RIN ");
  screen.setColour(HighlightColour);
  screen.printNumber(ancestorRin);
  screen.setColour(NormalColour);
  screen.print("is not in the index descent line.", true);
}

// The way out of a line that is not in the index or a scan that ran out:
// everything closed, no statement, no trailer; printerUsed stays.
Step reenterOrQuit(Session& session) {
  Screen& screen = session.screen;
  session.files.closeAll({.individuals = Loc::DescendantEndCloseIndividuals,
                          .marriages = Loc::DescendantEndCloseMarriages,
                          .names = Loc::DescendantEndCloseNames,
                          .index = Loc::DescendantEndCloseIndex,
                          .chartText = Loc::DescendantEndCloseChartText});
  screen.emptyLine();
  screen.tabToColumn(23);
  screen.printPieces({{"<"}, hl("R"), {">e-enter or <"}, hl("Q"), {">uit ? "}}, true);
  return screen.keyChoicePair("RrQq") == 1 ? Step::MainMenu : Step::EndMenu;
}

// Sets both output switches from the key; opens the chart file for D and B.
void askOutputTarget(Session& session) {
  Screen& screen = session.screen;
  RunState& state = session.state;
  screen.emptyLine();
  screen.tabToColumn(7);
  screen.printPieces({{"Send output to <"}, hl("D"), {">isk file, <"}, hl("P"), {">rinter, <"}, hl("B"),
                      {"oth, or <"}, hl("N"), {">either ? "}});
  const int choice = screen.keyChoicePair("DdPpBbNn");
  state.outputs.disk = choice == 1 || choice == 3;
  state.outputs.printer = choice == 2 || choice == 3;
  if (!state.outputs.disk) return;

  const std::string fileName = state.outputDirectory() + "DESCDAT.TXT";
  screen.lineEnd();
  screen.tabToColumn(15);
  screen.printPieces({{"Disk File will be "}, hl(fileName)}, true);
  session.files.createText(fileName, Loc::DescendantCreateChartFile, session.state.chartInputs());
}

std::string askTitle(Session& session) {
  Screen& screen = session.screen;
  screen.lineEnd();
  screen.lineEnd();
  screen.tabToColumn(15);
  screen.print("Enter Title of Chart : ");
  const std::string title = centredTitle(screen.readLine());
  ChartDocument doc = sessionChartDocument(session);
  writeDescendantFileTitle(doc, title);
  return title;
}

// The spooler shows the chart and whose line it is: "Descendant line chart
// of ASHFORD, Richard (59) to ASHFORD, Daniel James (1)".
void titleDescendantJob(Session& session, double ancestorRin, double descendantRin) {
  std::string title = "Descendant line chart of ";
  bool first = true;
  for (const double rin : {ancestorRin, descendantRin}) {
    if (!first) title += " to ";
    first = false;
    const std::optional<std::int64_t> record = individualRecordOfIndexRin(rin);
    if (!record) continue;
    const LoadedIndividual person =
        loadIndividual(session.files.records(FileSlot::Individuals), session.files.records(FileSlot::Names), *record);
    title += person.summary.fullName() + " (" + std::to_string(*record) + ")";
  }
  session.printer.titleJob(title);
}

void setUpPrinter(Session& session, DescendantChartText& chart, const std::string& title) {
  Screen& screen = session.screen;
  session.state.printerUsed = "Y";
  screen.emptyLine();
  screen.tabToColumn(15);
  screen.print("Press any key when printer is ready ");
  screen.waitForKey();
  setUpDescendantPrinter(session.printer, chart, title);
}

}  // namespace

void writeDescendantFileTitle(ChartDocument& doc, const std::string& title) { doc.lineTitle(title); }

void setUpDescendantPrinter(PrinterPort& printer, DescendantChartText& chart, const std::string& title) {
  printer.setWidth(ChartPrinterWidth);
  // 12 characters per inch.
  printer.control("\x1b"
                  "M",
                  Loc::DescendantPrinterSetup);
  printer.line("", Loc::DescendantPrinterTopLine1);
  printer.line("", Loc::DescendantPrinterTopLine2);
  // A typed title is data: its controls go as "?".
  printer.line(withoutDataControls(title), Loc::DescendantPrinterTitle);
  printer.line("", Loc::DescendantPrinterBelowTitle);
  chart.printerLines = 5;
}

std::string centredTitle(const std::string& title) {
  const long blanks = TitleCentre - static_cast<long>(title.size() / 2);
  return std::string(blanks > 0 ? static_cast<std::size_t>(blanks) : 0, ' ') + title;
}

Step runDescendantChart(Session& session) {
  RunState& state = session.state;
  double ancestorRin = 0;
  for (;;) {
    const double rin = selectIndividual(session, state.chartRole);
    if (state.chartRole == "Descendant") return runDescendantChartBetween(session, ancestorRin, rin);
    ancestorRin = rin;
    session.screen.clearScreen();
    state.chartRole = "Descendant";
  }
}

Step runDescendantChartBetween(Session& session, double ancestorRin, double descendantRin) {
  Screen& screen = session.screen;
  screen.moveCursor(10, 16);
  screen.setColour(NormalColour);
  screen.print(StandbyBanner, true);
  openChartFiles(session);

  AncestorIndexReader index(session.files.records(FileSlot::Index));
  const std::uint64_t entryCount = index.entryCount(Loc::DescendantIndexLength);
  const LineCheck check = checkDescentLine(index, entryCount, ancestorRin, descendantRin);
  if (!check.passed) {
    notInDescentLine(screen, ancestorRin, descendantRin);
    return reenterOrQuit(session);
  }

  askOutputTarget(session);
  const OutputTarget& outputs = session.state.outputs;
  std::string title;
  if (outputs.disk || outputs.printer) title = askTitle(session);
  DescendantChartText chart;
  if (outputs.printer) {
    titleDescendantJob(session, ancestorRin, descendantRin);
    setUpPrinter(session, chart, title);
  }

  screen.clearScreen();
  SessionChart parts(session);
  // As the walk found them when it began: a chart file written again
  // starts from the same.
  const LastMarriage marriageBefore = session.state.lastMarriage;
  const DescendantChartText chartBefore = chart;
  const WalkResult walk =
      walkDescentLine(parts.run, session.state.lastMarriage, chart, index, entryCount, check, descendantRin);
  if (walk.end == WalkEnd::Exhausted) return reenterOrQuit(session);
  writeRelationshipStatement(parts.doc, chart, walk.generation);
  return finishChart(session, [&](ChartRun& fileOnly) {
    LastMarriage marriage = marriageBefore;
    DescendantChartText again = chartBefore;
    writeDescendantFileTitle(fileOnly.doc, title);
    const WalkResult rewalk = walkDescentLine(fileOnly, marriage, again, index, entryCount, check, descendantRin);
    writeRelationshipStatement(fileOnly.doc, again, rewalk.generation);
  });
}

}  // namespace kinrow
