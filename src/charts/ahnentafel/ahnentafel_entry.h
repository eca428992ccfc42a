// One ancestor of the Ahnentafel chart: the main line with the
// AhnentafelNumber, the name, the RIN and the birth or christening, the line
// of the death or burial under it, and for the base person the spouse of
// the person's marriage. A printer page that is full after an entry is
// closed with a form feed and the next one numbered (chart_sinks.h).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/chart_run.h"
#include "index/ancestor_index.h"

namespace kinrow {

// The texts of the individuals one chart run has printed, by RIN. An index
// of many entries names the same individuals again and again (every line
// of descent through a common ancestor repeats that ancestor's ancestors),
// and the PAF files do not change while a chart runs, so each individual
// is loaded once per run. Only the individuals printed are kept, so a short
// chart costs no more than its own people.
//
// The texts stay where they are until the people go, so the screen may
// show them by reference (ScreenSink::lastingLine); the people release the
// run's screen before they go, however the chart ends.
class AhnentafelPeople {
 public:
  // What an entry takes of its person, held by RIN in 32 bytes: the two
  // texts where they stay, and the rest of the record the entry needs.
  struct Person {
    const char* afterNumber = nullptr;  // null: not loaded yet
    const char* event = nullptr;
    std::uint32_t afterNumberSize = 0;  // two blanks, the name, the RIN text, the birth or christening
    std::uint32_t eventSize = 0;        // the event line, or 0
    std::int32_t spouseFamily = 0;
    char sex = 0;
    // Neither text holds a control from data, so no line made of them needs
    // looking at again (the AhnentafelNumber before afterNumber is digits).
    bool controlFree = false;

    std::string_view afterNumberText() const { return {afterNumber, afterNumberSize}; }
    std::string_view eventText() const { return {event, eventSize}; }
  };

  static_assert(sizeof(Person) == 32);

  explicit AhnentafelPeople(ChartRun& run) : run_(run) {}
  ~AhnentafelPeople() { run_.doc.screen().release(); }
  AhnentafelPeople(const AhnentafelPeople&) = delete;
  AhnentafelPeople& operator=(const AhnentafelPeople&) = delete;

  // The person of `rin` (1 to 65535), loaded from the run's files on first
  // use.
  const Person& person(std::int64_t rin) {
    if (byRin_) [[likely]] {
      const Person& known = byRin_[static_cast<std::size_t>(rin)];
      if (known.afterNumber != nullptr) [[likely]]
        return known;
    }
    return load(rin);
  }

 private:
  static constexpr std::size_t BlockSize = 256;
  struct Texts {
    std::string afterNumber, event;
  };
  struct Free {
    void operator()(void* memory) const { std::free(memory); }
  };

  const Person& load(std::int64_t rin);

  ChartRun& run_;
  // Each RIN's person, zeroed before it is printed: one lookup per entry
  // rather than a hash. The table is zeroed memory from calloc, so the
  // pages of RINs never printed are never touched; the texts are kept in
  // blocks that never move, for only the individuals printed.
  std::unique_ptr<void, Free> memory_;
  Person* byRin_ = nullptr;
  std::vector<std::unique_ptr<Texts[]>> blocks_;
  std::size_t usedInLastBlock_ = BlockSize;
};

// The base person's spouse (the marriage `spouseFamily`, read from
// MARR2.DAT opened afresh where the run's files do that). False when the
// marriage names no spouse: then the entry ends without a page check.
bool writeAhnentafelSpouse(ChartRun& run, int spouseFamily, char baseSex);

// Prints the entry to the run's document: the screen, the chart file and
// the printer. Reads INDIV2.DAT and NAME2.DAT through `people`, and
// MARR2.DAT for the base person's spouse. An entry whose RIN names no
// individual (individualRecordOfIndexRin) prints nothing.
inline void writeAhnentafelEntry(ChartRun& run, const AncestorIndexEntry& entry, std::int64_t wholeNumber,
                                 AhnentafelPeople& people) {
  std::int64_t rin = plainIndexRin(entry.rin);
  if (rin == 0) [[unlikely]] {
    rin = individualRecordOfIndexRin(entry.rin).value_or(0);
    if (rin == 0) return;
  }
  const AhnentafelPeople::Person& person = people.person(rin);
  run.doc.ahnentafelEntry(entry.ahnentafelNumber, wholeNumber, person.afterNumberText(), person.eventText(),
                          person.controlFree);
  if (wholeNumber == 1 && person.spouseFamily > 0) [[unlikely]] {
    if (!writeAhnentafelSpouse(run, person.spouseFamily, person.sex)) return;
  }
  run.doc.ahnentafelPageCheck();
}

// The same, its whole number (wholeAhnentafelNumber) found here.
inline void writeAhnentafelEntry(ChartRun& run, const AncestorIndexEntry& entry, AhnentafelPeople& people) {
  writeAhnentafelEntry(run, entry, wholeAhnentafelNumber(entry.ahnentafelNumber), people);
}

}  // namespace kinrow
