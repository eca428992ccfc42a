#include "cli/chart_source.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <streambuf>

#include "cli/chosen_person.h"
#include "cli/family_source.h"
#include "cli/locale_text.h"
#include "text/cp437_text.h"
#include "gedcom/import_gedcom.h"
#include "text/latin_letters.h"
#include "index/ancestor_index.h"
#include "index/build_ancestor_index.h"
#include "io/memory_record_file.h"
#include "io/put_in_place.h"
#include "io/spilling_record_file.h"
#include "paf/data_set_writer.h"
#include "paf/decode_date.h"
#include "paf/records.h"
#include "platform/native_name.h"
#include "platform/posix_platform.h"
#include "select/select_individual.h"
#include "text/cp437.h"
#include "text/name_text.h"
#include "text/trimmed.h"

namespace kinrow::cli {

namespace {

// An index of more than this many bytes (some 700,000 entries) goes on in a
// temporary file.
constexpr std::uint64_t IndexMemoryLimit = 8 * 1024 * 1024;

// Only the first bytes are looked at to tell a GEDCOM file.
constexpr std::size_t GedcomSniffLength = 512;

// Whether the file begins as a GEDCOM file does: "0 HEAD" after an
// optional byte-order mark and blank lines, in UTF-8, an 8-bit character
// set or UTF-16 of either order.
bool looksLikeGedcom(std::span<const std::uint8_t> bytes) {
  bytes = bytes.first(std::min(bytes.size(), GedcomSniffLength));
  std::string text;
  std::size_t start = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
  const bool utf16 = bytes.size() >= 2 && (bytes[0] == 0 || bytes[1] == 0 || (bytes[0] == 0xFF && bytes[1] == 0xFE) ||
                                           (bytes[0] == 0xFE && bytes[1] == 0xFF));
  if (utf16) {
    if ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)) start = 2;
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
      const std::uint8_t a = bytes[i], b = bytes[i + 1];
      if (a != 0 && b != 0) return false;
      text.push_back(static_cast<char>(a != 0 ? a : b));
    }
  } else {
    text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  }
  std::size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string::npos || text[i] != '0') return false;
  ++i;
  if (i >= text.size() || (text[i] != ' ' && text[i] != '\t')) return false;
  i = text.find_first_not_of(" \t", i);
  if (i == std::string::npos || text.size() - i < 4) return false;
  std::string tag = text.substr(i, 4);
  for (char& c : tag)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return tag == "HEAD" && (text.size() == i + 4 || std::string_view(" \t\r\n").find(text[i + 4]) != std::string_view::npos);
}

std::unique_ptr<RecordChannel> memoryChannel(std::vector<std::uint8_t> bytes, std::size_t recordLength,
                                             FailureHandler& handler) {
  auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
  return std::make_unique<RecordChannel>(std::make_unique<MemoryRecordFile>(std::move(shared), false), recordLength,
                                         handler);
}

// A piece as the candidate screen shows it: trimmed, no piece for 0 or less.
std::string shownPiece(RecordChannel& names, int pieceNumber) {
  if (pieceNumber < 1) return "";
  return trimPieceText(readNameRecord(names, pieceNumber, Loc::ConfirmReadNamePiece).pieceText);
}

}  // namespace

void FileFailureHandler::handle(const Failure& failure) {
  std::string reason = failure.reason;
  // Without the system's words the file layer refused a record number
  // (a negative one): only a damaged record names such a record.
  if (reason.empty())
    reason = failure.kind == FailureKind::DeviceFault ? "the device is not ready"
                                                      : "a record named there cannot be read: the data set is damaged";
  throw CommandFailure(name_ + ": " + reason);
}

std::string argumentAsCp437(const std::string& native) {
  const std::optional<std::string> utf8 = NameEncoding::ofLocale().nativeToUtf8(native);
  return toCp437(utf8.value_or(native)).bytes;
}

std::string shownArgument(std::string_view native) {
  std::string shown(native);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto code = static_cast<unsigned char>(shown[i]);
    if (code < 32 || code == 127) shown[i] = '?';
    // A C1 control in UTF-8 (U+0080 to U+009F: CSI is U+009B), which a
    // UTF-8 terminal obeys as the one-byte control, is one "?".
    const auto next = i + 1 < shown.size() ? static_cast<unsigned char>(shown[i + 1]) : 0;
    if (code == 0xC2 && next >= 0x80 && next <= 0x9F) shown.replace(i, 2, "?");
  }
  return shown;
}

std::string PersonListing::line() const {
  char number[16];
  std::snprintf(number, sizeof number, "%5d", rin);
  std::string text = number;
  text += "  ";
  if (!xref.empty()) {
    text += xref;
    if (xref.size() < 10) text.append(10 - xref.size(), ' ');
    text += "  ";
  }
  text += name;
  if (!birth.empty()) text += "  " + birth;
  if (!death.empty()) text += "  " + death;
  return text;
}

ChartSource::ChartSource(FileSystem& files, const std::string& source, std::ostream& err, bool verbose)
    : shown_(shownArgument(source)), files_(files), source_(source) {
  if (files.directoryAccess(source) != DirectoryAccess::Missing) {
    openDirectory(files, source);
    return;
  }
  if (!files.exists(source)) throw CommandFailure(shown_ + ": " + unreadableSourceReason(files, source));
  std::vector<std::uint8_t> bytes;
  std::string problem;
  if (!gedcom::readWholeFile(files, source, bytes, &problem)) {
    const std::string reason = problem.empty() ? files.failureReason() : problem;
    throw CommandFailure(shown_ + ": " + (reason.empty() ? "cannot be read" : reason));
  }
  if (!problem.empty()) err << "kinrow: " << shown_ << ": " << problem << '\n';
  if (!looksLikeGedcom(bytes))
    throw CommandFailure(shown_ + ": neither a PAF data directory nor a GEDCOM file (it does not begin with 0 HEAD)");
  openGedcom(bytes, err, verbose);
}

ChartSource::~ChartSource() = default;

void ChartSource::keepLargeIndexIn(FileSystem& files, std::string directory) {
  removeTemporariesOfEndedRuns(directory, std::string(SpillStem));
  spillFiles_ = &files;
  spillDirectory_ = std::move(directory);
}

std::string unreadableSourceReason(FileSystem& files, const std::string& source) {
  std::unique_ptr<RecordFile> file;
  if (files.openRecordFile(source, RecordAccess::ReadOnly, file) == IoStatus::Ok) {
    (void)file->close();
    return "cannot be read";
  }
  std::string reason = files.failureReason();
  if (reason.empty() || reason == "No such file or directory") return "no such file or directory";
  // The system's words begin in capitals; in the middle of a line they do not.
  if (reason[0] >= 'A' && reason[0] <= 'Z' && (reason.size() < 2 || reason[1] < 'A' || reason[1] > 'Z'))
    reason[0] = static_cast<char>(reason[0] + 32);
  return reason;
}

OpenedDataSet openDataSet(FileSystem& files, const std::string& directory, const std::string& shown) {
  OpenedDataSet set;
  struct Part {
    std::string_view name;
    std::size_t recordLength;
    std::unique_ptr<RecordChannel>* channel;
  };
  const Part parts[] = {{IndividualsFileName, IndividualRecordLength, &set.individuals},
                        {MarriagesFileName, MarriageRecordLength, &set.marriages},
                        {NamesFileName, NameRecordLength, &set.names}};
  for (const Part& part : parts) {
    const std::string fileName = fileInDirectory(directory, part.name);
    const std::string shownFile = fileInDirectory(shown, part.name);
    if (!files.exists(fileName))
      throw CommandFailure(shown + ": no PAF data set here (" + std::string(part.name) + " is missing)");
    std::unique_ptr<RecordFile> file;
    // Only read: nothing a command does can change the data set.
    if (files.openRecordFile(fileName, RecordAccess::ReadOnly, file) != IoStatus::Ok) {
      const std::string reason = files.failureReason();
      throw CommandFailure(shownFile + ": " + (reason.empty() ? "cannot be opened" : reason));
    }
    set.handlers.push_back(std::make_unique<FileFailureHandler>(shownFile));
    *part.channel = std::make_unique<RecordChannel>(std::move(file), part.recordLength, *set.handlers.back());
  }
  if (set.individuals->lengthBytes(Loc::SelectIndividualsLength) == 0)
    throw CommandFailure(shown + ": no PAF data set here (INDIV2.DAT is empty)");
  const double highest = readHighestRin(*set.individuals, Loc::SelectReadHeader);
  const std::uint64_t records = set.individuals->recordCount(Loc::SelectIndividualsLength);
  // A damaged header cannot send a command past the records there are.
  const double last = records > 0 ? static_cast<double>(records - 1) : 0.0;
  const double bounded = std::min({highest, last, static_cast<double>(MaxRin)});
  set.highestRin = bounded >= 1 ? static_cast<int>(bounded) : 0;
  return set;
}

void ChartSource::openDirectory(FileSystem& files, const std::string& directory) {
  OpenedDataSet set = openDataSet(files, directory, shown_);
  for (auto& handler : set.handlers) handlers_.push_back(std::move(handler));
  individuals_ = std::move(set.individuals);
  marriages_ = std::move(set.marriages);
  names_ = std::move(set.names);
  highestRin_ = set.highestRin;
}

void ChartSource::openGedcom(const std::vector<std::uint8_t>& bytes, std::ostream& err, bool verbose) {
  gedcom_ = true;
  gedcom::Reports reports;
  gedcom::ImportedDataSet data = gedcom::importGedcom(bytes, reports);
  reports.tell(err, shown_, verbose);
  if (data.notGedcom) throw CommandFailure(shown_ + " is not a GEDCOM file (" + data.failure + ")");
  if (!data.ok) throw CommandFailure(shown_ + ": " + data.failure);
  handlers_.push_back(std::make_unique<FileFailureHandler>(shown_));
  FailureHandler& handler = *handlers_.back();
  individuals_ = memoryChannel(std::move(data.files.individuals), IndividualRecordLength, handler);
  marriages_ = memoryChannel(std::move(data.files.marriages), MarriageRecordLength, handler);
  names_ = memoryChannel(std::move(data.files.names), NameRecordLength, handler);
  highestRin_ = data.summary.individuals;
  xrefs_ = std::move(data.xrefs);
  for (std::size_t i = 0; i < xrefs_.size(); ++i) {
    // A cross-reference given twice names its first individual, as the
    // import's references do.
    if (!xrefs_[i].empty()) rinOfXref_.emplace(xrefs_[i], static_cast<int>(i + 1));
  }
}

std::string ChartSource::xrefOf(int rin) const {
  if (rin < 1 || static_cast<std::size_t>(rin) > xrefs_.size()) return "";
  return xrefs_[static_cast<std::size_t>(rin - 1)];
}

std::optional<int> ChartSource::rinOfXref(std::string_view xref) const {
  const auto it = rinOfXref_.find(std::string(xref));
  if (it == rinOfXref_.end()) return std::nullopt;
  return it->second;
}

PersonListing ChartSource::listing(int rin) {
  const IndividualRecord record = readIndividualRecord(*individuals_, rin, Loc::SelectReadIndividual);
  PersonListing person;
  person.rin = rin;
  person.xref = xrefOf(rin);
  person.name = upcaseText(shownPiece(*names_, record.surnamePiece)) + ", " + shownPiece(*names_, record.givenPiece1) +
                " " + shownPiece(*names_, record.givenPiece2);
  while (!person.name.empty() && person.name.back() == ' ') person.name.pop_back();
  if (const std::string birth = decodePafDate(record.birthDate); !birth.empty()) person.birth = "b:" + birth;
  else if (const std::string christening = decodePafDate(record.christeningDate); !christening.empty())
    person.birth = "ch:" + christening;
  if (const std::string death = decodePafDate(record.deathDate); !death.empty()) person.death = "d:" + death;
  else if (const std::string burial = decodePafDate(record.burialDate); !burial.empty()) person.death = "bu:" + burial;
  return person;
}

namespace {

// 16777216 as 16,777,216.
std::string withThousands(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

RecordChannel& ChartSource::buildIndex(double baseRin, double generationCount, std::ostream* notices,
                                       std::uint64_t maxEntries) {
  index_.reset();
  spillWriter_.reset();
  handlers_.push_back(std::make_unique<FileFailureHandler>("the ancestor index"));
  std::unique_ptr<RecordFile> file;
  if (spillFiles_) {
    file = std::make_unique<SpillingRecordFile>(
        IndexMemoryLimit, [this](RecordFile*& spill, std::string& reason) {
          spillWriter_ = std::make_unique<OutputWriter>(*spillFiles_, fileInDirectory(spillDirectory_, "kinrow-index.idx"),
                                                        RunInputs{}, OutputOptions{.form = OutputForm::Records});
          // The run's number in the name: a later run removes what a run
          // that was killed left.
          spillWriter_->nameTemporaryFrom(std::string(SpillStem) + "-" + std::to_string(processNumber()));
          if (const Status opened = spillWriter_->open(); !opened.ok()) {
            reason = spillDirectory_ + ": " + opened.reason();
            return opened.kind();
          }
          spill = &spillWriter_->records();
          return IoStatus::Ok;
        });
  } else {
    file = std::make_unique<MemoryRecordFile>(std::make_shared<std::vector<std::uint8_t>>(), true);
  }
  index_ = std::make_unique<RecordChannel>(std::move(file), AncestorIndexRecordLength, *handlers_.back());
  const IndexBuildResult built =
      buildAncestorIndex(*individuals_, *marriages_, *index_, baseRin, generationCount, {}, maxEntries);
  if (built.full && notices != nullptr && built.entryCount > 0) {
    // The walk is breadth first: the generation of its last entry is the
    // last one charted, and perhaps not whole.
    AncestorIndexReader reader(*index_);
    const double last = reader.entry(built.entryCount, Loc::AhnentafelReadIndex).ahnentafelNumber;
    const int generation = last >= 1 ? static_cast<int>(std::floor(std::log2(last))) + 1 : 1;
    *notices << "kinrow: generations beyond " << generation << " are not charted: the index holds "
             << withThousands(maxEntries) << " entries at most\n";
  }
  return *index_;
}

int chosenIndividual(ChartSource& source, const std::optional<std::string>& who) {
  const int highest = source.highestRin();
  if (highest < 1) throw CommandFailure(source.shownName() + ": the data set holds no individual");
  if (!who) return 1;
  const std::string_view text = trimmedBlanks(*who);
  if (text.empty()) throw CommandFailure("no individual named: the name is empty");

  // A RIN, or a number that can be none (-5).
  const std::string_view unsignedPart = text.front() == '-' ? text.substr(1) : text;
  if (!unsignedPart.empty() &&
      std::all_of(unsignedPart.begin(), unsignedPart.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const std::string_view digits = unsignedPart.substr(std::min(unsignedPart.find_first_not_of('0'), unsignedPart.size()));
    long rin = digits.size() > 9 ? -1 : digits.empty() ? 0 : std::stol(std::string(digits));
    if (text.front() == '-' && rin != 0) rin = -rin;
    if (rin < 1 || rin > highest)
      throw CommandFailure("RIN " + std::string(text) + " is not in " + source.shownName() + ": its RINs run from 1 to " +
                           std::to_string(highest));
    return static_cast<int>(rin);
  }
  const family::FamilyTree& tree = source.familyTree();
  const family::Person& person = tree.person(chosenPerson(tree, std::string(text), source.shownName()));
  if (person.rin < 1 || person.rin > highest)
    throw CommandFailure("RIN " + std::to_string(person.rin) + " is not in " + source.shownName() +
                         ": its RINs run from 1 to " + std::to_string(highest));
  return person.rin;
}

const family::FamilyTree& ChartSource::familyTree() {
  if (!tree_) {
    // This source has told what reading SOURCE repaired or left out; the
    // model's reading of the same file is not told again.
    struct Discard final : std::streambuf {
      int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    } discard;
    std::ostream quiet(&discard);
    tree_ = std::make_unique<family::FamilyTree>(readFamilySource(files_, source_, quiet, false));
  }
  return *tree_;
}

}  // namespace kinrow::cli
