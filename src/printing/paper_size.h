// The sizes of paper a chart can be laid out on, by the names the system's
// paper setting uses ("a4", "letter", ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kinrow::printing {

struct PaperSize {
  std::string name;     // as the setting spells it, in lower case
  double widthPoints;   // 1/72 inch
  double heightPoints;
};

// The paper of that name, matched regardless of case and surrounding
// blanks; nothing for a name not known.
std::optional<PaperSize> paperSizeNamed(std::string_view name);
// The names known, for messages: "a3, a4, ...".
std::string knownPaperNames();

// The paper when the system names none.
PaperSize defaultPaperSize();

}  // namespace kinrow::printing
