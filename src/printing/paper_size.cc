/*
 * Paper lookup, the list of names for messages and the default size all draw on one table of sizes
 * in points.
 */
#include "printing/paper_size.h"

#include <array>

namespace kinrow::printing {

namespace {

// A4's 210 mm come to about 595.3 points.
constexpr double PointsPerMillimetre = 72.0 / 25.4;

struct Known {
  const char* name;
  double width;
  double height;
};

// Names must be in lower case, since only the requested name is lowered before the comparison. The
// array's length must match the entries: a spare one would have a null name, which the lookup
// would compare against.
constexpr std::array<Known, 9> Papers = {{
    {"a3", 297 * PointsPerMillimetre, 420 * PointsPerMillimetre},
    {"a4", 210 * PointsPerMillimetre, 297 * PointsPerMillimetre},
    {"a5", 148 * PointsPerMillimetre, 210 * PointsPerMillimetre},
    {"b5", 176 * PointsPerMillimetre, 250 * PointsPerMillimetre},
    {"letter", 612, 792},
    {"legal", 612, 1008},
    {"executive", 522, 756},
    {"tabloid", 792, 1224},
    {"ledger", 1224, 792},
}};

}  // namespace

std::optional<PaperSize> paperSizeNamed(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\n' || name.back() == '\r')) {
    name.remove_suffix(1);
  }
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const Known& paper : Papers) {
    if (lower == paper.name) return PaperSize{paper.name, paper.width, paper.height};
  }
  return std::nullopt;
}

std::string knownPaperNames() {
  std::string names;
  // The separator is empty only before the first name.
  for (const Known& paper : Papers) names += (names.empty() ? "" : ", ") + std::string(paper.name);
  return names;
}

// Dereferenced without a check, so "a4" must stay in the table.
PaperSize defaultPaperSize() { return *paperSizeNamed("a4"); }

}  // namespace kinrow::printing
