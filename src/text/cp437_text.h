// Text between Unicode (as UTF-8) and the code page 437 bytes a data set
// holds. Letters code page 437 has keep their accents; other letters lose
// their diacritic (Ł becomes L, ő becomes o); anything else becomes "?".
// Control characters, line breaks among them, become blanks.
#pragma once

#include <string>
#include <string_view>

namespace kinrow {

struct Cp437Text {
  std::string bytes;
  int changes = 0;  // characters that were not kept as they were
};

Cp437Text toCp437(std::string_view utf8);

// Each byte as the character its code page 437 glyph shows.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace kinrow
