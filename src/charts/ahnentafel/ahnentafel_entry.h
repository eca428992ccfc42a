// One ancestor of the Ahnentafel chart: the main line with the
// AhnentafelNumber, the name, the RIN and the birth or christening, the line
// of the death or burial under it, and for the base person the spouse of
// the person's marriage. The printer's pages are kept here: a page that is
// full after an entry is closed with a form feed and the next one numbered.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <memory>
#include <vector>

#include "charts/chart_run.h"
#include "index/ancestor_index.h"

namespace kinrow {

// The printer's page as the chart run and its entries share it.
struct AhnentafelPages {
  int lineCount = 0;   // lines printed on the current printer page
  int pageNumber = 2;  // the number the next page will carry
};

// A page is full once an entry leaves more lines than this on it.
constexpr int AhnentafelPageLines = 72;

// The texts of the individuals one chart run has printed, by RIN. An index
// of many entries names the same individuals again and again (every line
// of descent through a common ancestor repeats that ancestor's ancestors),
// and the PAF files do not change while a chart runs, so each individual
// is loaded once per run. Only the individuals printed are kept, so a short
// chart costs no more than its own people. The texts stay where they are
// until the people go: the screen may show them by reference
// (ChartOutput::toScreenLasting).
class AhnentafelPeople {
 public:
  struct Texts {
    bool loaded = false;
    std::string afterNumber;  // two blanks, the name, the RIN text, the birth or christening
    std::string event;        // the event line, or empty
    // Neither text holds a control from data, so no line made of them needs
    // looking at again (the AhnentafelNumber before afterNumber is digits).
    bool controlFree = false;
    int spouseFamily = 0;
    char sex = 0;
  };
  // The texts of `rin` (1 to 65535), loaded on first use.
  const Texts& texts(ChartRun& run, std::int64_t rin) {
    if (textsOfRin_) {
      const Texts* known = textsOfRin_[static_cast<std::size_t>(rin)];
      if (known != nullptr && known->loaded) return *known;
    }
    return load(run, rin);
  }
  // The two texts as a chart on the screen alone takes them, where they
  // are in the Texts; afterNumber is null before the individual is loaded.
  struct ScreenTexts {
    const char* afterNumber = nullptr;
    std::uint32_t afterNumberSize = 0;
    std::uint32_t eventSize = 0;
    const char* event = nullptr;
  };
  // ScreenTexts of `rin` (1 to 65535), loaded on first use: one lookup of
  // 24 bytes per entry, held by RIN, so an entry reaches its texts without
  // going through its Texts.
  const ScreenTexts& screenTexts(ChartRun& run, std::int64_t rin) {
    const auto at = static_cast<std::size_t>(rin);
    if (screenTexts_ && screenTexts_[at].afterNumber != nullptr) return screenTexts_[at];
    load(run, rin);
    return screenTexts_[at];
  }
  // ScreenTexts of `rin` (1 to 65535) when loaded already, else null.
  const ScreenTexts* loadedScreenTexts(std::int64_t rin) const {
    if (!screenTexts_) return nullptr;
    const ScreenTexts& texts = screenTexts_[static_cast<std::size_t>(rin)];
    return texts.afterNumber != nullptr ? &texts : nullptr;
  }
  // Room for building one line at a time.
  std::string& lineBuffer() { return line_; }

 private:
  static constexpr std::size_t BlockSize = 256;
  struct Free {
    void operator()(void* memory) const { std::free(memory); }
  };

  const Texts& load(ChartRun& run, std::int64_t rin);

  // Where each RIN's texts are, or null before it is printed: an array
  // lookup per entry rather than a hash, and room for only the
  // individuals printed, in blocks that never move. The arrays by RIN are
  // zeroed memory from calloc: the pages of RINs never printed are never
  // touched.
  std::unique_ptr<Texts*[], Free> textsOfRin_;
  std::vector<std::unique_ptr<Texts[]>> blocks_;
  std::size_t usedInLastBlock_ = BlockSize;
  std::unique_ptr<ScreenTexts[], Free> screenTexts_;
  std::string line_;
};

// Prints the entry to the run's sinks: the screen, the chart file and the
// printer. Reads INDIV2.DAT and NAME2.DAT, and MARR2.DAT (opened afresh
// where the run's files do that) for the base person's spouse. An entry whose
// RIN names no individual (individualRecordOfIndexRin) prints nothing. Without
// `people` every entry loads its individual afresh. With them, the screen
// may keep references to their texts until the run's ChartOutput releases
// its screen lines.
void writeAhnentafelEntry(ChartRun& run, const AncestorIndexEntry& entry, AhnentafelPages& pages,
                          AhnentafelPeople* people = nullptr);

// The entry of an ancestor other than the base person (its AhnentafelNumber
// the whole number `ahnentafelNumber` above 1, its RIN `indexRin`) when the
// chart goes to the screen alone: as writeAhnentafelEntry with `people`, in
// line, its lines handed to the screen by reference.
inline void writeAhnentafelScreenEntry(ChartRun& run, std::int64_t ahnentafelNumber, float indexRin,
                                       AhnentafelPeople& people) {
  std::int64_t rin = plainIndexRin(indexRin);
  if (rin == 0) {
    const std::optional<std::int64_t> named = individualRecordOfIndexRin(indexRin);
    if (!named) return;
    rin = *named;
  }
  const AhnentafelPeople::ScreenTexts& person = people.screenTexts(run, rin);
  run.out.toScreenLasting(ahnentafelNumber, std::string_view(person.afterNumber, person.afterNumberSize));
  if (person.eventSize != 0) run.out.toScreenLasting(-1, std::string_view(person.event, person.eventSize));
}

}  // namespace kinrow
