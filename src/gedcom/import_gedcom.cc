#include "gedcom/import_gedcom.h"

#include "platform/printable_text.h"

#include "io/put_in_place.h"
#include "io/staged_data_set.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <ostream>
#include <unordered_map>

#include "text/number_text.h"
#include "paf/load_individual.h"
#include "gedcom/ancestor_loops.h"
#include "text/cp437_text.h"
#include "gedcom/gedcom_date.h"
#include "gedcom/gedcom_reader.h"

namespace kinrow::gedcom {

namespace {

// A cross-reference as written: an index of the importer's table of them
// (-1 for none, "@VOID@" included), and the line it was on.
struct Link {
  int id = -1;
  int line = 0;
  // How a FAMC links the child (its PEDI), in the order the birth family
  // is chosen in: birth, none given, sealing and any other, then adopted
  // and foster.
  int childKind = 1;
};

// Kept at index RIN - 1 in personLinks_, one for each individual handed to the writer, and
// resolved by finish().
struct PersonLinks {
  std::vector<Link> childOf;   // FAMC
  std::vector<Link> spouseIn;  // FAMS
  int line = 0;                // of the INDI line
  std::string xref;
};

// Kept at index MRIN - 1 in familyLinks_. The line numbers in the links stay of use after
// resolving: the husband and wife role reports quote them.
struct FamilyLinks {
  Link husband, wife;
  std::vector<Link> children;
  std::string xref;
};

// The result is a view into `text`, so it lasts no longer than the text does. A text of blanks
// alone gives an empty view.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\n");
  return text.substr(first, last - first + 1);
}

// Each word is a view into `text` itself and not a copy; name() relies on this when it measures
// where the third word begins.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\n') ++j;
    if (j > i) out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

class Importer {
 public:
  explicit Importer(Reports& reports) : reports_(reports) { writer_.setOneNodePerName(true); }

  void individual(const GedcomRecord& record);
  void family(const GedcomRecord& record);
  ImportedDataSet finish();
  int individualsSeen() const { return individualsSeen_; }

 private:
  enum class Search { No, Surname, GivenName };
  // A piece made from a text, with what there is to report about it.
  struct MadePiece {
    // 0 stands for no piece: the text was empty, or the writer had no number left. The records
    // store it as it is.
    int number = 0;
    int changes = 0;  // characters changed to fit code page 437
    std::vector<std::string> notes;
  };
  // Code page 437 text cut to a piece, the changes noted.
  std::string pieceText(std::string_view utf8, std::string_view what, MadePiece& made);
  MadePiece makePiece(std::string_view utf8, std::string_view what, Search search);
  enum class Role { Surname, FirstGiven, Given, RestOfGiven, PlaceLevel };
  const MadePiece& madePiece(std::string_view utf8, Role role);
  int piece(std::string_view utf8, int line, Role role);
  struct MadePlace {
    PlaceRefs refs{};
    int changes = 0;
    std::vector<std::string> notes;
  };
  MadePlace makePlace(std::string_view utf8);
  MadePlace makePlaceOfLevels(const std::vector<std::string>& levels, MadePlace made);
  PlaceRefs place(std::string_view utf8, int line);
  PafDate date(const GedcomLine& line);
  // The date and place of the event at `index`.
  void event(const GedcomRecord& record, std::size_t index, PafDate& date, PlaceRefs& place);
  void name(const GedcomRecord& record, std::size_t index, IndividualRecord& r);
  int person(const Link& link, std::string_view role);
  int familyOf(const Link& link, std::string_view role);
  int chosenParentFamily(int rin, const PersonLinks& links, const std::vector<int>& childIn);

  Reports& reports_;
  DataSetWriter writer_;
  // Surnames and first given names share this one map. A given name met first therefore also
  // settles the spelling of a later surname with the same key, and the other way round.
  std::unordered_map<std::string, std::string> spellings_;  // name tree key -> the text stored for it
  // Role and text -> the piece made.
  struct TextHash {
    using is_transparent = void;
    // With is_transparent here and in std::equal_to<>, find() takes a string_view as it is; a
    // std::string is built only when a new entry is stored. The standard gives a string and a view
    // of the same characters the same hash, which this depends on.
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  // One map for each role, because the outcome depends on it: the role's name stands in the notes,
  // and the searched roles may take over another spelling.
  std::array<std::unordered_map<std::string, MadePiece, TextHash, std::equal_to<>>, 5> madePieces_;
  std::unordered_map<std::string, MadePlace, TextHash, std::equal_to<>> madePlaces_;
  // Every cross-reference met, as an index: its text, and the RIN and the
  // MRIN of the record it names (0 for none yet, an MRIN of -1 for a
  // family left out).
  std::unordered_map<std::string, int, TextHash, std::equal_to<>> xrefIds_;
  std::vector<std::string> xrefTexts_;
  // These grow in step with xrefTexts_, so one id indexes all three. The RIN and the MRIN are
  // separate columns, so a cross-reference used by both an INDI and a FAM resolves to the right
  // kind for each link.
  std::vector<int> rinOfXref_, mrinOfXref_;
  // The id is given at first sight, whether the text stands on a record or in a link to one, so a
  // link may come before the record it names. Texts are compared exactly, letter case included. An
  // empty text gives -1, so a record without a cross-reference is imported but nothing can refer
  // to it.
  int xrefId(std::string_view value) {
    const std::string_view xref = trimmed(value);
    if (xref.empty() || xref == "@VOID@") return -1;
    auto it = xrefIds_.find(xref);
    if (it != xrefIds_.end()) return it->second;
    const int id = static_cast<int>(xrefTexts_.size());
    xrefIds_.emplace(std::string(xref), id);
    xrefTexts_.emplace_back(xref);
    rinOfXref_.push_back(0);
    mrinOfXref_.push_back(0);
    return id;
  }
  std::vector<PersonLinks> personLinks_;
  std::vector<FamilyLinks> familyLinks_;
  // Events a data set has no place for, by tag in the order first met, and
  // how many of each were left out.
  std::vector<std::pair<std::string, int>> eventsLeftOut_;
  void leaveOutEvent(std::string_view tag);
  int christeningsFromBaptisms_ = 0;
  void reportAncestorLoopsAndRoles();
  std::string rinList(const PafFiles& files) const;
  int individualsSeen_ = 0;
  int familiesSeen_ = 0;
  // Counted for each use and not for each distinct text: a name with one changed character that
  // occurs ten times adds ten, because the cached count is added again every time.
  int changed_ = 0;
};

std::string Importer::pieceText(std::string_view utf8, std::string_view what, MadePiece& made) {
  const std::string_view source = trimmed(utf8);
  Cp437Text converted = toCp437(source);
  std::string text(trimmed(converted.bytes));
  if (converted.changes > 0) {
    made.changes += converted.changes;
    made.notes.push_back(std::string(what) + " " + quotedText(source) + " written as " + quotedText(cp437ToUtf8(text)) +
                           " (code page 437 lacks " + std::to_string(converted.changes) + " of its characters)");
  }
  if (text.size() > PieceTextLength) {
    const std::string cut(trimmed(std::string_view(text).substr(0, PieceTextLength)));
    made.notes.push_back(std::string(what) + " " + quotedText(cp437ToUtf8(text)) + " cut to 17 characters: " +
                           quotedText(cp437ToUtf8(cut)));
    text = cut;
  }
  return text;
}

const Importer::MadePiece& Importer::madePiece(std::string_view utf8, Role role) {
  // The same text in the same role comes out the same every time: the
  // outcome and its reports are kept, and only the line changes.
  auto& made = madePieces_[static_cast<std::size_t>(role)];
  auto cached = made.find(utf8);
  if (cached == made.end()) {
    constexpr std::string_view Names[] = {"surname", "given name", "given name", "given names", "place level"};
    // The second and later given names go in as plain pieces, with no sharing of spellings.
    const Search search = role == Role::Surname ? Search::Surname : role == Role::FirstGiven ? Search::GivenName : Search::No;
    cached = made.emplace(std::string(utf8), makePiece(utf8, Names[static_cast<std::size_t>(role)], search)).first;
  }
  // The reference stays good while more texts are added: an unordered_map does not move its
  // elements when it grows.
  return cached->second;
}

int Importer::piece(std::string_view utf8, int line, Role role) {
  const MadePiece& made = madePiece(utf8, role);
  changed_ += made.changes;
  for (const std::string& note : made.notes) reports_.add(line, note);
  return made.number;
}

Importer::MadePiece Importer::makePiece(std::string_view utf8, std::string_view what, Search search) {
  MadePiece made;
  std::string text = pieceText(utf8, what, made);
  if (text.empty()) return made;
  if (search != Search::No) {
    // The name search finds one piece per name: the surnames and first given
    // names it must find share the spelling met first. Surnames print in
    // capitals, so that changes nothing on a chart, except where one
    // spelling is an unknown surname to the charts ("UNKNOWN") and the
    // other is not ("Unknown"): those stay apart.
    const std::string key = nameTreeKey(text);
    auto unknown = [](const std::string& t) { return t.rfind("UNKNOWN", 0) == 0 || t.rfind(" UNKNOWN", 0) == 0; };
    auto [it, added] = spellings_.emplace(key, text);
    if (!key.empty() && !added && it->second != text) {
      if (search == Search::Surname && unknown(it->second) != unknown(text)) {
        made.notes.push_back(std::string(what) + " " + quotedText(cp437ToUtf8(text)) + " and " + quotedText(cp437ToUtf8(it->second)) +
                               " are one name to the name search, which finds only those with the spelling met first");
      } else {
        made.notes.push_back(std::string(what) + " " + quotedText(cp437ToUtf8(text)) + " stored as " +
                               quotedText(cp437ToUtf8(it->second)) +
                               ", the spelling met first (the name search holds them as one)");
        text = it->second;
      }
    }
  }
  if (const auto last = static_cast<unsigned char>(text.back()); last > 127 && isPiecePadding(last)) {
    const std::string shown = trimPieceText(text);
    made.notes.push_back(std::string(what) + " " + quotedText(cp437ToUtf8(text)) + " ends in signs the charts do not print: " +
                           quotedText(cp437ToUtf8(shown)));
  }
  std::string stored = text;
  stored.resize(PieceTextLength, ' ');
  if (numericValue(stored) > 0)
    made.notes.push_back(std::string(what) + " " + quotedText(cp437ToUtf8(text)) +
                           " begins with a number, which the charts read as no text");
  made.number = search == Search::No ? writer_.piece(text) : writer_.searchedPiece(text);
  if (made.number == 0)
    made.notes.push_back(std::string(what) + " " + quotedText(cp437ToUtf8(text)) + " left out: NAME2.DAT holds no more than " +
                           std::to_string(MaxPieceNumber - 1) + " pieces");
  return made;
}

PlaceRefs Importer::place(std::string_view utf8, int line) {
  // A place comes out the same every time, as its pieces do.
  auto cached = madePlaces_.find(utf8);
  if (cached == madePlaces_.end()) cached = madePlaces_.emplace(std::string(utf8), makePlace(utf8)).first;
  const MadePlace& made = cached->second;
  changed_ += made.changes;
  for (const std::string& note : made.notes) reports_.add(line, note);
  return made.refs;
}

Importer::MadePlace Importer::makePlace(std::string_view utf8) {
  MadePlace made;
  std::vector<std::string_view> levels;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = utf8.find(',', start);
    levels.push_back(trimmed(utf8.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  while (!levels.empty() && levels.back().empty()) levels.pop_back();
  if (levels.size() > 4) {
    // The parts finer than the four levels join the first level, the one
    // that means the town, where it can hold them all; else the last four
    // are kept and the finer ones reported.
    std::string joined;
    for (std::size_t i = 0; i + 3 < levels.size(); ++i) joined += (i ? ", " : "") + std::string(levels[i]);
    std::size_t characters = 0;
    for (unsigned char c : joined) characters += (c & 0xC0) != 0x80 ? 1 : 0;
    if (characters <= PieceTextLength) {
      made.notes.push_back("place " + quotedText(trimmed(utf8)) + " has " + std::to_string(levels.size()) +
                           " levels; " + quotedText(joined) + " is kept as the first of four");
      return makePlaceOfLevels({joined, std::string(levels[levels.size() - 3]), std::string(levels[levels.size() - 2]),
                                std::string(levels.back())},
                               std::move(made));
    }
    std::string dropped;
    for (std::size_t i = 0; i + 4 < levels.size(); ++i) dropped += (i ? ", " : "") + std::string(levels[i]);
    made.notes.push_back("place " + quotedText(trimmed(utf8)) + " has " + std::to_string(levels.size()) +
                         " levels; the last four are kept, " + quotedText(dropped) + " is left out");
    levels.erase(levels.begin(), levels.end() - 4);
  }
  return makePlaceOfLevels(std::vector<std::string>(levels.begin(), levels.end()), std::move(made));
}

Importer::MadePlace Importer::makePlaceOfLevels(const std::vector<std::string>& levels, MadePlace made) {
  for (std::size_t i = 0; i < levels.size() && i < 4; ++i) {
    const MadePiece& level = madePiece(levels[i], Role::PlaceLevel);
    made.refs[i] = level.number;
    made.changes += level.changes;
    made.notes.insert(made.notes.end(), level.notes.begin(), level.notes.end());
  }
  return made;
}

PafDate Importer::date(const GedcomLine& line) {
  const DateReading r = readGedcomDate(line.value);
  if (!r.note.empty()) reports_.add(line.lineNumber, r.note);
  return encodePafDate(r.fields);
}

void Importer::event(const GedcomRecord& record, std::size_t index, PafDate& when, PlaceRefs& where) {
  const std::size_t dateLine = record.child(index, "DATE");
  if (record.has(dateLine)) when = date(record.lines[dateLine]);
  const std::size_t placeLine = record.child(index, "PLAC");
  if (!record.has(placeLine)) return;
  // A place whose levels hold commas comes with each level on a line of its
  // own (as export writes it): those levels are the place.
  std::vector<std::string> levels;
  for (std::size_t i : record.children(placeLine))
    if (record.lines[i].tag == "_LEVEL") levels.emplace_back(trimmed(record.lines[i].value));
  if (levels.empty()) {
    where = place(record.lines[placeLine].value, record.lines[placeLine].lineNumber);
    return;
  }
  if (levels.size() > 4) {
    reports_.add(record.lines[placeLine].lineNumber, "place " + quotedText(record.lines[placeLine].value) + " has " +
                                                     std::to_string(levels.size()) +
                                                     " _LEVEL lines; the first four are kept");
    levels.resize(4);
  }
  const MadePlace made = makePlaceOfLevels(levels, MadePlace{});
  changed_ += made.changes;
  for (const std::string& note : made.notes) reports_.add(record.lines[placeLine].lineNumber, note);
  where = made.refs;
}

void Importer::name(const GedcomRecord& record, std::size_t index, IndividualRecord& r) {
  const GedcomLine& line = record.lines[index];
  const std::string_view value = line.value;
  const NameValue parts = splitNameValue(value, line.lineNumber, reports_);
  std::string_view given = trimmed(parts.given), surname = trimmed(parts.surname), suffix = trimmed(parts.suffix);
  const std::size_t givn = record.child(index, "GIVN");
  if (given.empty() && record.has(givn)) given = trimmed(record.lines[givn].value);
  const std::size_t surn = record.child(index, "SURN");
  if (surname.empty() && record.has(surn)) {
    surname = trimmed(record.lines[surn].value);
    surname = trimmed(surname.substr(0, surname.find(',')));  // the first of a list of surnames
  }
  if (!suffix.empty())
    reports_.add(line.lineNumber, "name suffix " + quotedText(suffix) + " left out (a data set has no place for it)");

  r.surnamePiece = piece(surname, line.lineNumber, Role::Surname);
  const std::vector<std::string_view> pieces = words(given);
  if (pieces.size() > 0) r.givenPiece1 = piece(pieces[0], line.lineNumber, Role::FirstGiven);
  if (pieces.size() > 1) r.givenPiece2 = piece(pieces[1], line.lineNumber, Role::Given);
  if (pieces.size() > 2) {
    // The third piece takes the rest of the given names.
    const std::string_view rest = given.substr(static_cast<std::size_t>(pieces[2].data() - given.data()));
    r.givenPiece3 = piece(rest, line.lineNumber, Role::RestOfGiven);
  }
}

namespace {

// The events of GEDCOM 5.5.1 and 7.0 a data set has no place for: an
// individual's and a family's (the latter-day ordinances among them).
bool isEventTag(std::string_view tag) {
  // One list serves both kinds of record, which is why it also holds the events that are kept: a
  // BIRT under a FAM or a MARR under an INDI has no place either and is counted. Where such an
  // event does belong, the caller has taken it before it asks here.
  static constexpr std::string_view Tags[] = {
      "ADOP", "BAPM", "BARM", "BASM", "BLES", "CHRA", "CONF", "CREM", "FCOM", "ORDN", "NATU", "EMIG", "IMMI",
      "CENS", "PROB", "WILL", "GRAD", "RETI", "EVEN", "BAPL", "CONL", "ENDL", "INIL", "SLGC", "SLGS", "ANUL",
      "DIV",  "DIVF", "ENGA", "MARB", "MARC", "MARL", "MARS", "BIRT", "CHR",  "DEAT", "BURI", "MARR"};
  return std::find(std::begin(Tags), std::end(Tags), tag) != std::end(Tags);
}

}  // namespace

void Importer::leaveOutEvent(std::string_view tag) {
  // A plain search through a short list keeps the order in which the tags were first met, and
  // finish() reports the totals in that order.
  for (auto& [kind, count] : eventsLeftOut_)
    if (kind == tag) {
      ++count;
      return;
    }
  eventsLeftOut_.emplace_back(std::string(tag), 1);
}

void Importer::individual(const GedcomRecord& record) {
  const int rin = ++individualsSeen_;
  if (rin > MaxRin) return;  // too many: refused as a whole in finish()
  const GedcomLine& head = record.lines[0];
  if (const int id = xrefId(head.xref); id >= 0 && rinOfXref_[static_cast<std::size_t>(id)] != 0)
    reports_.add(head.lineNumber, "a second INDI " + head.xref + ": references to it go to the first; this one is RIN " +
                                      std::to_string(rin));
  else if (id >= 0)
    rinOfXref_[static_cast<std::size_t>(id)] = rin;
  IndividualRecord r;
  r.sex = ' ';
  PersonLinks links;
  links.line = head.lineNumber;
  links.xref = head.xref;
  bool named = false, sexed = false;
  bool seen[4] = {false, false, false, false};
  static constexpr std::string_view EventTags[4] = {"BIRT", "CHR", "DEAT", "BURI"};
  // A baptism (BAPM, or CHRA for an adult) stands for the christening of a
  // person who has no CHR.
  const bool christened = record.has(record.child(0, "CHR"));
  for (std::size_t i : record.children(0)) {
    const GedcomLine& line = record.lines[i];
    const std::string_view tag = line.tag;
    if (tag == "NAME") {
      if (named) {
        reports_.add(line.lineNumber, "a further NAME " + quotedText(line.value) + " left out (the first is kept)");
        continue;
      }
      named = true;
      name(record, i, r);
    } else if (tag == "SEX") {
      if (sexed) continue;
      sexed = true;
      std::string_view v = line.value;
      if (const std::size_t end = v.find('\n'); end != std::string_view::npos) {
        v = v.substr(0, end);
        reports_.add(line.lineNumber, "SEX continued on further lines (CONT): the first line's " + quotedText(trimmed(v)) +
                                          " is taken");
      }
      v = trimmed(v);
      r.sex = v == "M" || v == "m" ? 'M' : v == "F" || v == "f" ? 'F' : ' ';
    } else if (tag == "FAMC" || tag == "FAMS") {
      Link link{xrefId(line.value), line.lineNumber, 1};
      if (tag == "FAMC") {
        const std::size_t pedi = record.child(i, "PEDI");
        if (record.has(pedi)) {
          const std::string kind = lowerAscii(trimmed(record.lines[pedi].value));
          link.childKind = kind.empty() ? 1 : kind == "birth" ? 0 : kind == "adopted" || kind == "foster" ? 3 : 2;
        }
        links.childOf.push_back(link);
      } else {
        links.spouseIn.push_back(link);
      }
    } else if ((tag == "BAPM" || tag == "CHRA") && !christened && !seen[1]) {
      seen[1] = true;
      ++christeningsFromBaptisms_;
      event(record, i, r.christeningDate, r.christeningPlace);
    } else {
      bool kept = false;
      for (int e = 0; e < 4; ++e) {
        if (tag != EventTags[e]) continue;
        kept = true;
        if (seen[e]) {
          reports_.add(line.lineNumber, "a further " + line.tag + " left out (the first is kept)");
          break;
        }
        seen[e] = true;
        switch (e) {
          case 0: event(record, i, r.birthDate, r.birthPlace); break;
          case 1: event(record, i, r.christeningDate, r.christeningPlace); break;
          case 2: event(record, i, r.deathDate, r.deathPlace); break;
          case 3: event(record, i, r.burialDate, r.burialPlace); break;
        }
      }
      if (!kept && isEventTag(tag)) leaveOutEvent(tag);
    }
  }
  writer_.addIndividual(r);
  personLinks_.push_back(std::move(links));
}

void Importer::family(const GedcomRecord& record) {
  const int mrin = ++familiesSeen_;
  const GedcomLine& head = record.lines[0];
  if (mrin > MaxMrin) {
    reports_.add(head.lineNumber, "family " + head.xref + " left out: a data set holds no more than " +
                                      std::to_string(MaxMrin) + " marriages");
    if (const int id = xrefId(head.xref); id >= 0 && mrinOfXref_[static_cast<std::size_t>(id)] == 0)
      mrinOfXref_[static_cast<std::size_t>(id)] = -1;  // known, and left out
    return;
  }
  if (const int id = xrefId(head.xref); id >= 0 && mrinOfXref_[static_cast<std::size_t>(id)] != 0)
    reports_.add(head.lineNumber, "a second FAM " + head.xref + ": references to it go to the first; this one is MRIN " +
                                      std::to_string(mrin));
  else if (id >= 0)
    mrinOfXref_[static_cast<std::size_t>(id)] = mrin;
  MarriageRecord m;
  FamilyLinks links;
  links.xref = head.xref;
  bool married = false;
  for (std::size_t i : record.children(0)) {
    const GedcomLine& line = record.lines[i];
    if (std::string_view(line.tag) == "HUSB" || std::string_view(line.tag) == "WIFE") {
      Link& slot = std::string_view(line.tag) == "HUSB" ? links.husband : links.wife;
      if (slot.line != 0) {
        // A family of a data set has one husband and one wife: the second
        // partner of one role is a person the charts lose, said even when
        // the rest of the report is not asked for.
        reports_.add(line.lineNumber,
                     "a second " + line.tag + " " + std::string(trimmed(line.value)) + " of " + head.xref +
                         " left out: a family holds one husband and one wife (the first " + line.tag + " is kept)",
                     Reports::Always);
      } else {
        slot = Link{xrefId(line.value), line.lineNumber};
      }
    } else if (std::string_view(line.tag) == "CHIL") {
      links.children.push_back(Link{xrefId(line.value), line.lineNumber});
    } else if (std::string_view(line.tag) == "MARR") {
      if (married) {
        reports_.add(line.lineNumber, "a further MARR left out (the first is kept)");
        continue;
      }
      married = true;
      event(record, i, m.marriageDate, m.marriagePlace);
    } else if (isEventTag(line.tag)) {
      leaveOutEvent(line.tag);
    }
  }
  writer_.addMarriage(m);
  familyLinks_.push_back(std::move(links));
}

// Gives the RIN a link names, or 0. An empty or "@VOID@" link gives 0 without a report, a name
// that no INDI bears gives 0 with one. Sound only once all records are read, since until then a
// later individual looks missing.
int Importer::person(const Link& link, std::string_view role) {
  if (link.id < 0) return 0;
  const int rin = rinOfXref_[static_cast<std::size_t>(link.id)];
  if (rin == 0)
    reports_.add(link.line, std::string(role) + " " + xrefTexts_[static_cast<std::size_t>(link.id)] +
                                " names no individual of the file: left out");
  return rin;
}

int Importer::familyOf(const Link& link, std::string_view role) {
  if (link.id < 0) return 0;
  const int mrin = mrinOfXref_[static_cast<std::size_t>(link.id)];
  if (mrin == 0)
    reports_.add(link.line, std::string(role) + " " + xrefTexts_[static_cast<std::size_t>(link.id)] +
                                " names no family of the file: left out");
  // An MRIN of -1 marks a family past the limit. It becomes 0 without a further report, as
  // family() has already reported it.
  return std::max(mrin, 0);
}

// The family of a person's parents that the charts follow, of every family
// that has the person as a child: by the kind of link (birth, then none
// given, then sealing and others, then adoption and fostering), within a
// kind the first that has both partners, else the first. Families that
// name the person as CHIL without a FAMC of the person's count as links
// of no given kind, after the FAMC lines. Every FAMC not chosen is
// reported, so a second family of a person is never dropped unsaid.
int Importer::chosenParentFamily(int rin, const PersonLinks& links, const std::vector<int>& childIn) {
  struct Candidate {
    int mrin;
    int kind;
    int line;  // of the FAMC, 0 for a family's CHIL alone
  };
  std::vector<Candidate> candidates;
  for (const Link& link : links.childOf) {
    const int mrin = familyOf(link, "FAMC");
    if (mrin == 0) continue;
    bool again = false;
    for (const Candidate& c : candidates) again = again || c.mrin == mrin;
    if (!again) candidates.push_back({mrin, link.childKind, link.line});
  }
  for (int mrin : childIn) {
    bool linked = false;
    for (const Candidate& c : candidates) linked = linked || c.mrin == mrin;
    if (!linked) candidates.push_back({mrin, 1, 0});
  }
  if (candidates.empty()) return 0;
  const auto complete = [this](int mrin) {
    const MarriageRecord& m = writer_.marriage(mrin);
    return m.husband != 0 && m.wife != 0;
  };
  const Candidate* chosen = nullptr;
  for (int kind = 0; kind <= 3 && !chosen; ++kind) {
    for (const Candidate& c : candidates)
      if (c.kind == kind && complete(c.mrin)) { chosen = &c; break; }
    if (chosen) break;
    for (const Candidate& c : candidates)
      if (c.kind == kind) { chosen = &c; break; }
  }
  static constexpr const char* KindTexts[] = {"birth", "no PEDI", "sealing or other", "adopted or foster"};
  const std::string& chosenXref = familyLinks_[static_cast<std::size_t>(chosen->mrin - 1)].xref;
  for (const Candidate& c : candidates) {
    if (&c == chosen || c.line == 0) continue;
    const std::string& xref = familyLinks_[static_cast<std::size_t>(c.mrin - 1)].xref;
    reports_.add(c.line, "FAMC " + xref + " (" + KindTexts[c.kind] + ") of " + personLinks_[static_cast<std::size_t>(rin - 1)].xref +
                             ": not followed; the parents charted are those of " + chosenXref + " (" +
                             KindTexts[chosen->kind] + ")");
  }
  return chosen->mrin;
}

ImportedDataSet Importer::finish() {
  ImportedDataSet result;
  if (individualsSeen_ > MaxRin) {
    result.failure = "the file holds " + std::to_string(individualsSeen_) + " individuals; a data set holds at most " +
                     std::to_string(MaxRin);
    return result;
  }
  const int people = writer_.individualCount();
  std::vector<std::vector<int>> spouseOf(static_cast<std::size_t>(people) + 1), childOf(static_cast<std::size_t>(people) + 1);
  for (int mrin = 1; mrin <= writer_.marriageCount(); ++mrin) {
    const FamilyLinks& links = familyLinks_[static_cast<std::size_t>(mrin - 1)];
    MarriageRecord& m = writer_.marriage(mrin);
    m.husband = person(links.husband, "HUSB");
    m.wife = person(links.wife, "WIFE");
    for (int spouse : {m.husband, m.wife})
      if (spouse != 0 && (spouseOf[static_cast<std::size_t>(spouse)].empty() || spouseOf[static_cast<std::size_t>(spouse)].back() != mrin))
        spouseOf[static_cast<std::size_t>(spouse)].push_back(mrin);
    for (const Link& child : links.children)
      if (const int rin = person(child, "CHIL")) childOf[static_cast<std::size_t>(rin)].push_back(mrin);
  }
  for (int rin = 1; rin <= people; ++rin) {
    const PersonLinks& links = personLinks_[static_cast<std::size_t>(rin - 1)];
    IndividualRecord& r = writer_.individual(rin);
    for (const Link& link : links.spouseIn) {
      const int mrin = familyOf(link, "FAMS");
      if (mrin == 0) continue;
      const MarriageRecord& m = writer_.marriage(mrin);
      if (m.husband != rin && m.wife != rin) {
        reports_.add(link.line, "FAMS " + xrefTexts_[static_cast<std::size_t>(link.id)] + ": that family does not name this individual as husband or wife; left out");
        continue;
      }
      if (r.spouseFamily == 0) r.spouseFamily = mrin;
    }
    if (r.spouseFamily == 0 && !spouseOf[static_cast<std::size_t>(rin)].empty())
      r.spouseFamily = spouseOf[static_cast<std::size_t>(rin)].front();

    r.parentFamily = chosenParentFamily(rin, links, childOf[static_cast<std::size_t>(rin)]);
  }
  if (christeningsFromBaptisms_ > 0)
    reports_.add(0, std::to_string(christeningsFromBaptisms_) +
                        " baptisms (BAPM or CHRA) taken as the christening of individuals who have no CHR");
  for (const auto& [tag, count] : eventsLeftOut_)
    reports_.add(0, std::to_string(count) + " " + tag + (count == 1 ? " event" : " events") +
                        " left out: a data set holds only birth, christening, death, burial and marriage");
  reportAncestorLoopsAndRoles();
  result.ok = true;
  result.files = writer_.build();
  result.rinList = rinList(result.files);
  result.xrefs.reserve(personLinks_.size());
  for (const PersonLinks& links : personLinks_) result.xrefs.push_back(links.xref);
  result.summary = ImportSummary{people, writer_.marriageCount(), writer_.pieceCount(), changed_};
  return result;
}

namespace {

// A built data set file read in place, for the loader.
class BytesRecordFile : public RecordFile {
 public:
  // Keeps a reference and copies nothing, so the bytes must outlive the file object. In rinList()
  // they belong to the caller.
  explicit BytesRecordFile(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  IoStatus read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // A read past the end is filled with zeros and still succeeds: 20 bytes asked for at offset 90
    // of a 100-byte file give 10 bytes and 10 zeros. With nothing to copy, offset 0 is used below,
    // so no iterator is formed beyond the end.
    const std::size_t n = offset < bytes_.size() ? std::min<std::size_t>(out.size(), bytes_.size() - offset) : 0;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(n ? offset : 0), n, out.begin());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), 0);
    return IoStatus::Ok;
  }
  IoStatus write(std::uint64_t, std::span<const std::uint8_t>) override { return IoStatus::Other; }
  IoStatus length(std::uint64_t& bytes) override {
    bytes = bytes_.size();
    return IoStatus::Ok;
  }
  IoStatus close() override { return IoStatus::Ok; }

 private:
  const std::vector<std::uint8_t>& bytes_;
};

// Reads in memory cannot fail.
struct NoFailures : FailureHandler {
  void handle(const Failure&) override {}
};

// A year of 0 or less gives an empty text, which the RIN list takes as no date to show.
std::string yearText(const PafDate& date) {
  const int year = decodePafDateFields(date).year;
  return year > 0 ? std::to_string(year) : "";
}

}  // namespace

// RINS.TXT: for each RIN its cross-reference, the name as the charts print
// it and the years of birth and death, as UTF-8 lines, so grep and any
// editor find a person by name.
std::string Importer::rinList(const PafFiles& files) const {
  // The list is read back from the built files and not from the GEDCOM text, so it shows each name
  // as it was stored: cut, respelled and with its characters changed.
  NoFailures ignored;
  RecordChannel individuals(std::make_unique<BytesRecordFile>(files.individuals), IndividualRecordLength, ignored);
  RecordChannel names(std::make_unique<BytesRecordFile>(files.names), NameRecordLength, ignored);
  std::string list = "  RIN  GEDCOM      NAME (BIRTH-DEATH)\n";
  list.reserve(personLinks_.size() * 48 + list.size());
  for (std::size_t i = 0; i < personLinks_.size(); ++i) {
    const int rin = static_cast<int>(i) + 1;
    const LoadedIndividual person = loadIndividual(individuals, names, rin);
    char number[16];
    std::snprintf(number, sizeof number, "%5d", rin);
    std::string xref = personLinks_[i].xref;
    // Padding to ten characters lines the names up under the heading. A longer cross-reference is
    // kept whole and pushes its name to the right.
    if (xref.size() < 10) xref.resize(10, ' ');
    list += number;
    list += "  ";
    list += xref;
    list += "  ";
    list += cp437ToUtf8(person.summary.fullName());
    const std::string born = yearText(person.record.birthDate), died = yearText(person.record.deathDate);
    if (!born.empty() && !died.empty()) list += "  (" + born + "-" + died + ")";
    else if (!born.empty()) list += "  (b. " + born + ")";
    else if (!died.empty()) list += "  (d. " + died + ")";
    list += '\n';
  }
  return list;
}

void Importer::reportAncestorLoopsAndRoles() {
  const int people = writer_.individualCount();
  auto xrefOf = [this](int rin) {
    const std::string& xref = personLinks_[static_cast<std::size_t>(rin - 1)].xref;
    return xref.empty() ? "RIN " + std::to_string(rin) : xref + " (RIN " + std::to_string(rin) + ")";
  };
  // Roles are checked only for a plain contradiction: a person with no sex given is not reported.
  // Nothing is changed here or below; the data set keeps the links as they are.
  for (int mrin = 1; mrin <= writer_.marriageCount(); ++mrin) {
    const MarriageRecord& m = writer_.marriage(mrin);
    const FamilyLinks& links = familyLinks_[static_cast<std::size_t>(mrin - 1)];
    if (m.husband != 0 && writer_.individual(m.husband).sex == 'F')
      reports_.add(links.husband.line, "HUSB " + xrefOf(m.husband) + " is a woman (SEX F): kept as the husband");
    if (m.wife != 0 && writer_.individual(m.wife).sex == 'M')
      reports_.add(links.wife.line, "WIFE " + xrefOf(m.wife) + " is a man (SEX M): kept as the wife");
  }
  // Gives one parent of a person, the husband of the parent family for 0 and the wife otherwise,
  // and 0 where there is none. Both the family and the parent are checked against their ranges
  // before they serve as numbers.
  const auto parentOf = [this, people](std::int64_t rin, int which) -> std::int64_t {
    const int mrin = writer_.individual(static_cast<int>(rin)).parentFamily;
    if (mrin <= 0 || mrin > writer_.marriageCount()) return 0;
    const MarriageRecord& m = writer_.marriage(mrin);
    const int parent = which == 0 ? m.husband : m.wife;
    return parent >= 1 && parent <= people ? parent : 0;
  };
  forEachAncestorLoop(people, parentOf, [&](std::int64_t rin) {
    const int mrin = writer_.individual(static_cast<int>(rin)).parentFamily;
    reports_.add(personLinks_[static_cast<std::size_t>(rin - 1)].line,
                 xrefOf(static_cast<int>(rin)) + " is among his or her own ancestors through the family " +
                     familyLinks_[static_cast<std::size_t>(mrin - 1)].xref + " (MRIN " + std::to_string(mrin) +
                     "): kept as it is; an export leaves that link to the parents out");
  });
}

}  // namespace

namespace {


// The flag does more than carry the reason: importReported() drops all reports when it is set, and
// runImport() words its message differently.
ImportedDataSet notGedcom(std::string why) {
  ImportedDataSet result;
  result.notGedcom = true;
  result.failure = std::move(why);
  return result;
}

ImportedDataSet importFrom(GedcomReader& reader, Reports& reports) {
  // What is not a GEDCOM file is refused before a line of it is read, so
  // its bytes make no reports.
  if (!reader.beginsWithHead()) return notGedcom("its first line is not 0 HEAD");
  Importer importer(reports);
  readRecords(
      reader, reports, [&importer](const GedcomRecord& r) { importer.individual(r); },
      [&importer](const GedcomRecord& r) { importer.family(r); }, "a data set holds individuals and families only");
  if (importer.individualsSeen() == 0) return notGedcom("it holds no individual (INDI)");
  return importer.finish();
}

}  // namespace

namespace {

// A file refused as no GEDCOM file leaves no reports: what its bytes would
// have made is of no use to anyone.
template <typename Input>
ImportedDataSet importReported(const Input& input, Reports& reports) {
  // The reader reports on the character set as soon as it is constructed, so it too is given this
  // private list. A file refused for too many individuals is still a GEDCOM file, and its reports
  // are passed on.
  Reports made;
  GedcomReader reader(input, made);
  ImportedDataSet result = importFrom(reader, made);
  if (!result.notGedcom) reports.append(std::move(made));
  return result;
}

}  // namespace

ImportedDataSet importGedcom(std::span<const std::uint8_t> bytes, Reports& reports) {
  return importReported(bytes, reports);
}

ImportedDataSet importGedcom(const GedcomSource& source, Reports& reports) { return importReported(source, reports); }

GedcomSource GedcomFileParts::source() {
  return [this](std::span<std::uint8_t> out) -> std::size_t {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), length_ - offset_));
    if (n == 0 || failed_) return 0;
    if (file_.read(offset_, out.first(n)) != IoStatus::Ok) {
      failed_ = true;
      reason_ = file_.failureReason();
      return 0;
    }
    offset_ += n;
    return n;
  };
}

std::string GedcomFileParts::problem(bool& refused) {
  refused = true;
  if (failed_) return "cannot be read to its end" + (reason_.empty() ? std::string() : ": " + reason_);
  std::uint64_t after = 0;
  if (file_.length(after) == IoStatus::Ok && after != length_) {
    if (after < length_)
      return "it shrank while it was read (from " + std::to_string(length_) + " to " + std::to_string(after) + " bytes)";
    refused = false;
    return "it grew while it was read: its first " + std::to_string(length_) + " bytes are taken";
  }
  refused = false;
  return {};
}

bool readWholeFile(FileSystem& files, const std::string& name, std::vector<std::uint8_t>& bytes, std::string* problem) {
  if (!files.exists(name)) return false;
  std::unique_ptr<RecordFile> file;
  if (files.openRecordFile(name, RecordAccess::ReadOnly, file) != IoStatus::Ok) return false;
  std::uint64_t length = 0;
  bool ok = file->length(length) == IoStatus::Ok;
  if (ok) {
    bytes.assign(static_cast<std::size_t>(length), 0);
    ok = file->read(0, bytes) == IoStatus::Ok;
  }
  // A read past the end gives zero bytes: a file that shrank meanwhile
  // would be taken with a tail of NULs. Its length after the read says so.
  std::uint64_t after = 0;
  if (ok && file->length(after) == IoStatus::Ok && after != length) {
    if (after < length) {
      ok = false;
      if (problem) *problem = "it shrank while it was read (from " + std::to_string(length) + " to " +
                              std::to_string(after) + " bytes)";
    } else if (problem) {
      *problem = "it grew while it was read: its first " + std::to_string(length) + " bytes are taken";
    }
  }
  file->close();
  return ok;
}

namespace {

// A view, not a copy: the vector must stay alive and unchanged while it is written.
std::string_view bytesOf(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Reads the GEDCOM file `name` a part at a time as the import goes. A file
// that cannot be read (to its end) leaves `unread` saying why, in the
// system's words: no such file, a directory, a FIFO, no permission.
ImportedDataSet parseGedcomFile(FileSystem& files, const std::string& name, Reports& reports, std::string& unread) {
  std::unique_ptr<RecordFile> input;
  std::uint64_t length = 0;
  if (files.openRecordFile(name, RecordAccess::ReadOnly, input) != IoStatus::Ok ||
      input->length(length) != IoStatus::Ok) {
    const std::string why = input ? input->failureReason() : files.failureReason();
    unread = printableText(name) + ": cannot be read" + (why.empty() ? "" : ": " + why);
    return {};
  }
  GedcomFileParts parts(*input, length);
  ImportedDataSet data = importGedcom(parts.source(), reports);
  bool refused = false;
  const std::string readProblem = parts.problem(refused);
  input->close();
  if (refused) unread = printableText(name) + ": " + readProblem;
  else if (!readProblem.empty()) reports.add(0, readProblem, Reports::Always);
  return data;
}


}  // namespace

int runImport(FileSystem& files, const std::string& gedcomFile, const std::string& directory, std::ostream& /*out*/,
              std::ostream& err) {
  const std::string prefix = "kinrow: ";
  const auto failed = [&](const std::string& why) {
    err << prefix << why << "; nothing was written\n";
    return 1;
  };
  // The directory is taken first, so a refusal costs no reading.
  StagedDataSet staged(files, directory);
  const Status prepared = staged.prepare();
  if (!staged.note().empty()) err << prefix << staged.note() << "\n";
  if (!prepared.ok()) return failed(prepared.reason());
  const std::string rinsFinal = fileInDirectory(directory, RinListFileName);

  // Parse, report, commit.
  Reports reports;
  std::string unread;
  const ImportedDataSet data = parseGedcomFile(files, gedcomFile, reports, unread);
  if (!unread.empty()) return failed(unread);
  if (data.notGedcom) return failed(printableText(gedcomFile) + " is not a GEDCOM file (" + data.failure + ")");
  std::string messages;
  for (const Report& r : reports.all()) {
    messages += printableText(gedcomFile);
    if (r.line > 0) messages += ":" + std::to_string(r.line);
    messages += ": " + r.text + '\n';
  }
  err << messages;
  if (!data.ok) return failed(data.failure);
  if (const Status committed = staged.commit({bytesOf(data.files.names), bytesOf(data.files.marriages), data.rinList,
                                              bytesOf(data.files.individuals)});
      !committed.ok())
    return failed(committed.reason());
  const ImportSummary& s = data.summary;
  // The names as given, shown as text (they may hold any byte).
  // The summary goes with the messages: standard output carries only data.
  std::ostream& summary = err;
  summary << "Imported " << s.individuals << " individuals, " << s.families << " families and " << s.pieces
      << " name and place pieces into " << printableText(directory) << " (RIN list in " << printableText(rinsFinal)
      << ")";
  if (s.charactersChanged > 0) summary << "; " << s.charactersChanged << " characters changed to fit code page 437";
  if (!reports.empty()) summary << "; " << reports.all().size() << " reports on standard error";
  summary << ".\n";
  if (!staged.removedIndex().empty())
    summary << "Removed " << printableText(staged.removedIndex()) << ": it was the index of the data that was in "
        << printableText(directory) << " before.\n";
  return 0;
}

}  // namespace kinrow::gedcom
