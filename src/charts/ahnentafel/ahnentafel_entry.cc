#include "charts/ahnentafel/ahnentafel_entry.h"

#include <charconv>
#include <cstdint>
#include <new>
#include <string>

#include "text/number_text.h"
#include "paf/load_individual.h"
#include "paf/records.h"
#include "text/data_controls.h"

namespace kinrow {

namespace {

// The 21 blanks that indent an event line.
constexpr std::string_view EventIndent = "                     ";

std::string rinText(const ChartRun& run, std::int64_t rin) {
  if (!run.printRinNumbers) return "";
  // digitsText of a RIN, a whole number, is its digits.
  char text[24] = " (";
  char* const end = std::to_chars(text + 2, text + sizeof text - 1, rin).ptr;
  *end = ')';
  return std::string(text, end + 1);
}

void appendPlace(std::string& line, const PlaceTexts& place, std::size_t levels) {
  for (std::size_t level = 0; level < levels; ++level) line += place[level];
}

// The name as PersonSummary::fullName makes it.
void appendFullName(std::string& line, const PersonSummary& s) {
  line += s.surname;
  line += s.givenName1;
  line += s.givenName2;
  line += s.givenName3;
}

std::size_t placeSize(const PlaceTexts& place, std::size_t levels) {
  std::size_t size = 0;
  for (std::size_t level = 0; level < levels; ++level) size += place[level].size();
  return size;
}

// The main line from the blanks after the number on.
std::string mainLineTail(const PersonSummary& s, const std::string& rin) {
  // Made in room of its size, taken at once.
  std::size_t size = 2 + s.surname.size() + s.givenName1.size() + s.givenName2.size() + s.givenName3.size() + rin.size();
  if (!s.birthDateText.empty()) {
    size += 4 + s.birthDateText.size() + placeSize(s.birthPlaceText, 4);
  } else if (!s.christeningDateText.empty()) {
    size += 5 + s.christeningDateText.size() + placeSize(s.christeningPlaceText, 4);
  }
  std::string line;
  line.reserve(size);
  line = "  ";
  appendFullName(line, s);
  line += rin;
  if (!s.birthDateText.empty()) {
    line += " b:";
    line += s.birthDateText;
    line += ' ';
    appendPlace(line, s.birthPlaceText, 4);
  } else if (!s.christeningDateText.empty()) {
    line += " ch:";
    line += s.christeningDateText;
    line += ' ';
    appendPlace(line, s.christeningPlaceText, 4);
  }
  return line;
}

// The spouse's birth, always there even without a date, and only three
// place levels.
std::string spouseLine(const PersonSummary& s, const std::string& rin) {
  std::string line = "    Spouse: ";
  line += s.fullName();
  line += rin;
  line += "  b:";
  line += s.birthDateText;
  line += ' ';
  appendPlace(line, s.birthPlaceText, 3);
  return line;
}

// The death, or else the burial; empty when the person has neither.
std::string eventLine(const PersonSummary& s) {
  std::string line;
  if (!s.deathDateText.empty()) {
    line.reserve(EventIndent.size() + 3 + s.deathDateText.size() + placeSize(s.deathPlaceText, 4));
  } else if (!s.burialDateText.empty()) {
    line.reserve(EventIndent.size() + 4 + s.burialDateText.size() + placeSize(s.burialPlaceText, 4));
  }
  if (!s.deathDateText.empty()) {
    line = EventIndent;
    line += "d:";
    line += s.deathDateText;
    line += ' ';
    appendPlace(line, s.deathPlaceText, 4);
  } else if (!s.burialDateText.empty()) {
    line = EventIndent;
    line += "bu:";
    line += s.burialDateText;
    line += ' ';
    appendPlace(line, s.burialPlaceText, 4);
  }
  return line;
}

}  // namespace

const AhnentafelPeople::Person& AhnentafelPeople::load(std::int64_t rin) {
  if (!byRin_) {
    // A person to each 32 bytes, at a boundary of 64 so none spans two
    // cache lines.
    constexpr std::size_t Align = 64;
    memory_.reset(std::calloc(65536 * sizeof(Person) + Align, 1));
    if (!memory_) throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(memory_.get());
    byRin_ = reinterpret_cast<Person*>((at + Align - 1) / Align * Align);
  }
  if (usedInLastBlock_ == BlockSize) {
    blocks_.push_back(std::make_unique<Texts[]>(BlockSize));
    usedInLastBlock_ = 0;
  }
  const LoadedIndividual loaded = loadIndividual(run_.files.individuals(), run_.files.names(), rin);
  // Known by its RIN only once whole: a load that fails leaves its room to
  // the next.
  Texts& texts = blocks_.back()[usedInLastBlock_];
  texts.afterNumber = mainLineTail(loaded.summary, rinText(run_, rin));
  texts.event = eventLine(loaded.summary);
  ++usedInLastBlock_;
  Person& person = byRin_[static_cast<std::size_t>(rin)];
  person.event = texts.event.data();
  person.afterNumberSize = static_cast<std::uint32_t>(texts.afterNumber.size());
  person.eventSize = static_cast<std::uint32_t>(texts.event.size());
  person.spouseFamily = loaded.record.spouseFamily;
  person.sex = loaded.record.sex;
  // Both texts begin with blanks (or are empty), so neither meets the
  // exceptions of a line's own controls: what holdsDataControl finds in
  // them is what it would find in every line made of them.
  person.controlFree = !holdsDataControl(texts.afterNumber) && !holdsDataControl(texts.event);
  // Last: the person counts as loaded from here on.
  person.afterNumber = texts.afterNumber.data();
  return person;
}

bool writeAhnentafelSpouse(ChartRun& run, int spouseFamily, char baseSex) {
  // A damaged index may name the base person more than once; each time the
  // file is opened afresh.
  RecordChannel& marriages = run.files.reopenMarriages(Loc::AhnentafelCloseMarriages, Loc::AhnentafelOpenMarriages);
  const MarriageRecord marriage = readMarriageRecord(marriages, spouseFamily, Loc::AhnentafelReadMarriage);
  // A base person who is neither M nor F is taken as the wife.
  const int spouseRin = baseSex == 'M' ? marriage.wife : marriage.husband;
  if (spouseRin == 0) return false;
  const LoadedIndividual spouse = loadIndividual(run.files.individuals(), run.files.names(), spouseRin);
  run.doc.ahnentafelSpouse(spouseLine(spouse.summary, rinText(run, spouseRin)), eventLine(spouse.summary));
  return true;
}

}  // namespace kinrow
