/*
 * Translates between one-byte codes and Unicode through one table of 256 UTF-8 strings. Going out,
 * a code indexes the table, and its string is handed on or decoded. Coming in, a character is
 * either printable ASCII or looked up in a sorted table made from the upper half of the same
 * glyphs. Whole texts are decoded a character at a time and go through that same lookup, where the
 * first failure gives up the text.
 */
#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kinrow {

namespace {

// The position is the code, so the order must not change. The views point at string literals, so a
// glyph handed out stays valid for the whole run.
constexpr std::array<std::string_view, 256> Glyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  // 0-15
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",  // 16-31
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",  // 32-47
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",  // 48-63
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",  // 64-79
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",  // 80-95
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",  // 96-111
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",  // 112-127
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",  // 128-143
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",  // 144-159
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",  // 160-175
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",  // 176-191
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",  // 192-207
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",  // 208-223
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",  // 224-239
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",  // 240-255
};

// Decodes the one UTF-8 character of a glyph.
char32_t firstCharacter(std::string_view utf8) {
  // Nothing is checked here, so this suits only the table's own well-formed, non-empty strings.
  // "é" is C3 A9: the lead leaves 3, and 3 * 64 + 0x29 gives 233.
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t value = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) value = (value << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
  return value;
}

// The characters of codes 128-255, sorted, with their codes.
std::array<std::pair<char32_t, std::uint8_t>, 128> makeUpperTable() {
  std::array<std::pair<char32_t, std::uint8_t>, 128> table{};
  for (int code = 128; code < 256; ++code) {
    table[code - 128] = {firstCharacter(Glyphs[code]), static_cast<std::uint8_t>(code)};
  }
  // Pairs order by character first, which the binary search in cp437FromUnicode depends on.
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

std::string_view cp437Glyph(std::uint8_t code) { return Glyphs[code]; }

char32_t cp437Character(std::uint8_t code) { return firstCharacter(Glyphs[code]); }

std::optional<std::uint8_t> cp437FromUnicode(char32_t character) {
  if (character >= 32 && character < 127) return static_cast<std::uint8_t>(character);
  static const auto upper = makeUpperTable();
  // Code 0 is below every code in the table, so the search stops at the first entry for the
  // character, if there is one.
  auto it = std::lower_bound(upper.begin(), upper.end(), std::pair<char32_t, std::uint8_t>{character, 0});
  if (it != upper.end() && it->first == character) return it->second;
  return std::nullopt;
}

std::optional<std::string> cp437FromUtf8(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80             ? 0
                      : (lead & 0xE0) == 0xC0 ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : -1;
    // A stray continuation byte cannot lead, and a sequence cut off by the end is refused before
    // its missing bytes are read: C3 alone gives 0 + 1 >= 1.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) return std::nullopt;
    // ASCII skips the mask, which would strip "A" (0x41) down to 1.
    char32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      value = (value << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    const std::optional<std::uint8_t> code = cp437FromUnicode(value);
    // Tabs, line feeds and other controls end here too, while an empty text gives an empty string.
    if (!code) return std::nullopt;
    out.push_back(static_cast<char>(*code));
  }
  return out;
}

}  // namespace kinrow
