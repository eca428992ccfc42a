// Code page 437, the character set of the text screen the program was made
// for. Every one of the 256 codes has a glyph (control codes included: code
// 1 is a smiling face), so a terminal shows any byte of a name or a place as
// a character and never as a control.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kinrow {

// The UTF-8 text of the glyph of `code`. Code 0 shows as a blank.
std::string_view cp437Glyph(std::uint8_t code);

// The Unicode character of the glyph of `code`.
char32_t cp437Character(std::uint8_t code);

// The code of a typed character: printable ASCII as itself, and the
// characters of codes 128-255 (é is 130). Nothing for characters code page
// 437 lacks, and nothing for the glyphs of the control codes, so typing can
// never produce a control code that way.
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);

// A UTF-8 text (a name given on the command line) in code page 437, each
// character as cp437FromUnicode takes it; nothing when one of them has no
// code there or the text is not UTF-8.
std::optional<std::string> cp437FromUtf8(std::string_view utf8);

}  // namespace kinrow
