#include "charts/ahnentafel/ahnentafel_entry.h"

#include <charconv>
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

// numberText of an AhnentafelNumber; the whole numbers a walk places (every
// number an index holds) without going through a general number format.
void appendAhnentafelNumber(std::string& line, double number) {
  const std::int64_t whole = wholeAhnentafelNumber(number);
  if (whole == 0) {
    line += numberText(number);
    return;
  }
  char text[21];
  line.append(text, wholeNumberText(whole, text));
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

// Where each of a person's lines fails: the ancestor's lines and the
// spouse's are steps of their own.
struct PersonLocations {
  Loc firstFile, eventFile, firstPrinter, eventPrinter;
};
constexpr PersonLocations AncestorLocations{Loc::AhnentafelEntryFile, Loc::AhnentafelEventFile,
                                            Loc::AhnentafelEntryPrinter, Loc::AhnentafelEventPrinter};
constexpr PersonLocations SpouseLocations{Loc::AhnentafelSpouseFile, Loc::AhnentafelSpouseEventFile,
                                          Loc::AhnentafelSpousePrinter, Loc::AhnentafelSpouseEventPrinter};

// One person's two lines in their order: the screen gets the first line
// before the file has both, the printer last. `controlFree`: both lines are
// known to hold no control from data, so the file and the printer take them
// without looking at them again.
void writePerson(ChartOutput& out, const std::string& first, const std::string& event, AhnentafelPages& pages,
                 const PersonLocations& at, bool controlFree = false) {
  auto toFile = [&](const std::string& line, Loc where) {
    if (controlFree) {
      out.toFileChecked(line, where);
    } else {
      out.toFile(line, where);
    }
  };
  auto toPrinter = [&](const std::string& line, Loc where) {
    if (controlFree) {
      out.toPrinterChecked(line, where);
    } else {
      out.toPrinter(line, where);
    }
  };
  out.toScreen(first);
  toFile(first, at.firstFile);
  if (!event.empty()) toFile(event, at.eventFile);
  if (!event.empty()) out.toScreen(event);
  if (out.printer()) {
    toPrinter(first, at.firstPrinter);
    ++pages.lineCount;
    if (!event.empty()) {
      toPrinter(event, at.eventPrinter);
      ++pages.lineCount;
    }
  }
}

void checkPage(ChartOutput& out, AhnentafelPages& pages) {
  if (!out.printer() || pages.lineCount <= AhnentafelPageLines) return;
  out.toPrinter("\f", Loc::AhnentafelPageBreak);
  out.toPrinter("", Loc::AhnentafelPageBreakGap);
  out.toPrinter(std::string(60, ' ') + "Page " + printNumberText(pages.pageNumber), Loc::AhnentafelPageNumber);
  out.toPrinter("", Loc::AhnentafelPageNumberGap);
  pages.lineCount = 3;
  ++pages.pageNumber;
}

// The spouse of the base person's own marriage. Returns false when the
// marriage names no spouse: then the entry ends without a page check.
bool writeSpouse(ChartRun& run, int spouseFamily, char baseSex, AhnentafelPages& pages) {
  // A damaged index may name the base person more than once; each time the
  // file is opened afresh.
  RecordChannel& marriages = run.files.reopenMarriages(Loc::AhnentafelCloseMarriages, Loc::AhnentafelOpenMarriages);
  const MarriageRecord marriage = readMarriageRecord(marriages, spouseFamily, Loc::AhnentafelReadMarriage);
  // A base person who is neither M nor F is taken as the wife.
  const int spouseRin = baseSex == 'M' ? marriage.wife : marriage.husband;
  if (spouseRin == 0) return false;
  const LoadedIndividual spouse = loadIndividual(run.files.individuals(), run.files.names(), spouseRin);
  writePerson(run.out, spouseLine(spouse.summary, rinText(run, spouseRin)), eventLine(spouse.summary), pages,
              SpouseLocations);
  return true;
}

void loadTexts(ChartRun& run, std::int64_t rin, AhnentafelPeople::Texts& texts) {
  const LoadedIndividual person = loadIndividual(run.files.individuals(), run.files.names(), rin);
  texts.afterNumber = mainLineTail(person.summary, rinText(run, rin));
  texts.event = eventLine(person.summary);
  // Both texts begin with blanks (or are empty), so neither meets the
  // exceptions of a line's own controls: what holdsDataControl finds in
  // them is what it would find in every line made of them.
  texts.controlFree = !holdsDataControl(texts.afterNumber) && !holdsDataControl(texts.event);
  texts.spouseFamily = person.record.spouseFamily;
  texts.sex = person.record.sex;
  texts.loaded = true;
}

}  // namespace

const AhnentafelPeople::Texts& AhnentafelPeople::load(ChartRun& run, std::int64_t rin) {
  if (!textsOfRin_) {
    textsOfRin_.reset(static_cast<Texts**>(std::calloc(65536, sizeof(Texts*))));
    if (!textsOfRin_) throw std::bad_alloc();
  }
  Texts*& texts = textsOfRin_[static_cast<std::size_t>(rin)];
  if (texts == nullptr) {
    if (usedInLastBlock_ == BlockSize) {
      blocks_.push_back(std::make_unique<Texts[]>(BlockSize));
      usedInLastBlock_ = 0;
    }
    texts = &blocks_.back()[usedInLastBlock_++];
  }
  if (!texts->loaded) {
    loadTexts(run, rin, *texts);
    if (!screenTexts_) {
      screenTexts_.reset(static_cast<ScreenTexts*>(std::calloc(65536, sizeof(ScreenTexts))));
      if (!screenTexts_) throw std::bad_alloc();
    }
    screenTexts_[static_cast<std::size_t>(rin)] =
        ScreenTexts{texts->afterNumber.data(), static_cast<std::uint32_t>(texts->afterNumber.size()),
                    static_cast<std::uint32_t>(texts->event.size()), texts->event.data()};
  }
  return *texts;
}

namespace {

// `lasting`: the person's texts stay where they are for the rest of the
// chart, so a chart on the screen alone hands the screen its lines by
// reference, and the screen makes the bytes of only the lines it shows.
void writeEntry(ChartRun& run, const AncestorIndexEntry& entry, const AhnentafelPeople::Texts& person,
                std::string& line, AhnentafelPages& pages, bool lasting) {
  ChartOutput& out = run.out;
  const std::int64_t whole = wholeAhnentafelNumber(entry.ahnentafelNumber);
  if (lasting && !out.disk() && !out.printer() && out.screenLines() != nullptr && whole != 0) {
    out.toScreenLasting(whole, person.afterNumber);
    if (!person.event.empty()) out.toScreenLasting(-1, person.event);
  } else {
    line.clear();
    appendAhnentafelNumber(line, entry.ahnentafelNumber);
    line += person.afterNumber;
    writePerson(out, line, person.event, pages, AncestorLocations, person.controlFree);
  }
  if (entry.ahnentafelNumber == 1 && person.spouseFamily > 0) {
    if (!writeSpouse(run, person.spouseFamily, person.sex, pages)) return;
  }
  checkPage(out, pages);
}

}  // namespace

void writeAhnentafelEntry(ChartRun& run, const AncestorIndexEntry& entry, AhnentafelPages& pages,
                          AhnentafelPeople* people) {
  const std::optional<std::int64_t> rin = individualRecordOfIndexRin(entry.rin);
  if (!rin) return;
  if (people) {
    // The main line is built in the run's line buffer, which keeps its
    // room from entry to entry.
    writeEntry(run, entry, people->texts(run, *rin), people->lineBuffer(), pages, true);
    return;
  }
  AhnentafelPeople::Texts fresh;
  loadTexts(run, *rin, fresh);
  std::string line;
  writeEntry(run, entry, fresh, line, pages, false);
}

}  // namespace kinrow
