#include "family/read_paf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "family/text_pool.h"
#include "text/cp437_text.h"
#include "paf/data_set_writer.h"
#include "paf/records.h"
#include "text/name_text.h"
#include "text/number_text.h"

namespace kinrow::family {

namespace {

// The whole of a file's records 0 to count - 1, read at once.
std::vector<std::uint8_t> wholeFile(RecordChannel& channel, std::size_t records, Loc at) {
  std::vector<std::uint8_t> bytes(records * channel.recordLength());
  if (!bytes.empty()) channel.read(0, bytes, at);
  return bytes;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first);
}

// NAME2.DAT's pieces as UTF-8, each decoded once: what the loader reads
// of a piece (nothing for piece 0, a piece past the end, all zeros or a
// positive number; else the text without its padding), leading blanks
// dropped too.
class Pieces {
 public:
  Pieces(RecordChannel& names, Loc at) {
    const std::uint64_t records = names.recordCount(at);
    bytes_ = wholeFile(names, static_cast<std::size_t>(std::min<std::uint64_t>(records, MaxPieceNumber + 2)), at);
    count_ = bytes_.size() / NameRecordLength;
    texts_.resize(count_);
    decoded_.assign(count_, false);
  }

  const Text& text(int number) {
    if (number <= 0 || static_cast<std::size_t>(number) >= count_) return empty_;
    const auto n = static_cast<std::size_t>(number);
    if (!decoded_[n]) {
      decoded_[n] = true;
      const std::string_view stored(reinterpret_cast<const char*>(bytes_.data()) + n * NameRecordLength + 2,
                                    PieceTextLength);
      if (std::any_of(stored.begin(), stored.end(), [](char c) { return c != '\0'; }) && !isPositiveNumber(stored))
        texts_[n] = Text(cp437ToUtf8(trimmed(stored.substr(0, trimmedPieceLength(stored)))));
    }
    return texts_[n];
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t count_ = 0;
  std::vector<Text> texts_;  // shared by every name of the piece
  std::vector<bool> decoded_;
  Text empty_;
};

Date dateOf(const PafDate& packed) {
  const PafDateFields f = decodePafDateFields(packed);
  Date date;
  if (f.year == 0) return date;
  switch (f.qualifier) {
    case Qualifier::Before: date.kind = Date::Kind::Before; break;
    case Qualifier::About: date.kind = Date::Kind::About; break;
    case Qualifier::Exact: date.kind = Date::Kind::Exact; break;
    case Qualifier::After: date.kind = Date::Kind::After; break;
  }
  date.first.year = f.year;
  // A month past 12 is damage; the date keeps its other parts, as the
  // charts print it.
  date.first.month = f.month <= 12 ? f.month : 0;
  date.first.day = date.first.month != 0 ? f.day : 0;
  date.first.dualYear = f.secondYearOffset != 0 ? f.year + f.secondYearOffset : 0;
  return date;
}

// The levels of a place joined with ", ", empty levels left out; one text
// for every event of the place.
Place placeOf(Pieces& pieces, TextPool& pool, std::string& joined, const PlaceRefs& refs) {
  joined.clear();
  for (int ref : refs) {
    const Text& level = pieces.text(ref);
    if (level.empty()) continue;
    if (!joined.empty()) joined += ", ";
    joined += level;
  }
  Place place;
  place.text = pool.text(joined);
  return place;
}

void addEvent(std::vector<Event>& events, EventKind kind, const Text& tag, const PafDate& date, Place place) {
  Event e;
  e.date = dateOf(date);
  if (!e.date.known() && !place.known()) return;
  e.kind = kind;
  e.tag = tag;
  e.place = std::move(place);
  events.push_back(std::move(e));
}

// The given names of the pieces, one text for every person who has them.
Text joinedGiven(Pieces& pieces, TextPool& pool, std::string& joined, const IndividualRecord& r) {
  const Text* only = nullptr;
  joined.clear();
  for (int piece : {r.givenPiece1, r.givenPiece2, r.givenPiece3}) {
    const Text& text = pieces.text(piece);
    if (text.empty()) continue;
    only = joined.empty() ? &text : nullptr;
    if (!joined.empty()) joined += ' ';
    joined += text;
  }
  if (only != nullptr) return *only;
  return pool.text(joined);
}

}  // namespace

std::vector<std::string> crossReferencesOfRinList(std::string_view list, int people) {
  std::vector<std::string> xrefs(static_cast<std::size_t>(std::max(people, 0)));
  std::size_t at = 0;
  while (at < list.size()) {
    std::size_t end = list.find('\n', at);
    if (end == std::string_view::npos) end = list.size();
    std::string_view line = list.substr(at, end - at);
    at = end + 1;
    // "  RIN  @I12@       NAME (BIRTH-DEATH)"
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos || line[i] < '0' || line[i] > '9') continue;
    long rin = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && rin < 1000000) rin = rin * 10 + (line[i++] - '0');
    i = line.find_first_not_of(' ', i);
    if (i == std::string_view::npos || line[i] != '@' || rin < 1 || rin > people) continue;
    const std::size_t close = line.find('@', i + 1);
    if (close == std::string_view::npos) continue;
    xrefs[static_cast<std::size_t>(rin - 1)].assign(line.substr(i, close - i + 1));
  }
  return xrefs;
}

FamilyTree readPaf(RecordChannel& individuals, RecordChannel& marriages, RecordChannel& names, int highestRin,
                   std::string_view rinList) {
  FamilyTree tree;
  const int people = std::max(highestRin, 0);
  Pieces pieces(names, Loc::SelectScanIndividual);
  const std::uint64_t marriageRecords = marriages.recordCount(Loc::SelectIndividualsLength);
  const int families = static_cast<int>(std::min<std::uint64_t>(marriageRecords > 0 ? marriageRecords - 1 : 0, MaxMrin));
  // INDIV2.DAT is read a block of records at a time: the file layer may
  // hold the whole file already.
  constexpr int BlockRecords = 1024;
  std::vector<std::uint8_t> personBytes(static_cast<std::size_t>(BlockRecords) * IndividualRecordLength);
  int blockStart = 0, blockEnd = 0;  // the RINs the block holds, [start, end)
  const std::vector<std::uint8_t> familyBytes =
      wholeFile(marriages, static_cast<std::size_t>(families) + 1, Loc::SelectScanIndividual);
  std::vector<std::string> xrefs;
  if (!rinList.empty()) xrefs = crossReferencesOfRinList(rinList, people);
  TextPool pool;
  std::string joined;
  const Text birth("BIRT"), christening("CHR"), death("DEAT"), burial("BURI"), marriage("MARR");

  tree.families.resize(static_cast<std::size_t>(families));
  for (int mrin = 1; mrin <= families; ++mrin) {
    const MarriageRecord m = decodeMarriageRecord(
        std::span<const std::uint8_t, MarriageRecordLength>(familyBytes.data() + mrin * MarriageRecordLength, MarriageRecordLength));
    Family& f = tree.families[static_cast<std::size_t>(mrin - 1)];
    f.number = mrin;
    f.partner1 = m.husband >= 1 && m.husband <= people ? m.husband - 1 : NoPerson;
    f.partner2 = m.wife >= 1 && m.wife <= people ? m.wife - 1 : NoPerson;
    addEvent(f.events, EventKind::Marriage, marriage, m.marriageDate, placeOf(pieces, pool, joined, m.marriagePlace));
  }

  tree.people.resize(static_cast<std::size_t>(people));
  std::vector<int> spouseFamilyOf(static_cast<std::size_t>(people), 0);
  for (int rin = 1; rin <= people; ++rin) {
    if (rin >= blockEnd) {
      blockStart = rin;
      blockEnd = std::min(rin + BlockRecords, people + 1);
      individuals.read(rin, std::span(personBytes.data(), static_cast<std::size_t>(blockEnd - blockStart) * IndividualRecordLength),
                       Loc::SelectScanIndividual);
    }
    const IndividualRecord r = decodeIndividualRecord(std::span<const std::uint8_t, IndividualRecordLength>(
        personBytes.data() + static_cast<std::size_t>(rin - blockStart) * IndividualRecordLength, IndividualRecordLength));
    const auto id = static_cast<PersonId>(rin - 1);
    Person& p = tree.people[static_cast<std::size_t>(id)];
    p.rin = rin;
    if (!xrefs.empty()) p.xref = std::move(xrefs[static_cast<std::size_t>(id)]);
    const Text& surname = pieces.text(r.surnamePiece);
    Text given = joinedGiven(pieces, pool, joined, r);
    if (!surname.empty() || !given.empty()) {
      Name& n = p.names.emplace_back();
      // A data set writes an unknown surname as "UNKNOWN".
      if (!surname.starts_with("UNKNOWN")) n.surname = surname;
      n.given = std::move(given);
    }
    p.sex = r.sex == 'M' || r.sex == 'm' ? Sex::Male : r.sex == 'F' || r.sex == 'f' ? Sex::Female : Sex::Unknown;
    // The events are made in place first, so the person's list is made once at its size.
    std::array<Event, 4> made;
    std::size_t count = 0;
    const auto add = [&](EventKind kind, const Text& tag, const PafDate& date, const PlaceRefs& refs) {
      Event& e = made[count];
      e.date = dateOf(date);
      e.place = placeOf(pieces, pool, joined, refs);
      if (!e.date.known() && !e.place.known()) return;
      e.kind = kind;
      e.tag = tag;
      ++count;
    };
    add(EventKind::Birth, birth, r.birthDate, r.birthPlace);
    add(EventKind::Christening, christening, r.christeningDate, r.christeningPlace);
    add(EventKind::Death, death, r.deathDate, r.deathPlace);
    add(EventKind::Burial, burial, r.burialDate, r.burialPlace);
    p.events.reserve(count);
    for (std::size_t k = 0; k < count; ++k) p.events.push_back(std::move(made[k]));
    if (r.parentFamily >= 1 && r.parentFamily <= families) {
      const FamilyId f = r.parentFamily - 1;
      p.parentFamilies.push_back(f);
      p.birthFamily = f;
      tree.families[static_cast<std::size_t>(f)].children.push_back(Child{id, ChildRelation::Unspecified});
    }
    spouseFamilyOf[static_cast<std::size_t>(id)] = r.spouseFamily;
  }

  // Every marriage of a person, in one pass over the families; the one the
  // person's record names goes first.
  for (std::size_t f = 0; f < tree.families.size(); ++f) {
    const Family& fam = tree.families[f];
    for (PersonId partner : {fam.partner1, fam.partner2}) {
      if (partner == NoPerson) continue;
      std::vector<FamilyId>& list = tree.people[static_cast<std::size_t>(partner)].spouseFamilies;
      if (list.empty() || list.back() != static_cast<FamilyId>(f)) list.push_back(static_cast<FamilyId>(f));
    }
  }
  for (std::size_t i = 0; i < tree.people.size(); ++i) {
    std::vector<FamilyId>& list = tree.people[i].spouseFamilies;
    const FamilyId first = spouseFamilyOf[i] - 1;
    auto it = std::find(list.begin(), list.end(), first);
    if (it != list.end() && it != list.begin()) std::rotate(list.begin(), it, it + 1);
  }
  tree.indexCrossReferences();
  return tree;
}

}  // namespace kinrow::family
