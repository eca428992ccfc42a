#include "charts/pedigree/pedigree_people.h"

#include <algorithm>
#include <optional>

#include "text/latin_letters.h"
#include "index/ancestor_index.h"
#include "paf/decode_date.h"
#include "paf/load_individual.h"
#include "paf/records.h"
#include "text/cp437.h"

namespace kinrow::pedigree {

namespace {

std::string trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The levels joined as the text charts join them, without the separator
// they leave in front when the first level is empty (", Kent, England").
std::string placeText(const PlaceTexts& place) {
  std::string text = trimmed(joinPlace(place));
  if (text.starts_with(",")) text = trimmed(text.substr(1));
  return text;
}

// "b: 5 Jan 1850 Springfield, Sangamon" from " 5 Jan 1850" and the place
// levels, as the text charts join them; empty without a date.
std::string event(std::string_view label, const std::string& date, const PlaceTexts& place) {
  if (date.empty()) return "";
  return utf8FromCp437(trimmed(std::string(label) + date + " " + placeText(place)));
}

// The year of a packed date, 0 when it holds none (as decodePafDate reads
// it: 0 is no date).
int yearOf(const PafDate& date) { return date[0] * 16 + date[1] / 16; }

// The given names without the separators the loader puts before them.
std::string givenNames(const PersonSummary& person) {
  std::string given;
  for (const std::string* part : {&person.givenName1, &person.givenName2, &person.givenName3}) {
    const std::size_t start = part->find_first_not_of(", ");
    if (start == std::string::npos) continue;
    if (!given.empty()) given += ' ';
    given += part->substr(start);
  }
  return given;
}

// A name as the index of names orders it: letters in capitals, an accented
// letter as the plain one under it.
std::string foldedForOrder(std::string_view cp437) {
  std::string key;
  key.reserve(cp437.size());
  for (char c : cp437) {
    auto code = static_cast<std::uint8_t>(c);
    if (code >= 128) {
      if (const LatinLetter* letter = findLatinLetter(cp437Character(code))) code = static_cast<std::uint8_t>(letter->base);
    }
    if (code >= 'a' && code <= 'z') code = static_cast<std::uint8_t>(code - 32);
    key.push_back(static_cast<char>(code));
  }
  return key;
}

}  // namespace

std::string utf8FromCp437(std::string_view cp437) {
  std::string text;
  text.reserve(cp437.size());
  for (char c : cp437) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code >= 32 && code < 127) text.push_back(c);
    else text.append(cp437Glyph(code));
  }
  return text;
}

void readTreeEntries(RecordChannel& index, const std::function<void(const TreeEntry&)>& take) {
  AncestorIndexSequence sequence(index);
  const std::uint64_t count = index.lengthBytes(Loc::PedigreeIndexLength) / AncestorIndexRecordLength;
  for (std::uint64_t i = 1; i <= count; ++i) {
    const AncestorIndexEntry entry = sequence.entry(i, Loc::PedigreeReadIndex);
    const std::optional<std::int64_t> rin = individualRecordOfIndexRin(entry.rin);
    // Numbers are whole and below 2 to the power 53 in an index the
    // builder wrote; anything else names no place in the tree.
    if (!rin || !(entry.ahnentafelNumber >= 1 && entry.ahnentafelNumber < 9007199254740992.0)) continue;
    const auto number = static_cast<std::uint64_t>(entry.ahnentafelNumber);
    if (static_cast<double>(number) != entry.ahnentafelNumber) continue;
    take(TreeEntry{number, static_cast<int>(*rin)});
  }
}

PedigreePlan planFromIndex(RecordChannel& index, const PlanOptions& options) {
  PedigreePlanner planner(options);
  readTreeEntries(index, [&planner](const TreeEntry& entry) { planner.add(entry); });
  return planner.finish();
}

PeopleFacts readPeopleFacts(const PedigreePlan& plan, RecordChannel& individuals, RecordChannel& marriages,
                            RecordChannel& names) {
  PeopleFacts people;
  for (const auto& [rin, places] : plan.places) {
    const LoadedIndividual loaded = loadIndividual(individuals, names, rin);
    const PersonSummary& s = loaded.summary;
    const IndividualRecord& r = loaded.record;
    PersonFacts facts;
    facts.rin = rin;
    facts.name = utf8FromCp437(s.fullName());
    facts.surname = utf8FromCp437(s.surname);
    facts.given = utf8FromCp437(givenNames(s));
    // The surname sorts before its given names: "SMITH" before "SMITHE".
    facts.sortKey = foldedForOrder(s.surname) + '\x01' + foldedForOrder(givenNames(s));
    facts.birth = event("b:", s.birthDateText, s.birthPlaceText);
    facts.birthYear = yearOf(r.birthDate);
    if (facts.birth.empty()) {
      facts.birth = event("ch:", s.christeningDateText, s.christeningPlaceText);
      facts.birthYear = yearOf(r.christeningDate);
    }
    facts.death = event("d:", s.deathDateText, s.deathPlaceText);
    facts.deathYear = yearOf(r.deathDate);
    if (facts.death.empty()) {
      facts.death = event("bu:", s.burialDateText, s.burialPlaceText);
      facts.deathYear = yearOf(r.burialDate);
    }
    if (r.parentFamily > 0) {
      const MarriageRecord marriage = readMarriageRecord(marriages, r.parentFamily, Loc::PedigreeReadMarriage);
      PlaceTexts place;
      for (std::size_t level = 0; level < 4; ++level) {
        const std::string piece = readNamePiece(names, marriage.marriagePlace[level]);
        place[level] = level == 0 || piece.empty() ? piece : ", " + piece;
      }
      const std::string date = decodePafDate(marriage.marriageDate);
      const std::string where = placeText(place);
      if (!date.empty() || !where.empty()) facts.parentsMarriage = utf8FromCp437(trimmed("m:" + date + " " + where));
    }
    people.emplace(rin, std::move(facts));
  }
  return people;
}

}  // namespace kinrow::pedigree
