#include "gedcom/export_gedcom.h"

#include "platform/printable_text.h"

#include "io/failure.h"
#include "io/put_in_place.h"
#include "platform/standard_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <memory>
#include <ostream>

#include "text/number_text.h"
#include "gedcom/ancestor_loops.h"
#include "text/cp437_text.h"
#include "gedcom/gedcom_date.h"
#include "gedcom/import_gedcom.h"
#include "gedcom/report.h"

namespace kinrow::gedcom {

namespace {

// A line of at most this many bytes of value before a CONC takes the rest;
// the standard's limit is 255 characters for the whole line.
constexpr std::size_t LineValueBytes = 200;

class DataSetView {
 public:
  explicit DataSetView(const PafFiles& data) : data_(data) {}

  std::int64_t individualRecords() const { return recordCount(data_.individuals, IndividualRecordLength); }
  std::int64_t marriageRecords() const { return recordCount(data_.marriages, MarriageRecordLength); }
  std::int64_t nameRecords() const { return recordCount(data_.names, NameRecordLength); }

  IndividualRecord individual(std::int64_t rin) const {
    std::array<std::uint8_t, IndividualRecordLength> bytes{};
    copy(data_.individuals, rin, bytes);
    return decodeIndividualRecord(bytes);
  }
  MarriageRecord marriage(std::int64_t mrin) const {
    std::array<std::uint8_t, MarriageRecordLength> bytes{};
    copy(data_.marriages, mrin, bytes);
    return decodeMarriageRecord(bytes);
  }
  double highestRin() const {
    std::array<std::uint8_t, IndividualRecordLength> bytes{};
    copy(data_.individuals, 0, bytes);
    return decodeHighestRin(bytes);
  }
  // The stored text of a piece, trailing blanks and control codes dropped;
  // empty for no piece.
  std::string pieceText(std::int64_t number) const {
    std::array<std::uint8_t, NameRecordLength> bytes{};
    copy(data_.names, number, bytes);
    std::string text = decodeNameRecord(bytes).pieceText;
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.pop_back();
    return text;
  }

 private:
  static std::int64_t recordCount(const std::vector<std::uint8_t>& bytes, std::size_t length) {
    return static_cast<std::int64_t>(bytes.size() / length);
  }
  template <std::size_t N>
  static void copy(const std::vector<std::uint8_t>& file, std::int64_t record, std::array<std::uint8_t, N>& out) {
    const std::size_t offset = static_cast<std::size_t>(record) * N;
    if (offset >= file.size()) return;  // past the end reads as zero bytes
    const std::size_t n = std::min(N, file.size() - offset);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
  }
  const PafFiles& data_;
};

class Exporter {
 public:
  Exporter(const PafFiles& data, Reports& reports, const GedcomSink* sink)
      : view_(data), reports_(reports), sink_(sink) {}
  ExportedFile run();

 private:
  std::string piece(int number, std::int64_t rin, std::string_view what, std::string_view owner);
  std::string placeText(const PlaceRefs& place, std::int64_t owner, std::string_view ownerKind,
                        std::vector<std::string>& levelsWithCommas);
  int placesWithCommas_ = 0;
  void event(std::string& out, std::string_view tag, const PafDate& date, const PlaceRefs& place, std::int64_t owner,
             std::string_view ownerKind);
  void dropAncestorCycles();

  // Hands what is written so far to the sink, once there is enough of it.
  void pass(std::string& out, bool last) {
    if (sink_ == nullptr || (!last && out.size() < (1u << 20))) return;
    (*sink_)(out);
    out.clear();
  }

  DataSetView view_;
  Reports& reports_;
  const GedcomSink* sink_;
  std::int64_t highest_ = 0;
  std::int64_t marriages_ = 0;
  std::vector<IndividualRecord> people_;      // index = RIN
  std::vector<bool> exported_;                // index = RIN
  std::vector<MarriageRecord> families_;      // index = MRIN, spouses not exported set to 0
  std::vector<bool> familyExported_;          // index = MRIN
};

std::string Exporter::piece(int number, std::int64_t owner, std::string_view what, std::string_view ownerKind) {
  if (number <= 0) return "";
  if (number >= view_.nameRecords()) {
    reports_.add(0, std::string(ownerKind) + " " + std::to_string(owner) + ": the " + std::string(what) + " piece " +
                        std::to_string(number) + " lies beyond NAME2.DAT; left out");
    return "";
  }
  return cp437ToUtf8(view_.pieceText(number));
}

std::string Exporter::placeText(const PlaceRefs& place, std::int64_t owner, std::string_view ownerKind,
                                std::vector<std::string>& levelsWithCommas) {
  std::string levels[4];
  int last = -1;
  bool comma = false;
  for (int i = 0; i < 4; ++i) {
    levels[i] = piece(place[static_cast<std::size_t>(i)], owner, "place", ownerKind);
    if (!levels[i].empty()) last = i;
    comma = comma || levels[i].find(',') != std::string::npos;
  }
  std::string text;
  for (int i = 0; i <= last; ++i) text += (i ? ", " : "") + levels[i];
  levelsWithCommas.clear();
  if (comma) levelsWithCommas.assign(levels, levels + last + 1);
  return text;
}

void Exporter::event(std::string& out, std::string_view tag, const PafDate& date, const PlaceRefs& place,
                     std::int64_t owner, std::string_view ownerKind) {
  const std::string when = gedcomDateText(date);
  std::vector<std::string> levels;
  const std::string where = placeText(place, owner, ownerKind, levels);
  if (when.empty() && where.empty()) return;
  appendGedcomLine(out, 1, "", tag, "");
  if (!when.empty()) appendGedcomLine(out, 2, "", "DATE", when);
  if (!where.empty()) appendGedcomLine(out, 2, "", "PLAC", where);
  if (!levels.empty()) {
    ++placesWithCommas_;
    for (const std::string& level : levels) appendGedcomLine(out, 3, "", "_LEVEL", level);
  }
}

// A person among his or her own ancestors would send a reader round for
// ever: the link that closes such a circle is left out.
void Exporter::dropAncestorCycles() {
  auto parents = [this](std::int64_t rin, int which) -> std::int64_t {
    const int mrin = people_[static_cast<std::size_t>(rin)].parentFamily;
    if (mrin <= 0 || mrin > marriages_ || !familyExported_[static_cast<std::size_t>(mrin)]) return 0;
    const MarriageRecord& m = families_[static_cast<std::size_t>(mrin)];
    return which == 0 ? m.husband : m.wife;
  };
  forEachAncestorLoop(highest_, parents, [this](std::int64_t rin) {
    reports_.add(0, "RIN " + std::to_string(rin) + " is among his or her own ancestors through MRIN " +
                        std::to_string(people_[static_cast<std::size_t>(rin)].parentFamily) +
                        "; that link to the parents is left out");
    people_[static_cast<std::size_t>(rin)].parentFamily = 0;
  });
}

ExportedFile Exporter::run() {
  ExportedFile file;
  const double stated = view_.highestRin();
  const std::int64_t records = std::max<std::int64_t>(view_.individualRecords() - 1, 0);
  highest_ = stated < 1 ? 0 : stated > static_cast<double>(records) ? records : static_cast<std::int64_t>(stated);
  if (stated > static_cast<double>(records))
    reports_.add(0, "highestRin " + numberText(stated).substr(1) + " is beyond the " + std::to_string(records) +
                        " records of INDIV2.DAT; RINs up to " + std::to_string(records) + " are written");
  highest_ = std::min<std::int64_t>(highest_, MaxRin);
  marriages_ = std::max<std::int64_t>(view_.marriageRecords() - 1, 0);
  marriages_ = std::min<std::int64_t>(marriages_, MaxMrin);

  people_.assign(static_cast<std::size_t>(highest_) + 1, IndividualRecord{});
  exported_.assign(static_cast<std::size_t>(highest_) + 1, false);
  // Every RIN up to highestRin is written, a record that holds nothing as a
  // bare INDI, so that the file imported again gives every person the RIN
  // he or she has here.
  for (std::int64_t rin = 1; rin <= highest_; ++rin) {
    exported_[static_cast<std::size_t>(rin)] = true;
    people_[static_cast<std::size_t>(rin)] = view_.individual(rin);
  }

  families_.assign(static_cast<std::size_t>(marriages_) + 1, MarriageRecord{});
  familyExported_.assign(static_cast<std::size_t>(marriages_) + 1, false);
  for (std::int64_t mrin = 1; mrin <= marriages_; ++mrin) {
    MarriageRecord m = view_.marriage(mrin);
    for (int* spouse : {&m.husband, &m.wife}) {
      if (*spouse == 0) continue;
      if (*spouse < 0 || *spouse > highest_) {
        reports_.add(0, "MRIN " + std::to_string(mrin) + ": " + (spouse == &m.husband ? "husband" : "wife") + " RIN " +
                            std::to_string(*spouse) + " is " + (*spouse < 0 ? "no RIN" : "beyond highestRin") +
                            "; left out");
        *spouse = 0;
      }
    }
    families_[static_cast<std::size_t>(mrin)] = m;
    familyExported_[static_cast<std::size_t>(mrin)] = m.husband != 0 || m.wife != 0;
  }

  // Spouse families of each person, in MRIN order; children of each family.
  std::vector<std::vector<int>> marriagesOf(static_cast<std::size_t>(highest_) + 1);
  for (std::int64_t mrin = 1; mrin <= marriages_; ++mrin) {
    if (!familyExported_[static_cast<std::size_t>(mrin)]) continue;
    const MarriageRecord& m = families_[static_cast<std::size_t>(mrin)];
    marriagesOf[static_cast<std::size_t>(m.husband)].push_back(static_cast<int>(mrin));
    if (m.wife != m.husband) marriagesOf[static_cast<std::size_t>(m.wife)].push_back(static_cast<int>(mrin));
  }
  for (std::int64_t rin = 1; rin <= highest_; ++rin) {
    IndividualRecord& r = people_[static_cast<std::size_t>(rin)];
    if (!exported_[static_cast<std::size_t>(rin)]) continue;
    if (r.parentFamily != 0 && (r.parentFamily < 0 || r.parentFamily > marriages_ ||
                                !familyExported_[static_cast<std::size_t>(r.parentFamily)])) {
      reports_.add(0, "RIN " + std::to_string(rin) + ": parentFamily " + std::to_string(r.parentFamily) +
                          " is no marriage with a husband or a wife; left out");
      r.parentFamily = 0;
    }
    auto& own = marriagesOf[static_cast<std::size_t>(rin)];
    if (r.spouseFamily != 0) {
      auto it = std::find(own.begin(), own.end(), r.spouseFamily);
      if (it == own.end()) {
        reports_.add(0, "RIN " + std::to_string(rin) + ": spouseFamily " + std::to_string(r.spouseFamily) +
                            " does not name this individual as husband or wife; left out");
      } else {
        std::rotate(own.begin(), it, it + 1);  // the person's own marriage first
      }
    }
  }
  dropAncestorCycles();
  std::vector<std::vector<int>> childrenOf(static_cast<std::size_t>(marriages_) + 1);
  for (std::int64_t rin = 1; rin <= highest_; ++rin) {
    const int mrin = people_[static_cast<std::size_t>(rin)].parentFamily;
    if (exported_[static_cast<std::size_t>(rin)] && mrin > 0) childrenOf[static_cast<std::size_t>(mrin)].push_back(static_cast<int>(rin));
  }

  std::string& out = file.text;
  out.reserve(sink_ != nullptr ? (1u << 20) + 4096 : static_cast<std::size_t>(highest_) * 160 + 512);
  appendGedcomLine(out, 0, "", "HEAD", "");
  appendGedcomLine(out, 1, "", "SOUR", "KINROW");
  appendGedcomLine(out, 2, "", "NAME", "KINROW");
  appendGedcomLine(out, 1, "", "SUBM", "@U1@");
  appendGedcomLine(out, 1, "", "GEDC", "");
  appendGedcomLine(out, 2, "", "VERS", "5.5.1");
  appendGedcomLine(out, 2, "", "FORM", "LINEAGE-LINKED");
  appendGedcomLine(out, 1, "", "CHAR", "UTF-8");
  appendGedcomLine(out, 1, "", "PLAC", "");
  appendGedcomLine(out, 2, "", "FORM", "City, County, State, Country");
  appendGedcomLine(out, 0, "@U1@", "SUBM", "");
  appendGedcomLine(out, 1, "", "NAME", "KINROW export");

  for (std::int64_t rin = 1; rin <= highest_; ++rin) {
    if (!exported_[static_cast<std::size_t>(rin)]) continue;
    const IndividualRecord& r = people_[static_cast<std::size_t>(rin)];
    ++file.individuals;
    appendGedcomLine(out, 0, "@I" + std::to_string(rin) + "@", "INDI", "");
    std::string given;
    for (int p : {r.givenPiece1, r.givenPiece2, r.givenPiece3}) {
      const std::string text = piece(p, rin, "given name", "RIN");
      if (!text.empty()) given += (given.empty() ? "" : " ") + text;
    }
    const std::string surname = piece(r.surnamePiece, rin, "surname", "RIN");
    if (!given.empty() || !surname.empty()) {
      std::string name = given;
      name += (name.empty() ? "/" : " /") + surname + "/";
      appendGedcomLine(out, 1, "", "NAME", name);
      if (!given.empty()) appendGedcomLine(out, 2, "", "GIVN", given);
      if (!surname.empty()) appendGedcomLine(out, 2, "", "SURN", surname);
    }
    if (r.sex == 'M' || r.sex == 'F') appendGedcomLine(out, 1, "", "SEX", std::string(1, r.sex));
    event(out, "BIRT", r.birthDate, r.birthPlace, rin, "RIN");
    event(out, "CHR", r.christeningDate, r.christeningPlace, rin, "RIN");
    event(out, "DEAT", r.deathDate, r.deathPlace, rin, "RIN");
    event(out, "BURI", r.burialDate, r.burialPlace, rin, "RIN");
    if (r.parentFamily > 0) appendGedcomLine(out, 1, "", "FAMC", "@F" + std::to_string(r.parentFamily) + "@");
    for (int mrin : marriagesOf[static_cast<std::size_t>(rin)])
      appendGedcomLine(out, 1, "", "FAMS", "@F" + std::to_string(mrin) + "@");
    pass(out, false);
  }
  for (std::int64_t mrin = 1; mrin <= marriages_; ++mrin) {
    if (!familyExported_[static_cast<std::size_t>(mrin)]) continue;
    const MarriageRecord& m = families_[static_cast<std::size_t>(mrin)];
    ++file.families;
    appendGedcomLine(out, 0, "@F" + std::to_string(mrin) + "@", "FAM", "");
    if (m.husband) appendGedcomLine(out, 1, "", "HUSB", "@I" + std::to_string(m.husband) + "@");
    if (m.wife) appendGedcomLine(out, 1, "", "WIFE", "@I" + std::to_string(m.wife) + "@");
    for (int child : childrenOf[static_cast<std::size_t>(mrin)])
      appendGedcomLine(out, 1, "", "CHIL", "@I" + std::to_string(child) + "@");
    event(out, "MARR", m.marriageDate, m.marriagePlace, mrin, "MRIN");
    pass(out, false);
  }
  appendGedcomLine(out, 0, "", "TRLR", "");
  pass(out, true);
  file.placesWithCommas = placesWithCommas_;
  return file;
}

}  // namespace

void appendGedcomLine(std::string& out, int level, std::string_view xref, std::string_view tag, std::string_view value) {
  auto start = [&out](int lineLevel, std::string_view id, std::string_view lineTag) {
    out += std::to_string(lineLevel);
    out += ' ';
    if (!id.empty()) {
      out += id;
      out += ' ';
    }
    out += lineTag;
  };
  start(level, xref, tag);
  // A value's "@" is written twice, but a pointer's are its own.
  std::string escaped;
  const bool pointer = value.size() >= 3 && value.front() == '@' && value.back() == '@';
  for (char c : value) {
    escaped += c;
    if (c == '@' && !pointer) escaped += '@';
  }
  std::string_view rest = escaped;
  bool first = true;
  while (!rest.empty()) {
    std::size_t cut = rest.size();
    if (cut > LineValueBytes) {
      // Back to a point between two characters, neither of them a blank and
      // the second not a continuation byte of UTF-8.
      cut = LineValueBytes;
      auto continuation = [&rest](std::size_t i) { return (static_cast<unsigned char>(rest[i]) & 0xC0) == 0x80; };
      while (cut > 1 && (continuation(cut) || rest[cut] == ' ' || rest[cut - 1] == ' ' || rest[cut - 1] == '@')) --cut;
      if (cut <= 1) {
        // A value of blanks only: cut where the characters allow.
        cut = LineValueBytes;
        while (cut > 1 && continuation(cut)) --cut;
      }
    }
    if (!first) {
      out += '\n';
      start(level + 1, "", "CONC");
    }
    out += ' ';
    out.append(rest.substr(0, cut));
    rest.remove_prefix(cut);
    first = false;
  }
  out += '\n';
}

ExportedFile exportGedcom(const PafFiles& data, Reports& reports) { return Exporter(data, reports, nullptr).run(); }

ExportedFile exportGedcom(const PafFiles& data, Reports& reports, const GedcomSink& sink) {
  return Exporter(data, reports, &sink).run();
}

int runExport(FileSystem& files, const std::string& directory, const std::string& gedcomFile, std::ostream& out,
              std::ostream& err) {
  const std::string prefix = "kinrow: ";
  PafFiles data;
  const std::string individuals = fileInDirectory(directory, IndividualsFileName);
  if (!readWholeFile(files, individuals, data.individuals) || data.individuals.empty()) {
    // Why, in the system's words: not there, a directory, unreadable.
    const std::string why = !files.exists(individuals) ? "no INDIV2.DAT"
                            : data.individuals.empty() && files.failureReason().empty()
                                ? "INDIV2.DAT is empty"
                                : "INDIV2.DAT cannot be read: " + files.failureReason();
    err << prefix << printableText(directory) << " holds no data set (" << why << "); nothing was written\n";
    return 1;
  }
  Reports reports;
  // A file that is missing leaves its part out; one that is there and
  // cannot be read ends the export, never taken for a missing one.
  for (const auto& [name, bytes, without] :
       {std::tuple{MarriagesFileName, &data.marriages, "no families are written"},
        std::tuple{NamesFileName, &data.names, "no names or places are written"}}) {
    const std::string file = fileInDirectory(directory, name);
    if (readWholeFile(files, file, *bytes)) continue;
    if (files.exists(file)) {
      const std::string why = files.failureReason();
      err << prefix << printableText(file) << ": cannot be read" << (why.empty() ? "" : ": " + why)
          << "; nothing was written\n";
      return 1;
    }
    reports.add(0, "no " + std::string(name) + ": " + without);
  }
  // The data set's own files are inputs: the GEDCOM file is never one of
  // them, nor any file of a PAF data file's name.
  OutputWriter output(files, gedcomFile,
                      RunInputs{fileInDirectory(directory, IndividualsFileName),
                                fileInDirectory(directory, MarriagesFileName), fileInDirectory(directory, NamesFileName)},
                      OutputOptions{.refusePafNames = true});
  ExportedFile exported;
  // "-" is standard output itself, written as the text is made; anything
  // else a file put in place.
  const bool toStandardOutput = gedcomFile == "-";
  Status written = toStandardOutput ? Status::done() : output.open();
  if (written.ok()) {
    // The file is written as it is made, a megabyte at a time.
    const GedcomSink sink = [&](std::string_view part) {
      if (toStandardOutput) {
        if (out) out.write(part.data(), static_cast<std::streamsize>(part.size()));
      } else if (written.ok()) {
        written = output.write(part);
      }
    };
    exported = exportGedcom(data, reports, sink);
  }
  std::string messages;
  for (const Report& r : reports.all()) messages += printableText(directory) + ": " + r.text + '\n';
  err << messages;
  if (toStandardOutput) {
    if (const int error = standardOutputError(out); error != 0) {
      // A reader that has gone ends the export as it ends other programs.
      if (error == EPIPE) return ExitBrokenPipe;
      err << prefix << "standard output cannot be written: " << std::strerror(error) << '\n';
      return 1;
    }
  } else if (written.ok()) {
    written = output.commit();
  }
  if (!written.ok()) {
    err << prefix << printableText(gedcomFile) << ": cannot be written: " << written.reason()
        << (output.writesInPlace() ? "\n" : "; nothing was written\n");
    return 1;
  }
  // A file written into a stream may be standard output itself: the
  // summary then goes with the messages, not into the GEDCOM text.
  std::ostream& summary = err;
  // The name as given, shown as text (it may hold any byte).
  summary << "Exported " << exported.individuals << " individuals and " << exported.families << " families to "
          << (toStandardOutput ? std::string("standard output") : printableText(gedcomFile));
  if (exported.placesWithCommas > 0)
    summary << "; " << exported.placesWithCommas
            << (exported.placesWithCommas == 1 ? " place has a level" : " places have a level")
            << " with a comma, written with its levels on _LEVEL lines as well";
  if (!reports.empty()) summary << "; " << reports.all().size() << " reports on standard error";
  summary << ".\n";
  return 0;
}

}  // namespace kinrow::gedcom
