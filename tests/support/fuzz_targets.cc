#include "support/fuzz_targets.h"

#include "text/name_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <set>

#include "charts/ahnentafel/ahnentafel_entry.h"
#include "charts/session_chart.h"
#include "charts/descendant/descendant_entry.h"
#include "charts/pedigree/pedigree_layout.h"
#include "charts/pedigree/pedigree_people.h"
#include "charts/pedigree/pedigree_plan.h"
#include "flow/program.h"
#include "index/build_ancestor_index.h"
#include "text/name_text.h"
#include "text/number_text.h"
#include "io/failure.h"
#include "paf/decode_date.h"
#include "paf/load_individual.h"
#include "paf/records.h"
#include "select/select_individual.h"
#include "support/capture_printer.h"
#include "support/letter_measure.h"
#include "support/run_checks.h"
#include "support/session_fixture.h"
#include "support/virtual_console.h"

namespace kinrow::test {

namespace {

// The most records of INDIV2.DAT the reading harness loads one by one.
constexpr std::uint64_t LoadedRinCap = 256;

void typeKeys(VirtualConsole& console, const std::string& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\0' && i + 1 < keys.size()) {
      console.pressExtended(keys[i + 1]);
      ++i;
    } else {
      console.type(std::string_view(&keys[i], 1));
    }
  }
}

// The index and the file a build writes before it is put in place as the
// index: both fill the disk.
bool isIndexFile(const std::string& path) {
  auto endsWith = [&path](const std::string& name) {
    if (path.size() < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      char c = path[path.size() - name.size() + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != name[i]) return false;
    }
    return true;
  };
  static const std::string temporary = temporaryIndexFileName("");
  return endsWith("kinrow.idx") || endsWith(temporary);
}

IoStatus kindOf(std::uint8_t byte) { return byte % 2 == 0 ? IoStatus::DeviceFault : IoStatus::Other; }

void checkScreen(const VirtualConsole& console, std::vector<std::string>& problems) {
  const int row = console.row();
  const int column = console.column();
  if (row < 1 || row > ScreenModel::Rows || column < 1 || column > ScreenModel::Columns + 1)
    problems.push_back("cursor outside the screen at " + std::to_string(row) + "," + std::to_string(column));
}

// A date text is empty or begins with a blank, and is at most 21 long.
void checkDateText(const std::string& text, std::vector<std::string>& problems) {
  if (text.size() > 21) problems.push_back("date text longer than 21: \"" + text + "\"");
  if (!text.empty() && text[0] != ' ') problems.push_back("date text without its leading blank: \"" + text + "\"");
}

void checkSummary(std::int64_t rin, const PersonSummary& s, std::vector<std::string>& problems) {
  const std::string at = "RIN " + std::to_string(rin) + ": ";
  if (s.surname.empty() || s.surname.size() > PieceTextLength) problems.push_back(at + "surname of bad length");
  if (s.givenName1.size() > PieceTextLength + 2 || s.givenName2.size() > PieceTextLength + 2 ||
      s.givenName3.size() > PieceTextLength + 3)
    problems.push_back(at + "given name longer than a piece and its separator");
  for (const std::string* date : {&s.birthDateText, &s.christeningDateText, &s.deathDateText, &s.burialDateText})
    checkDateText(*date, problems);
  for (const PlaceTexts* place : {&s.birthPlaceText, &s.christeningPlaceText, &s.deathPlaceText, &s.burialPlaceText})
    for (const std::string& level : *place)
      if (level.size() > PieceTextLength + 2) problems.push_back(at + "place level longer than a piece");
  if (s.christeningDateText.empty() && !joinPlace(s.christeningPlaceText).empty())
    problems.push_back(at + "christening place without a christening date");
  if (s.burialDateText.empty() && !joinPlace(s.burialPlaceText).empty())
    problems.push_back(at + "burial place without a burial date");
}

// The text of a node as the tree orders it: its padding dropped (blanks,
// control codes, the code page's signs and line drawing; a last letter
// above 127, as in Dubé, stays), then upper-cased.
std::string treeKeyOf(const std::string& text) { return nameTreeKey(text); }

std::vector<std::string> keyLines(const std::string& keys) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : keys) {
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

void placeFuzzFiles(const FuzzCase& input, MemoryFileSystem& fs) {
  fs.addDirectory(FuzzDataDirectory);
  const std::string dir = std::string(FuzzDataDirectory) + "/";
  if (input.individuals) fs.putFile(dir + "INDIV2.DAT", *input.individuals);
  if (input.marriages) fs.putFile(dir + "MARR2.DAT", *input.marriages);
  if (input.names) fs.putFile(dir + "NAME2.DAT", *input.names);
  if (input.index) fs.putFile(dir + "kinrow.idx", *input.index);
}

std::vector<std::string> fuzzWholeRun(const std::uint8_t* data, std::size_t size) {
  const FuzzCase input = splitFuzzInput(data, size);
  MemoryFileSystem fs;
  placeFuzzFiles(input, fs);
  CapturePrinter printer;
  VirtualConsole console;
  typeKeys(console, input.keys);

  std::optional<std::size_t> failedOperation;
  IoStatus operationFault = IoStatus::Ok;
  if (input.faults.size() >= 3) {
    failedOperation = static_cast<std::uint8_t>(input.faults[0]) | static_cast<std::uint8_t>(input.faults[1]) << 8;
    operationFault = kindOf(static_cast<std::uint8_t>(input.faults[2]));
  }
  if (input.faults.size() >= 6)
    printer.failWrite(static_cast<std::uint8_t>(input.faults[3]) | static_cast<std::uint8_t>(input.faults[4]) << 8,
                      kindOf(static_cast<std::uint8_t>(input.faults[5])));
  bool pastCap = false;
  fs.setFault([&](const Operation& op) {
    if (op.sequence >= FuzzOperationCap) {
      pastCap = true;
      return IoStatus::Other;
    }
    if (failedOperation && op.sequence == *failedOperation) return operationFault;
    if (op.kind == OpKind::Write && isIndexFile(op.path) &&
        op.offset >= FuzzIndexEntryCap * 12)
      return IoStatus::Other;
    return IoStatus::Ok;
  });

  const PafSnapshot before(fs);
  AuditedFileSystem audited(fs);
  Platform platform{console, audited, printer};
  std::vector<std::string> problems;
  int status = ExitNormal;
  try {
    status = runProgram(platform);
  } catch (const QuitProgram&) {
    problems.push_back("QuitProgram escaped the program");
  } catch (const InputEnded&) {
    problems.push_back("InputEnded escaped the program");
  } catch (const DataSetCheckFailed&) {
    problems.push_back("DataSetCheckFailed escaped the program");
  }
  if (status != ExitNormal && status != ExitAborted && status != ExitInputEnded)
    problems.push_back("exit status " + std::to_string(status));
  if (pastCap) problems.push_back("more than " + std::to_string(FuzzOperationCap) + " file operations");
  if (fs.openFiles() != 0) problems.push_back(std::to_string(fs.openFiles()) + " files left open");
  for (auto& change : before.changes(fs)) problems.push_back(change);
  for (auto& violation : pafAccessViolations(fs, audited.recordOpens())) problems.push_back(violation);
  checkScreen(console, problems);
  return problems;
}

std::vector<std::string> fuzzPafReading(const std::uint8_t* data, std::size_t size) {
  const FuzzCase input = splitFuzzInput(data, size);
  std::vector<std::string> problems;

  // Dates straight from the key bytes, four at a time.
  for (std::size_t i = 0; i + 4 <= input.keys.size(); i += 4) {
    PafDate date{};
    for (std::size_t k = 0; k < 4; ++k) date[k] = static_cast<std::uint8_t>(input.keys[i + k]);
    checkDateText(decodePafDate(date), problems);
  }
  for (const std::string& line : keyLines(input.keys)) {
    const double value = numericValue(line);
    if (std::isnan(value)) problems.push_back("numericValue gave NaN for \"" + line + "\"");
    if (upcaseText(line).size() != line.size()) problems.push_back("upcaseText changed the length");
    const std::string trimmed = trimPieceText(line);
    if (trimmed.size() > line.size() || (!line.empty() && trimmed.empty()))
      problems.push_back("trimPieceText gave a text of bad length");
  }

  if (input.individuals && input.names) {
    // Refused reads (a negative piece number) are counted and the loader
    // goes on with zero bytes, as after Retry, so every RIN is loaded.
    struct GoOn : FailureHandler {
      void handle(const Failure&) override {}
    } goOn;
    MemoryFileSystem fs;
    fs.setLogLimit(0);  // nothing here reads the log
    placeFuzzFiles(input, fs);
    FileTable files(fs, goOn);
    const std::string dir = std::string(FuzzDataPath);
    RecordChannel& individuals = files.open(FileSlot::Individuals, dir + "indiv2.dat", IndividualRecordLength,
                                            RecordAccess::ReadOnly, Loc::PafOpenIndividuals);
    RecordChannel& names =
        files.open(FileSlot::Names, dir + "name2.dat", NameRecordLength, RecordAccess::ReadOnly, Loc::PafOpenNames);
    (void)readHighestRin(individuals, Loc::ReadHighestRin);
    const std::uint64_t records = input.individuals->size() / IndividualRecordLength + 1;
    for (std::uint64_t rin = 1; rin <= records && rin <= LoadedRinCap; ++rin) {
      const LoadedIndividual loaded = loadIndividual(individuals, names, static_cast<std::int64_t>(rin));
      checkSummary(static_cast<std::int64_t>(rin), loaded.summary, problems);
    }
    for (const std::string& line : keyLines(input.keys)) {
      const std::string key = upcaseText(line);
      if (std::optional<int> found = findNamePiece(names, key)) {
        const NameRecord node = readNameRecord(names, *found, Loc::SelectReadNameNode);
        if (treeKeyOf(node.pieceText) != key) problems.push_back("findNamePiece found a piece of another text");
      }
    }
    files.closeAllQuietly();
  }

  // A selection driven by the key script.
  SessionFixture f;
  f.fs.setLogLimit(0);
  placeFuzzFiles(input, f.fs);
  f.useDataPath(FuzzDataPath);
  typeKeys(f.console, input.keys);
  const PafSnapshot before(f.fs);
  try {
    const double rin = selectIndividual(f.session, "Ancestor");
    if (rin < 1 || rin != std::floor(rin)) problems.push_back("selection accepted the RIN " + std::to_string(rin));
  } catch (const QuitProgram&) {
  } catch (const InputEnded&) {
  } catch (const DataSetCheckFailed&) {
    problems.push_back("DataSetCheckFailed outside the data set check");
  }
  f.files.closeAllQuietly();
  for (auto& change : before.changes(f.fs)) problems.push_back(change);
  checkScreen(f.console, problems);
  return problems;
}

namespace {

// Failures are passed over, as after Retry: the read yields zero bytes, the
// write is lost, and the run goes on to the next operation.
struct GoOnHandler : FailureHandler {
  int failures = 0;
  void handle(const Failure&) override { ++failures; }
};

// The most index entries the entry layouts are run over, per index.
constexpr std::uint64_t PrintedEntryCap = 128;

bool sameSingle(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

void checkBuiltIndex(RecordChannel& index, double baseRin, double generationCount, const IndexBuildResult& result,
                     std::vector<std::string>& problems) {
  AncestorIndexReader reader(index);
  const std::uint64_t count = reader.entryCount(Loc::IndexReadForChart);
  if (count != result.entryCount) problems.push_back("the build reports another entry count than the file holds");
  if (count == 0) {
    problems.push_back("the build wrote no base entry");
    return;
  }
  const AncestorIndexEntry base = reader.entry(1, Loc::IndexReadForChart);
  const float typed = baseRin > std::numeric_limits<float>::max()    ? std::numeric_limits<float>::infinity()
                      : baseRin < -std::numeric_limits<float>::max() ? -std::numeric_limits<float>::infinity()
                                                                       : static_cast<float>(baseRin);
  if (base.ahnentafelNumber != 1 || !sameSingle(base.rin, typed)) problems.push_back("entry 1 is not the base");
  const double limit = std::pow(2.0, std::min(generationCount - 1.0, 52.0));
  std::set<double> seen{1.0};
  double previous = 1;
  for (std::uint64_t i = 2; i <= count; ++i) {
    const AncestorIndexEntry e = reader.entry(i, Loc::IndexReadForChart);
    const double n = e.ahnentafelNumber;
    const std::string at = "entry " + std::to_string(i) + ": ";
    if (!(n > previous)) problems.push_back(at + "number does not increase");
    if (!(n < 9007199254740992.0) || std::trunc(n) != n) problems.push_back(at + "number is not a whole number below 2^53");
    if (!(std::floor(n / 2) < limit)) problems.push_back(at + "a parent of an entry at the generation limit");
    if (!seen.count(std::floor(n / 2))) problems.push_back(at + "its child is not in the index before it");
    if (!(e.rin >= 1 && e.rin <= 65535 && std::trunc(e.rin) == e.rin)) problems.push_back(at + "RIN out of range");
    // A mother directly follows the father of the same child when he exists.
    if (std::fmod(n, 2) == 1 && seen.count(n - 1) && previous != n - 1)
      problems.push_back(at + "mother not directly after the father");
    seen.insert(n);
    previous = n;
    if (problems.size() > 20) return;
  }
}


// The pictured pedigree of an index: its plan keeps its promises (a
// continuation starts a chart with the same person, a repeat points at a
// full box of the same RIN, no chart starts with a person another starts
// with) and its pages keep theirs (no two boxes overlap, no text leaves
// its box or the paper).
// The data files are taken from their slots here: the charts' entries
// close and reopen them.
void checkPedigree(RecordChannel& index, FileTable& files, std::vector<std::string>& problems) {
  using namespace pedigree;
  for (FileSlot slot : {FileSlot::Individuals, FileSlot::Marriages, FileSlot::Names})
    if (!files.isOpen(slot)) return;
  RecordChannel& individuals = files.records(FileSlot::Individuals);
  RecordChannel& marriages = files.records(FileSlot::Marriages);
  RecordChannel& names = files.records(FileSlot::Names);
  const PedigreePlan plan = planFromIndex(index, PlanOptions{3, 10, false});
  std::set<int> roots;
  for (const PlannedChart& chart : plan.charts) {
    if (chart.boxes.empty() || chart.boxes.front().local != 1) {
      problems.push_back("a pedigree chart without its no. 1");
      return;
    }
    if (!roots.insert(chart.boxes.front().rin).second) problems.push_back("two pedigree charts start with one person");
    for (const PlannedBox& box : chart.boxes) {
      if (box.continuedOn > 0) {
        const PlannedChart& next = plan.charts.at(static_cast<std::size_t>(box.continuedOn - 1));
        if (next.boxes.front().rin != box.rin || next.from != BoxPlace{chart.number, box.local})
          problems.push_back("a continuation points at another person's chart");
      }
      if (box.kind == BoxKind::Repeat) {
        const PlannedChart& full = plan.charts.at(static_cast<std::size_t>(box.see.chart - 1));
        const bool found = std::any_of(full.boxes.begin(), full.boxes.end(), [&](const PlannedBox& b) {
          return b.local == box.see.local && b.rin == box.rin && b.kind == BoxKind::Person;
        });
        if (!found) problems.push_back("a repeat points at no full box of its person");
      }
    }
  }
  const PeopleFacts people = readPeopleFacts(plan, individuals, marriages, names);
  const PedigreeDocument document = layOutPedigree(plan, people, PageSize{595.276, 841.89}, LetterMeasure(0.6, 0.6));
  for (const PedigreePage& page : document.pages) {
    for (std::size_t i = 0; i < page.boxes.size(); ++i)
      for (std::size_t j = i + 1; j < page.boxes.size(); ++j) {
        const Rect& a = page.boxes[i].rect;
        const Rect& b = page.boxes[j].rect;
        if (a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom())
          problems.push_back("two pedigree boxes overlap");
      }
    for (const TextRun& run : page.texts) {
      const Rect paper{0, 0, document.page.width, document.page.height};
      const Rect& inside = run.box >= 0 ? page.boxes.at(static_cast<std::size_t>(run.box)).rect : paper;
      if (run.x < inside.x || run.x + run.width > inside.right() + 1e-6 || run.baseline - run.size * Ascent < inside.y ||
          run.baseline + run.size * Descent > inside.bottom() + 1e-6)
        problems.push_back("a pedigree text leaves its box: " + run.text);
    }
  }
}

void printEntries(Session& session, RecordChannel& index, std::vector<std::string>& problems) {
  AncestorIndexReader reader(index);
  const std::uint64_t count = std::min(reader.entryCount(Loc::IndexReadForChart), PrintedEntryCap);
  SessionChart sessionChart(session);
  const AhnentafelPages& pages = sessionChart.doc.printerSink().ahnentafelPages();
  AhnentafelPeople people(sessionChart.run);
  DescendantChartText chart;
  for (std::uint64_t i = 1; i <= count; ++i) {
    const AncestorIndexEntry entry = reader.entry(i, Loc::IndexReadForChart);
    if (i % 2 == 0) {
      writeAhnentafelEntry(sessionChart.run, entry, people);
    } else {
      // Every other entry loads its individual afresh.
      AhnentafelPeople fresh(sessionChart.run);
      writeAhnentafelEntry(sessionChart.run, entry, fresh);
    }
    if (pages.lineCount < 0 || pages.lineCount > AhnentafelPageLines + 8)
      problems.push_back("printer page line count " + std::to_string(pages.lineCount));
    DescendantEntryRequest request;
    request.rin = static_cast<double>(entry.rin);
    request.kind = i % 3 == 0 ? EntryKind::Spouse : EntryKind::Person;
    request.generation = static_cast<int>(i % 14) + 1;
    request.eventIndent = request.generation >= 10 ? 9 : 8;
    (void)writeDescendantEntry(session, chart, request);
  }
}

}  // namespace

std::vector<std::string> fuzzIndexAndEntries(const std::uint8_t* data, std::size_t size) {
  const FuzzCase input = splitFuzzInput(data, size);
  std::vector<std::string> problems;
  const std::vector<std::string> lines = keyLines(input.keys);
  const double baseRin = lines.empty() || lines[0].empty() ? 1.0 : numericValue(lines[0]);
  const double generationCount = lines.size() > 1 ? numericValue(lines[1]) : 0.0;

  MemoryFileSystem fs;
  fs.setLogLimit(0);  // the snapshot and the open count need no log
  placeFuzzFiles(input, fs);
  const PafSnapshot before(fs);
  VirtualConsole console;
  Screen screen(console);
  RunState state;
  state.dataPath = FuzzDataPath;
  state.indexFileName = state.dataPath + "kinrow.idx";
  state.printRinNumbers = lines.size() > 2 && !lines[2].empty() && lines[2][0] == 'Y' ? "YES" : "NO";
  state.outputs = {true, true};
  ErrorRecovery recovery(screen, state);
  GoOnHandler goOn;
  FileTable files(fs, goOn);
  CapturePrinter capture;
  PrinterPort printer(capture, goOn);
  Session session{screen, files, printer, recovery, state};

  RecordChannel& individuals =
      files.open(FileSlot::Individuals, state.fileName(PafFile::Individuals), IndividualRecordLength,
                 RecordAccess::ReadOnly, Loc::IndexBuildOpenIndividuals);
  RecordChannel& marriages = files.open(FileSlot::Marriages, state.fileName(PafFile::Marriages), MarriageRecordLength,
                                        RecordAccess::ReadOnly, Loc::IndexBuildOpenMarriages);
  RecordChannel& built = files.open(FileSlot::Index, state.dataPath + "built.idx", AncestorIndexRecordLength,
                                    RecordAccess::ReadWriteCreate, Loc::IndexBuildOpenIndex);
  int spins = 0;
  const IndexBuildResult result =
      buildAncestorIndex(individuals, marriages, built, baseRin, generationCount, [&spins] { ++spins; }, FuzzIndexEntryCap);
  if (result.entryCount > FuzzIndexEntryCap) problems.push_back("the build passed its entry limit");
  if (goOn.failures == 0 && input.individuals && input.marriages)
    checkBuiltIndex(built, baseRin, generationCount, result, problems);

  files.open(FileSlot::Names, state.fileName(PafFile::Names), NameRecordLength, RecordAccess::ReadOnly,
             Loc::PafOpenNames);
  files.createText(state.dataPath + "AHNENTAF.TXT", Loc::AhnentafelCreateChartFile);
  printEntries(session, built, problems);
  checkPedigree(built, files, problems);
  if (input.index) {
    files.closeQuietly(FileSlot::Index);
    RecordChannel& given = files.open(FileSlot::Index, state.indexFileName, AncestorIndexRecordLength,
                                      RecordAccess::ReadOnly, Loc::IndexOpenForChart);
    printEntries(session, given, problems);
    checkPedigree(given, files, problems);
  }
  files.closeAllQuietly();
  if (fs.openFiles() != 0) problems.push_back("files left open");
  for (auto& change : before.changes(fs)) problems.push_back(change);
  checkScreen(console, problems);
  return problems;
}

}  // namespace kinrow::test
