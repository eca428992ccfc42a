#include "charts/ahnentafel/ahnentafel_chart.h"

#include <algorithm>
#include <array>
#include <span>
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

// On the screen alone: the entries from k on, in one pass over the index
// bytes held, as long as each is what most entries are, an ancestor other
// than the base person in the current generation with a plain RIN whose
// texts are loaded (writeAhnentafelScreenEntry for each); the number of
// the first entry left to the walk, or k when there is none.
std::uint64_t writeCommonScreenEntries(std::span<const std::uint8_t> held, std::uint64_t k,
                                       std::int64_t generationLimit, const AhnentafelPeople& people,
                                       LastingLines& lines) {
  const std::size_t count = held.size() / AncestorIndexRecordLength;
  const std::uint8_t* bytes = held.data();
  const auto limit = static_cast<double>(generationLimit);
  std::size_t j = 0;
  for (; j < count; ++j, bytes += AncestorIndexRecordLength) {
    const AncestorIndexEntry entry = decodeIndexEntry(bytes);
    const double number = entry.ahnentafelNumber;
    if (!(number >= 2 && number < limit)) break;
    const auto whole = static_cast<std::int64_t>(number);
    if (static_cast<double>(whole) != number) break;
    const std::int32_t rin = plainIndexRin(entry.rin);
    if (rin == 0) break;
    const AhnentafelPeople::ScreenTexts* person = people.loadedScreenTexts(rin);
    if (person == nullptr) break;
    LastingLine* const to = lines.room(2);
    to[0] = LastingLine{whole, person->afterNumber, person->afterNumberSize};
    std::size_t added = 1;
    if (person->eventSize != 0) to[added++] = LastingLine{-1, person->event, person->eventSize};
    lines.added(added);
  }
  return k + j;
}

}  // namespace

void writeAhnentafelChart(ChartRun& run, RecordChannel& indexFile, PrinterPort* printerJob) {
  ChartOutput& out = run.out;
  int generation = 1;
  AhnentafelPages pages;
  AhnentafelPeople people;
  // The banners shown, each where it stays for the chart.
  std::array<std::string, LastGeneration + 1> banners;
  // The screen may show the entries' texts and the banners by reference;
  // it is done with them before they go.
  const ChartOutput::LastingScope lastingLines(out);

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

  const std::string firstBanner = generationBanner(1);
  if (out.printer()) {
    out.toPrinter("", Loc::AhnentafelHeadingPrinterTop1);
    out.toPrinter("", Loc::AhnentafelHeadingPrinterTop2);
    out.toPrinter("", Loc::AhnentafelHeadingPrinterTop3);
    out.toPrinter(TitleLine, Loc::AhnentafelHeadingPrinter);
    out.toPrinter("", Loc::AhnentafelHeadingPrinterGap);
    out.toPrinter(firstBanner, Loc::AhnentafelHeadingPrinterBanner);
    pages.lineCount = 7;
  }
  out.toFile(TitleLine, Loc::AhnentafelHeadingFile);
  out.toFile("", Loc::AhnentafelHeadingFileGap);
  out.toFile(firstBanner, Loc::AhnentafelHeadingFileBanner);
  out.toScreen(TitleLine);
  out.toScreen("");
  out.toScreen(firstBanner);

  // On the screen alone, when it takes lines by reference, every entry but
  // the base person's is two lines at most, handed over so.
  LastingLines* const screenLines = !out.disk() && !out.printer() ? out.screenLines() : nullptr;
  const std::uint64_t entries = AncestorIndexReader(indexFile).entryCount(Loc::AhnentafelIndexLength);
  AncestorIndexSequence index(indexFile);
  // Each generation's first number, 2 to the power g.
  std::int64_t generationLimit = 2;
  for (std::uint64_t k = 1; k <= entries; ++k) {
    if (screenLines) {
      // Most entries in one pass; the walk below takes the first that is
      // not one of them, and reads the index on.
      const std::span<const std::uint8_t> held = index.held(k);
      const std::size_t left = static_cast<std::size_t>(
          std::min<std::uint64_t>(held.size() / AncestorIndexRecordLength, entries - k + 1));
      k = writeCommonScreenEntries(held.first(left * AncestorIndexRecordLength), k, generationLimit, people, *screenLines);
      if (k > entries) break;
    }
    const AncestorIndexEntry entry = index.entry(k, Loc::AhnentafelReadIndex);
    // An AhnentafelNumber the walk can place is a whole number from 1 up
    // to below 2 to the power 53. A damaged entry (NaN, infinite,
    // negative, a fraction) starts no generation and prints nothing.
    const std::int64_t number = wholeAhnentafelNumber(entry.ahnentafelNumber);
    if (number == 0) continue;
    if (number >= generationLimit) {
      ++generation;
      if (generation > LastGeneration) break;
      generationLimit *= 2;
      std::string& banner = banners[static_cast<std::size_t>(generation)];
      banner = generationBanner(generation);
      out.toScreenLasting(-1, "");
      out.toScreenLasting(-1, banner);
      if (out.printer()) {
        out.toPrinter("", Loc::AhnentafelBannerPrinterGap);
        out.toPrinter(banner, Loc::AhnentafelBannerPrinter);
        ++pages.lineCount;
      }
      out.toFile("", Loc::AhnentafelBannerFileGap);
      out.toFile(banner, Loc::AhnentafelBannerFile);
    }
    // An index with a generation missing leaves numbers beyond this
    // generation; such an entry is passed over.
    if (number < generationLimit) {
      if (screenLines && number != 1) {
        writeAhnentafelScreenEntry(run, number, entry.rin, people);
      } else {
        writeAhnentafelEntry(run, entry, pages, &people);
      }
    }
    if (printerJob && entry.ahnentafelNumber == 1) titleAhnentafelJob(run, entry, *printerJob);
  }

  out.afterEmptyLineEverywhere(EndLine, Loc::AhnentafelEndLineFileGap, Loc::AhnentafelEndLineFile,
                               Loc::AhnentafelEndLinePrinterGap, Loc::AhnentafelEndLinePrinter);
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
