#include "family/read_gedcom.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "family/date_reading.h"
#include "family/text_pool.h"
#include "gedcom/ancestor_loops.h"
#include "text/trimmed.h"

namespace kinrow::family {

namespace {

using gedcom::GedcomLine;
using gedcom::GedcomReader;
using gedcom::GedcomRecord;
using gedcom::quotedText;
using gedcom::Reports;

// The words of a text joined by one blank: the text itself when it is so
// already, as nearly every text is, else the joined words in `scratch`.
std::string_view singleBlanks(std::string_view text, std::string& scratch) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  bool clean = text.empty() || (!blank(text.front()) && !blank(text.back()));
  for (std::size_t i = 0; clean && i < text.size(); ++i)
    if (blank(text[i]) && (text[i] != ' ' || blank(text[i + 1]))) clean = false;
  if (clean) return text;
  scratch.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && blank(text[i])) ++i;
    std::size_t j = i;
    while (j < text.size() && !blank(text[j])) ++j;
    if (j > i) {
      if (!scratch.empty()) scratch += ' ';
      scratch.append(text.substr(i, j - i));
    }
    i = j;
  }
  return scratch;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// A tag of at most four characters as one number, so the reader tells
// the tags of every line apart by comparing numbers; 0 for a longer tag.
constexpr std::uint32_t tagCode(std::string_view tag) {
  if (tag.empty() || tag.size() > 4) return 0;
  std::uint32_t code = 0;
  for (char c : tag) code = code << 8 | static_cast<unsigned char>(c);
  return code;
}

// The cross-references of a file, each given a number the first time it
// is met. Nearly every file numbers its records ("@I12@", "@F3@"): such a
// cross-reference is found by its number in an array of its prefix, in
// the order the file goes. Any other is found in a flat table of open
// addressing whose slots hold a part of the hash beside the number. The
// texts stay end to end in one string, so a look-up allocates nothing.
class XrefTable {
 public:
  // The number of a cross-reference, added when new; -1 for none (an empty
  // text, or GEDCOM 7's @VOID@).
  int id(std::string_view xref) {
    if (xref.empty() || xref == "@VOID@") return -1;
    std::int32_t* direct = numbered(xref);
    if (direct != nullptr) {
      if (*direct < 0) *direct = add(xref);
      return *direct;
    }
    return hashed(xref);
  }
  std::string_view text(int id) const {
    const auto i = static_cast<std::size_t>(id);
    return std::string_view(texts_).substr(starts_[i], starts_[i + 1] - starts_[i]);
  }
  PersonId& person(int id) { return person_[static_cast<std::size_t>(id)]; }
  FamilyId& family(int id) { return family_[static_cast<std::size_t>(id)]; }

 private:
  struct Numbered {
    std::string prefix;          // "@I"
    std::vector<std::int32_t> ids;  // by number; -1 for none yet
  };
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t id = 0;  // from 1; 0 for an empty slot
  };

  std::int32_t add(std::string_view xref) {
    const auto id = static_cast<std::int32_t>(person_.size());
    if (starts_.empty()) starts_.push_back(0);
    texts_.append(xref);
    starts_.push_back(static_cast<std::uint32_t>(texts_.size()));
    person_.push_back(NoPerson);
    family_.push_back(NoFamily);
    return id;
  }

  // The array entry of "@PREFIX123@", or null when the cross-reference is
  // not of that form (a leading zero, a number too large or too far
  // beyond those met).
  std::int32_t* numbered(std::string_view xref) {
    if (xref.size() < 3 || xref.front() != '@' || xref.back() != '@') return nullptr;
    std::size_t digits = xref.size() - 1;
    while (digits > 1 && xref[digits - 1] >= '0' && xref[digits - 1] <= '9') --digits;
    const std::size_t count = xref.size() - 1 - digits;
    if (count == 0 || count > 9 || (xref[digits] == '0' && count > 1)) return nullptr;
    std::size_t number = 0;
    for (std::size_t i = digits; i + 1 < xref.size(); ++i) number = number * 10 + static_cast<std::size_t>(xref[i] - '0');
    const std::string_view prefix = xref.substr(0, digits);
    if (last_ >= prefixes_.size() || prefixes_[last_].prefix != prefix) {
      last_ = 0;
      while (last_ < prefixes_.size() && prefixes_[last_].prefix != prefix) ++last_;
      if (last_ == prefixes_.size()) {
        if (prefixes_.size() >= 64) return nullptr;
        prefixes_.push_back(Numbered{std::string(prefix), {}});
      }
    }
    std::vector<std::int32_t>& ids = prefixes_[last_].ids;
    if (number >= ids.size()) {
      // Numbers far beyond those met are looked up by hash, so a file of
      // a few records numbered in millions makes no array of millions.
      if (number > 2 * ids.size() + 4096) return nullptr;
      ids.resize(std::max(number + 1, ids.size() + ids.size() / 2), -1);
    }
    return &ids[number];
  }

  int hashed(std::string_view xref) {
    if (slots_.empty()) slots_.assign(1024, Slot{});
    const std::size_t hash = std::hash<std::string_view>{}(xref);
    const auto small = static_cast<std::uint32_t>(hash);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.id == 0) break;
      if (slot.hash == small && text(static_cast<int>(slot.id - 1)) == xref) return static_cast<int>(slot.id - 1);
    }
    const std::int32_t id = add(xref);
    slots_[at] = Slot{small, static_cast<std::uint32_t>(id) + 1};
    if (++hashedCount_ * 2 > slots_.size()) rehash(slots_.size() * 2);
    return id;
  }
  void rehash(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    const std::size_t mask = size - 1;
    for (const Slot& slot : old) {
      if (slot.id == 0) continue;
      const std::size_t hash = std::hash<std::string_view>{}(text(static_cast<int>(slot.id - 1)));
      std::size_t at = hash & mask;
      while (slots_[at].id != 0) at = (at + 1) & mask;
      slots_[at] = Slot{static_cast<std::uint32_t>(hash), slot.id};
    }
  }

  std::vector<Numbered> prefixes_;
  std::size_t last_ = 0;  // the prefix met last
  std::vector<Slot> slots_;
  std::size_t hashedCount_ = 0;
  std::string texts_;
  std::vector<std::uint32_t> starts_;  // where each text begins in texts_, and where the last ends
  std::vector<PersonId> person_;
  std::vector<FamilyId> family_;
};

// A reference as written, to be made a link when every record is read.
// Twelve bytes: a file's references are many.
struct Reference {
  Reference() = default;
  Reference(std::int32_t owner, std::int32_t id, int line)
      : owner(owner), id(id), lineBits(static_cast<std::uint32_t>(std::min(std::max(line, 0), MaxLine))) {}
  static constexpr int MaxLine = (1 << 28) - 1;  // a line beyond is reported as this one

  std::int32_t owner = 0;  // the person or family whose line it is
  std::int32_t id = -1;    // in the cross-reference table
  std::uint32_t lineBits : 28 = 0;
  std::uint32_t relationBits : 3 = 0;
  std::uint32_t relationGiven : 1 = 0;

  int line() const { return static_cast<int>(lineBits); }
  ChildRelation relation() const {
    return relationGiven ? static_cast<ChildRelation>(relationBits) : ChildRelation::Unspecified;
  }
  void setRelation(ChildRelation r) {
    relationBits = static_cast<std::uint32_t>(r) & 7u;
    relationGiven = 1;
  }
};
static_assert(sizeof(Reference) == 12);

struct PartnerReferences {
  Reference husband, wife;
};

enum class Owner { Person, Family };

// The events of GEDCOM 5.5.1 and 7, a person's and a family's, that the
// model keeps; a kind of its own for the common ones.
struct EventTag {
  std::string_view tag;
  EventKind kind;
  std::uint32_t code = tagCode(tag);
};
constexpr std::array<EventTag, 27> PersonEventTags = {{
    {"BIRT", EventKind::Birth}, {"CHR", EventKind::Christening}, {"BAPM", EventKind::Baptism},
    {"DEAT", EventKind::Death}, {"BURI", EventKind::Burial},     {"ADOP", EventKind::Other},
    {"BARM", EventKind::Other}, {"BASM", EventKind::Other},      {"BLES", EventKind::Other},
    {"CHRA", EventKind::Other}, {"CONF", EventKind::Other},      {"CREM", EventKind::Other},
    {"FCOM", EventKind::Other}, {"ORDN", EventKind::Other},      {"NATU", EventKind::Other},
    {"EMIG", EventKind::Other}, {"IMMI", EventKind::Other},      {"CENS", EventKind::Other},
    {"PROB", EventKind::Other}, {"WILL", EventKind::Other},      {"GRAD", EventKind::Other},
    {"RETI", EventKind::Other}, {"EVEN", EventKind::Other},      {"RESI", EventKind::Other},
    {"BAPL", EventKind::Other}, {"CONL", EventKind::Other},      {"ENDL", EventKind::Other},
}};
constexpr std::array<EventTag, 14> FamilyEventTags = {{
    {"MARR", EventKind::Marriage}, {"DIV", EventKind::Divorce}, {"ANUL", EventKind::Other},
    {"CENS", EventKind::Other},    {"DIVF", EventKind::Other},  {"ENGA", EventKind::Other},
    {"MARB", EventKind::Other},    {"MARC", EventKind::Other},  {"MARL", EventKind::Other},
    {"MARS", EventKind::Other},    {"EVEN", EventKind::Other},  {"RESI", EventKind::Other},
    {"SLGS", EventKind::Other},    {"NCHI", EventKind::Other},
}};

template <std::size_t N>
const EventTag* eventTag(const std::array<EventTag, N>& tags, std::uint32_t code) {
  if (code == 0) return nullptr;
  for (const EventTag& e : tags)
    if (e.code == code) return &e;
  return nullptr;
}

// PEDI's value (5.5.1 writes it in lower case, 7 in capitals); _FREL and
// _MREL of other programs say "Natural" for birth.
ChildRelation relationOf(std::string_view value) {
  value = trimmed(value);
  if (value.empty()) return ChildRelation::Unspecified;
  if (equalsIgnoringCase(value, "BIRTH") || equalsIgnoringCase(value, "NATURAL")) return ChildRelation::Birth;
  if (equalsIgnoringCase(value, "ADOPTED")) return ChildRelation::Adopted;
  if (equalsIgnoringCase(value, "FOSTER")) return ChildRelation::Foster;
  if (equalsIgnoringCase(value, "SEALING")) return ChildRelation::Sealing;
  return ChildRelation::Other;
}


// The end of the lines under line `at` (its substructure).
std::size_t endOf(const GedcomRecord& record, std::size_t at) {
  const int level = record.lines[at].level;
  std::size_t end = at + 1;
  while (end < record.lines.size() && record.lines[end].level > level) ++end;
  return end;
}

class Reader {
 public:
  explicit Reader(Reports& reports) : reports_(reports) {}

  void person(const GedcomRecord& record);
  void family(const GedcomRecord& record);
  FamilyTree finish();
  int people() const { return static_cast<int>(tree_.people.size()); }

 private:
  void name(const GedcomRecord& record, std::size_t at, std::size_t end, Person& p);
  void event(const GedcomRecord& record, std::size_t at, std::size_t end, EventKind kind, Event& e);
  PersonId personOf(const Reference& r, std::string_view role);
  FamilyId familyOf(const Reference& r, std::string_view role);
  // Every reference made the person or family it names (its `id` then
  // holds it, -1 for none); then the table of cross-references goes.
  void resolve();
  void linkChildren();
  void linkSpouses();
  void chooseBirthFamilies();
  void reportRolesAndLoops();
  std::string who(PersonId id) const {
    const Person& p = tree_.person(id);
    return p.xref.empty() ? "RIN " + std::to_string(p.rin) : p.xref + " (RIN " + std::to_string(p.rin) + ")";
  }

  Reports& reports_;
  FamilyTree tree_;
  XrefTable xrefs_;
  // Each kind of text in a pool of its own, so the small ones stay in the
  // processor's caches: names, places, dates as written, the rest (tags,
  // types and phrases).
  TextPool names_, places_, dates_, pool_;
  std::vector<int> personLines_;        // the INDI line of each person
  std::vector<Reference> childOf_;      // FAMC, by person in file order
  std::vector<Reference> spouseIn_;     // FAMS
  std::vector<PartnerReferences> partners_;  // by family
  std::vector<Reference> children_;     // CHIL, by family in file order
  std::string problem_;                 // of the last date read
};

void Reader::person(const GedcomRecord& record) {
  const GedcomLine& head = record.lines[0];
  const auto id = static_cast<PersonId>(tree_.people.size());
  Person& p = tree_.people.emplace_back();
  p.rin = id + 1;
  p.xref = head.xref;
  personLines_.push_back(head.lineNumber);
  if (const int x = xrefs_.id(head.xref); x >= 0) {
    if (xrefs_.person(x) != NoPerson)
      reports_.add(head.lineNumber, "a second INDI " + head.xref + ": references to it go to the first; this one is RIN " +
                                        std::to_string(p.rin));
    else
      xrefs_.person(x) = id;
  }
  // Counted first, so each vector is made once at its size.
  std::size_t names = 0, events = 0;
  for (std::size_t i = 1; i < record.lines.size(); ++i) {
    const GedcomLine& line = record.lines[i];
    if (line.level != 1) continue;
    const std::uint32_t code = tagCode(line.tag);
    if (code == tagCode("NAME")) ++names;
    else if (eventTag(PersonEventTags, code)) ++events;
  }
  p.names.reserve(names);
  p.events.reserve(events);
  bool sexed = false;
  for (std::size_t i = 1; i < record.lines.size();) {
    const GedcomLine& line = record.lines[i];
    const std::size_t end = endOf(record, i);
    const std::uint32_t code = tagCode(line.tag);
    if (code == tagCode("NAME")) {
      name(record, i, end, p);
    } else if (code == tagCode("SEX")) {
      if (!sexed) {
        sexed = true;
        const std::string_view v = trimmed(line.value);
        p.sex = v == "M" || v == "m" ? Sex::Male : v == "F" || v == "f" ? Sex::Female : Sex::Unknown;
      }
    } else if (code == tagCode("FAMC") || code == tagCode("FAMS")) {
      Reference r(id, xrefs_.id(trimmed(line.value)), line.lineNumber);
      if (code == tagCode("FAMC")) {
        for (std::size_t j = i + 1; j < end; ++j)
          if (record.lines[j].level == 2 && tagCode(record.lines[j].tag) == tagCode("PEDI")) {
            r.setRelation(relationOf(record.lines[j].value));
            break;
          }
        childOf_.push_back(r);
      } else {
        spouseIn_.push_back(r);
      }
    } else if (const EventTag* e = eventTag(PersonEventTags, code)) {
      event(record, i, end, e->kind, p.events.emplace_back());
    }
    i = end;
  }
}

void Reader::name(const GedcomRecord& record, std::size_t at, std::size_t end, Person& p) {
  const GedcomLine& line = record.lines[at];
  const std::string_view value = line.value;
  const gedcom::NameValue parts = gedcom::splitNameValue(value, line.lineNumber, reports_);
  std::string_view given = parts.given;
  const std::string_view surname = parts.surname, suffix = parts.suffix;
  Name& n = p.names.emplace_back();
  std::string_view givn, surn, spfx, npfx, nsfx, nick;
  for (std::size_t j = at + 1; j < end; ++j) {
    const GedcomLine& piece = record.lines[j];
    if (piece.level != 2) continue;
    switch (tagCode(piece.tag)) {
      case tagCode("GIVN"): givn = piece.value; break;
      case tagCode("SURN"): surn = piece.value; break;
      case tagCode("SPFX"): spfx = piece.value; break;
      case tagCode("NPFX"): npfx = piece.value; break;
      case tagCode("NSFX"): nsfx = piece.value; break;
      case tagCode("NICK"): nick = piece.value; break;
      default: break;
    }
  }
  std::string scratch;
  n.prefix = names_.text(singleBlanks(npfx, scratch));
  given = trimmed(given);
  // "Dr John /Smith/" with NPFX Dr: the prefix is no given name.
  if (!n.prefix.empty() && given.starts_with(n.prefix.view()) &&
      (given.size() == n.prefix.size() || given[n.prefix.size()] == ' '))
    given = trimmed(given.substr(n.prefix.size()));
  n.given = names_.text(singleBlanks(given, scratch));
  if (n.given.empty() && !givn.empty()) {
    // GIVN may list the names with commas.
    std::string names(givn);
    std::replace(names.begin(), names.end(), ',', ' ');
    n.given = names_.text(singleBlanks(names, scratch));
  }
  n.surname = names_.text(singleBlanks(surname, scratch));
  if (n.surname.empty() && !surn.empty()) {
    const std::string prefix(singleBlanks(spfx, scratch));
    const std::string_view last = singleBlanks(surn, scratch);
    n.surname = names_.text(prefix.empty() ? std::string(last) : prefix + " " + std::string(last));
  }
  n.suffix = names_.text(singleBlanks(suffix, scratch));
  if (n.suffix.empty()) n.suffix = names_.text(singleBlanks(nsfx, scratch));
  n.nickname = names_.text(singleBlanks(nick, scratch));
}

void Reader::event(const GedcomRecord& record, std::size_t at, std::size_t end, EventKind kind, Event& e) {
  e.kind = kind;
  e.tag = pool_.text(record.lines[at].tag);
  for (std::size_t j = at + 1; j < end; ++j) {
    const GedcomLine& line = record.lines[j];
    if (line.level != record.lines[at].level + 1) continue;
    const std::uint32_t code = tagCode(line.tag);
    if (code == tagCode("DATE")) {
      if (e.date.known()) continue;
      e.date = readDate(line.value, problem_, &dates_);
      if (!problem_.empty()) reports_.add(line.lineNumber, problem_);
      // GEDCOM 7 puts the phrase of a date on a line of its own.
      const std::size_t dateEnd = endOf(record, j);
      for (std::size_t k = j + 1; k < dateEnd; ++k) {
        const GedcomLine& sub = record.lines[k];
        if (sub.level != line.level + 1 || sub.tag != "PHRASE") continue;
        const std::string_view phrase = trimmed(sub.value);
        if (phrase.empty()) break;
        e.date.phrase = pool_.text(phrase);
        if (!e.date.known()) {
          e.date.kind = Date::Kind::Phrase;
        } else if (e.date.kind == Date::Kind::Exact) {
          e.date.kind = Date::Kind::Interpreted;
        }
        break;
      }
    } else if (code == tagCode("PLAC")) {
      if (e.place.known()) continue;
      e.place.text = places_.text(trimmed(line.value));
    } else if (code == tagCode("TYPE")) {
      if (e.type.empty()) e.type = pool_.text(trimmed(line.value));
    }
  }
}

void Reader::family(const GedcomRecord& record) {
  const GedcomLine& head = record.lines[0];
  const auto id = static_cast<FamilyId>(tree_.families.size());
  Family& f = tree_.families.emplace_back();
  f.number = id + 1;
  f.xref = head.xref;
  if (const int x = xrefs_.id(head.xref); x >= 0) {
    if (xrefs_.family(x) != NoFamily)
      reports_.add(head.lineNumber, "a second FAM " + head.xref + ": references to it go to the first; this one is number " +
                                        std::to_string(f.number));
    else
      xrefs_.family(x) = id;
  }
  PartnerReferences& partners = partners_.emplace_back();
  std::size_t events = 0;
  for (std::size_t i = 1; i < record.lines.size(); ++i)
    if (record.lines[i].level == 1 && eventTag(FamilyEventTags, tagCode(record.lines[i].tag))) ++events;
  f.events.reserve(events);
  for (std::size_t i = 1; i < record.lines.size();) {
    const GedcomLine& line = record.lines[i];
    const std::size_t end = endOf(record, i);
    const std::uint32_t code = tagCode(line.tag);
    if (code == tagCode("HUSB") || code == tagCode("WIFE")) {
      Reference& slot = code == tagCode("HUSB") ? partners.husband : partners.wife;
      if (slot.line() != 0) reports_.add(line.lineNumber, "a further " + line.tag + " " + quotedText(trimmed(line.value)) +
                                                            " left out (the first is kept)");
      else slot = Reference(id, xrefs_.id(trimmed(line.value)), line.lineNumber);
    } else if (code == tagCode("CHIL")) {
      Reference r(id, xrefs_.id(trimmed(line.value)), line.lineNumber);
      // Other programs say how a child belongs to each partner (_FREL,
      // _MREL); PEDI of the child's FAMC, where given, goes before it.
      for (std::size_t j = i + 1; j < end; ++j) {
        const GedcomLine& sub = record.lines[j];
        if (sub.level == 2 && (sub.tag == "_FREL" || sub.tag == "_MREL" || sub.tag == "PEDI")) {
          r.setRelation(relationOf(sub.value));
          break;
        }
      }
      children_.push_back(r);
    } else if (const EventTag* e = eventTag(FamilyEventTags, code)) {
      event(record, i, end, e->kind, f.events.emplace_back());
    }
    i = end;
  }
}

PersonId Reader::personOf(const Reference& r, std::string_view role) {
  if (r.id < 0) return NoPerson;
  const PersonId p = xrefs_.person(r.id);
  if (p == NoPerson)
    reports_.add(r.line(), std::string(role) + " " + std::string(xrefs_.text(r.id)) + " names no individual of the file: left out");
  return p;
}

FamilyId Reader::familyOf(const Reference& r, std::string_view role) {
  if (r.id < 0) return NoFamily;
  const FamilyId f = xrefs_.family(r.id);
  if (f == NoFamily)
    reports_.add(r.line(), std::string(role) + " " + std::string(xrefs_.text(r.id)) + " names no family of the file: left out");
  return f;
}

void Reader::linkChildren() {
  auto addParentFamily = [this](PersonId child, FamilyId f) {
    std::vector<FamilyId>& list = tree_.people[static_cast<std::size_t>(child)].parentFamilies;
    if (std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
  };
  // The families' own lists first, in their order.
  for (const Reference& r : children_) {
    const PersonId child = r.id;
    if (child == NoPerson) continue;
    Family& f = tree_.families[static_cast<std::size_t>(r.owner)];
    if (std::any_of(f.children.begin(), f.children.end(), [child](const Child& c) { return c.person == child; })) {
      reports_.add(r.line(), "a further CHIL " + tree_.person(child).xref + " in one family left out (the first is kept)");
      continue;
    }
    f.children.push_back(Child{child, r.relation()});
  }
  // Then each person's FAMC: its PEDI says how the child belongs, and a
  // family that does not list the child gains it at its end.
  for (const Reference& r : childOf_) {
    const FamilyId f = r.id;
    if (f == NoFamily) continue;
    Family& fam = tree_.families[static_cast<std::size_t>(f)];
    auto it = std::find_if(fam.children.begin(), fam.children.end(), [&r](const Child& c) { return c.person == r.owner; });
    if (it == fam.children.end()) fam.children.push_back(Child{r.owner, r.relation()});
    else if (r.relationGiven) it->relation = r.relation();
    addParentFamily(r.owner, f);
  }
  // A family that lists a child whose record has no FAMC for it is a
  // parent family all the same, after those the record names.
  for (std::size_t f = 0; f < tree_.families.size(); ++f)
    for (const Child& c : tree_.families[f].children) addParentFamily(c.person, static_cast<FamilyId>(f));
}

void Reader::resolve() {
  for (PartnerReferences& p : partners_) {
    p.husband.id = personOf(p.husband, "HUSB");
    p.wife.id = personOf(p.wife, "WIFE");
  }
  for (Reference& r : spouseIn_) r.id = familyOf(r, "FAMS");
  for (Reference& r : children_) r.id = personOf(r, "CHIL");
  for (Reference& r : childOf_) r.id = familyOf(r, "FAMC");
  xrefs_ = XrefTable();
  names_ = TextPool();
  places_ = TextPool();
  dates_ = TextPool();
  pool_ = TextPool();
}

void Reader::linkSpouses() {
  for (std::size_t f = 0; f < tree_.families.size(); ++f) {
    Family& fam = tree_.families[f];
    fam.partner1 = partners_[f].husband.id;
    fam.partner2 = partners_[f].wife.id;
  }
  for (const Reference& r : spouseIn_) {
    const FamilyId f = r.id;
    if (f == NoFamily) continue;
    if (!tree_.family(f).hasPartner(r.owner)) {
      reports_.add(r.line(), "FAMS " + tree_.family(f).xref +
                               ": that family does not name this individual as husband or wife; left out");
      continue;
    }
    std::vector<FamilyId>& list = tree_.people[static_cast<std::size_t>(r.owner)].spouseFamilies;
    if (std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
  }
  // A family that names a partner whose record has no FAMS for it, after
  // those the record names, in the file's order.
  for (std::size_t f = 0; f < tree_.families.size(); ++f) {
    for (PersonId partner : {tree_.families[f].partner1, tree_.families[f].partner2}) {
      if (partner == NoPerson) continue;
      std::vector<FamilyId>& list = tree_.people[static_cast<std::size_t>(partner)].spouseFamilies;
      if (std::find(list.begin(), list.end(), static_cast<FamilyId>(f)) == list.end())
        list.push_back(static_cast<FamilyId>(f));
    }
  }
}

void Reader::chooseBirthFamilies() {
  // Birth before a family without PEDI before the others; within a kind
  // the first with both partners, else the first.
  auto rank = [](ChildRelation r) { return r == ChildRelation::Birth ? 0 : r == ChildRelation::Unspecified ? 1 : 2; };
  for (std::size_t i = 0; i < tree_.people.size(); ++i) {
    Person& p = tree_.people[i];
    int best = 6;  // rank * 2, plus 1 without both partners
    for (FamilyId f : p.parentFamilies) {
      const Family& fam = tree_.family(f);
      const std::optional<ChildRelation> relation = tree_.childRelation(f, static_cast<PersonId>(i));
      const int score = rank(relation.value_or(ChildRelation::Unspecified)) * 2 +
                        (fam.partner1 != NoPerson && fam.partner2 != NoPerson ? 0 : 1);
      if (score < best) {
        best = score;
        p.birthFamily = f;
      }
    }
  }
}

void Reader::reportRolesAndLoops() {
  for (std::size_t f = 0; f < tree_.families.size(); ++f) {
    const Family& fam = tree_.families[f];
    if (fam.partner1 != NoPerson && tree_.person(fam.partner1).sex == Sex::Female)
      reports_.add(partners_[f].husband.line(),
                   "HUSB " + who(fam.partner1) + " is a woman (SEX F): kept as the first partner, whom charts show as the father");
    if (fam.partner2 != NoPerson && tree_.person(fam.partner2).sex == Sex::Male)
      reports_.add(partners_[f].wife.line(),
                   "WIFE " + who(fam.partner2) + " is a man (SEX M): kept as the second partner, whom charts show as the mother");
  }
  const auto parentOf = [this](std::int64_t rin, int which) -> std::int64_t {
    const PersonId parent = which == 0 ? tree_.father(static_cast<PersonId>(rin - 1)) : tree_.mother(static_cast<PersonId>(rin - 1));
    return parent == NoPerson ? 0 : parent + 1;
  };
  gedcom::forEachAncestorLoop(tree_.size(), parentOf, [&](std::int64_t rin) {
    const auto id = static_cast<PersonId>(rin - 1);
    const Family& fam = tree_.family(tree_.person(id).birthFamily);
    reports_.add(personLines_[static_cast<std::size_t>(id)],
                 who(id) + " is among his or her own ancestors through the family " +
                     (fam.xref.empty() ? "number " + std::to_string(fam.number) : fam.xref) +
                     ": kept as it is");
  });
}

FamilyTree Reader::finish() {
  resolve();
  linkSpouses();
  linkChildren();
  chooseBirthFamilies();
  reportRolesAndLoops();
  tree_.indexCrossReferences();
  return std::move(tree_);
}

GedcomReading notGedcom(std::string why) {
  GedcomReading result;
  result.notGedcom = true;
  result.failure = std::move(why);
  return result;
}

// The records of the file, read into `model`; false with `refused` filled
// in when the file is no GEDCOM file.
bool readRecords(GedcomReader& reader, Reports& reports, Reader& model, GedcomReading& refused) {
  // What is not a GEDCOM file is refused before a line of it is read, so
  // its bytes make no reports.
  if (!reader.beginsWithHead()) {
    refused = notGedcom("its first line is not 0 HEAD");
    refused.headMissing = true;
    return false;
  }
  gedcom::readRecords(
      reader, reports, [&model](const GedcomRecord& r) { model.person(r); },
      [&model](const GedcomRecord& r) { model.family(r); }, "only individuals and families are read");
  if (model.people() == 0) {
    refused = notGedcom("it holds no individual (INDI)");
    return false;
  }
  return true;
}

template <typename Input>
GedcomReading readReported(const Input& input, Reports& reports) {
  Reports made;
  GedcomReading result;
  Reader model(made);
  bool read = false;
  {
    // The line reader and its buffers go before the links are made.
    GedcomReader reader(input, made);
    read = readRecords(reader, made, model, result);
  }
  if (read) result.tree = model.finish();
  if (!result.notGedcom) reports.append(std::move(made));
  return result;
}

}  // namespace

GedcomReading readGedcom(std::span<const std::uint8_t> bytes, Reports& reports) { return readReported(bytes, reports); }

GedcomReading readGedcom(const gedcom::GedcomSource& source, Reports& reports) { return readReported(source, reports); }

}  // namespace kinrow::family
