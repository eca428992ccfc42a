#include "charts/ahnentafel/ahnentafel_chart.h"

#include <algorithm>
#include <array>
#include <string>

#include "charts/ahnentafel/ahnentafel_entry.h"
#include "charts/session_chart.h"
#include "charts/finish_chart.h"
#include "text/number_text.h"
#include "index/ancestor_index.h"
#include "paf/load_individual.h"
#include "paf/records.h"

namespace kinrow {

namespace {

// Generation 54 would hold AhnentafelNumbers from 2 to the power 53, which a
// double no longer tells apart; the walk ends before it.
constexpr int LastGeneration = 53;

const std::string TitleLine = std::string(47, ' ') + "AHNENTAFEL CHART";
const std::string EndLine = std::string(52, '+') + " THE END " + std::string(52, '+');

std::string generationBanner(int generation) {
  std::string number = numberText(generation);
  number.resize(5, ' ');
  return std::string(48, '+') + " Generation " + number + std::string(48, '+');
}

// The output prompt takes one key and goes on whatever it is: P, D, B and N
// set the switches, any other key keeps them as the last chart left them.
void askOutputs(Session& session) {
  Screen& screen = session.screen;
  screen.clearScreen();
  screen.emptyLine();
  screen.emptyLine();
  screen.tabToColumn(10);
  screen.printPieces({{"Output to <"}, hl("P"), {">rinter, <"}, hl("D"), {">isk file, <"}, hl("B"),
                      {">oth, or <"}, hl("N"), {">either ? "}},
                     true);
  const Key key = screen.waitForKey();
  if (key.size() != 1) return;
  OutputTarget& outputs = session.state.outputs;
  switch (key[0]) {
    case 'P': case 'p': outputs = {false, true}; break;
    case 'D': case 'd': outputs = {true, false}; break;
    case 'B': case 'b': outputs = {true, true}; break;
    case 'N': case 'n': outputs = {false, false}; break;
    default: break;
  }
}

}  // namespace

void selectAhnentafelPrinter(PrinterPort& printer) {
  printer.control("\x1b"
                  "P\x0f",
                  Loc::AhnentafelPrinterSelect);
}

namespace {

// The spooler shows the chart and whose it is: "Ahnentafel chart of
// ASHFORD, Daniel James (1)".
void titleAhnentafelJob(ChartRun& run, const AncestorIndexEntry& base, PrinterPort& printerJob) {
  const std::optional<std::int64_t> rin = individualRecordOfIndexRin(base.rin);
  if (!rin) return;
  const LoadedIndividual person = loadIndividual(run.files.individuals(), run.files.names(), *rin);
  printerJob.titleJob("Ahnentafel chart of " + person.summary.fullName() + " (" + std::to_string(*rin) + ")");
}

// The banner of each generation, made once, where it stays for the
// program's run: the screen may show the banners by reference.
const std::string& bannerOf(int generation) {
  static const std::array<std::string, LastGeneration + 1> banners = [] {
    std::array<std::string, LastGeneration + 1> made;
    for (int g = 1; g <= LastGeneration; ++g) made[static_cast<std::size_t>(g)] = generationBanner(g);
    return made;
  }();
  return banners[static_cast<std::size_t>(generation)];
}

// The next generation, its banner shown and its numbers' end doubled;
// false past the last.
[[gnu::noinline]] bool startGeneration(ChartDocument& doc, int& generation, std::int64_t& generationLimit) {
  ++generation;
  if (generation > LastGeneration) return false;
  generationLimit *= 2;
  doc.generationBanner(bannerOf(generation));
  return true;
}

// The entries from k on as long as each is what nearly every entry is, an
// ancestor of the current generation (numbers below `generationLimit`)
// other than the base person; the number of the first entry left, read
// into `left` (each entry is read once). A loop of its own, short, so that
// a long chart's entries cost little more than their lines.
[[gnu::noinline]] std::uint64_t writeGenerationEntries(ChartRun& run, AncestorIndexSequence& index, std::uint64_t k,
                                                       std::uint64_t entries, std::int64_t generationLimit,
                                                       AhnentafelPeople& people, AncestorIndexEntry& left) {
  for (; k <= entries; ++k) {
    const AncestorIndexEntry entry = index.entry(k, Loc::AhnentafelReadIndex);
    const std::int64_t number = wholeAhnentafelNumber(entry.ahnentafelNumber);
    if (number < 2 || number >= generationLimit) [[unlikely]] {
      left = entry;
      break;
    }
    writeAhnentafelEntry(run, entry, number, people);
  }
  return k;
}

}  // namespace

void writeAhnentafelChart(ChartRun& run, RecordChannel& indexFile, PrinterPort* printerJob) {
  ChartDocument& doc = run.doc;
  int generation = 1;
  // Made before the entries and gone after them: the screen may show the
  // entries' texts by reference until the people go.
  AhnentafelPeople people(run);

  if (printerJob) {
    // Condensed print, left margin 10, line spacing 1/8 inch, right margin
    // at column 146.
    printerJob->setWidth(132);
    printerJob->control("\x0f\x1b"
                        "l\x0a\x1b"
                        "0\x1b"
                        "Q\x92",
                        Loc::AhnentafelPrinterSetup);
  }

  doc.ahnentafelHeading(TitleLine, bannerOf(1));

  const std::uint64_t entries = AncestorIndexReader(indexFile).entryCount(Loc::AhnentafelIndexLength);
  AncestorIndexSequence index(indexFile);
  // Each generation's first number, 2 to the power g.
  std::int64_t generationLimit = 2;
  for (std::uint64_t k = 1; k <= entries; ++k) {
    AncestorIndexEntry entry;
    k = writeGenerationEntries(run, index, k, entries, generationLimit, people, entry);
    if (k > entries) break;
    // An AhnentafelNumber the walk can place is a whole number from 1 up
    // to below 2 to the power 53. A damaged entry (NaN, infinite,
    // negative, a fraction) starts no generation and prints nothing.
    const std::int64_t number = wholeAhnentafelNumber(entry.ahnentafelNumber);
    if (number == 0) [[unlikely]]
      continue;
    if (number >= generationLimit) [[unlikely]] {
      if (!startGeneration(doc, generation, generationLimit)) break;
    }
    // An index with a generation missing leaves numbers beyond this
    // generation; such an entry is passed over.
    if (number < generationLimit) [[likely]]
      writeAhnentafelEntry(run, entry, number, people);
    if (printerJob && number == 1) titleAhnentafelJob(run, entry, *printerJob);
  }

  doc.ahnentafelEnd(EndLine);
}

Step runAhnentafelChart(Session& session) {
  askOutputs(session);
  RunState& state = session.state;
  FileTable& files = session.files;

  files.open(FileSlot::Individuals, state.fileName(PafFile::Individuals), IndividualRecordLength,
             RecordAccess::ReadOnly, Loc::AhnentafelOpenIndividuals);
  files.open(FileSlot::Names, state.fileName(PafFile::Names), NameRecordLength, RecordAccess::ReadOnly,
             Loc::AhnentafelOpenNames);
  if (state.outputs.printer) state.printerUsed = "Y";
  const bool printerUsed = state.printerUsed == "Y";
  if (printerUsed) selectAhnentafelPrinter(session.printer);
  RecordChannel& indexFile = files.open(FileSlot::Index, state.indexFileName, AncestorIndexRecordLength,
                                        RecordAccess::ReadOnly, Loc::AhnentafelOpenIndex);
  if (state.outputs.disk)
    files.createText(state.outputDirectory() + "AHNENTAF.TXT", Loc::AhnentafelCreateChartFile, state.chartInputs());

  session.screen.clearScreen();
  SessionChart chart(session);
  writeAhnentafelChart(chart.run, indexFile, printerUsed ? &session.printer : nullptr);
  return finishChart(session, [&indexFile](ChartRun& fileOnly) { writeAhnentafelChart(fileOnly, indexFile, nullptr); });
}

}  // namespace kinrow
