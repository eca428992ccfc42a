#include "text/cp437_text.h"

#include <algorithm>
#include <optional>

#include "text/latin_letters.h"
#include "text/text_encoding.h"
#include "text/cp437.h"

namespace kinrow {

namespace {

bool isCombiningMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF);
}

std::optional<std::uint8_t> directCode(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<std::uint8_t>(c);
  if (c < 128) return std::nullopt;
  return cp437FromUnicode(c);
}

// Letters with no decomposition that have a plain letter under them, and
// the punctuation of word processors.
std::string_view plainForm(char32_t c) {
  switch (c) {
    case 0x0141: return "L";
    case 0x0142: return "l";
    case 0x0110: return "D";
    case 0x0111: return "d";
    case 0x00D8: return "O";
    case 0x00F8: return "o";
    case 0x0131: return "i";
    case 0x0126: return "H";
    case 0x0127: return "h";
    case 0x0166: return "T";
    case 0x0167: return "t";
    case 0x0152: return "OE";
    case 0x0153: return "oe";
    case 0x00DE: return "Th";
    case 0x00FE: return "th";
    case 0x00D0: return "D";
    case 0x00F0: return "d";
    case 0x2018: case 0x2019: case 0x201A: case 0x02BC: case 0x02BB: case 0x02B9: return "'";
    case 0x201C: case 0x201D: case 0x201E: case 0x02BA: return "\"";
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: return "-";
    case 0x2026: return "...";
    default: return {};
  }
}

}  // namespace

Cp437Text toCp437(std::string_view utf8) {
  Cp437Text out;
  // Printable ASCII, most text of most files, stays as it is.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 32 && c < 127; })) {
    out.bytes.assign(utf8);
    return out;
  }
  out.bytes.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t c = nextUtf8(utf8, pos);
    // The marks that follow the character belong to it.
    char32_t firstMark = 0;
    int marks = 0;
    while (pos < utf8.size()) {
      std::size_t next = pos;
      const char32_t m = nextUtf8(utf8, next);
      if (!isCombiningMark(m)) break;
      if (marks++ == 0) firstMark = m;
      pos = next;
    }
    if (isCombiningMark(c)) {  // a mark with no letter
      ++out.changes;
      continue;
    }
    if (c < 32 || c == 127 || (c >= 0x80 && c < 0xA0)) {
      out.bytes += ' ';
      ++out.changes;
      continue;
    }
    if (marks == 1 && c < 128) {
      if (const char32_t composed = composeLatinLetter(static_cast<char>(c), firstMark)) {
        if (const auto code = directCode(composed)) {
          out.bytes += static_cast<char>(*code);
          continue;
        }
      }
    }
    if (marks > 0) ++out.changes;
    if (const auto code = directCode(c)) {
      out.bytes += static_cast<char>(*code);
      continue;
    }
    if (marks == 0) ++out.changes;
    if (const LatinLetter* letter = findLatinLetter(c)) {
      out.bytes += letter->base;
    } else if (const std::string_view plain = plainForm(c); !plain.empty()) {
      out.bytes += plain;
    } else {
      out.bytes += '?';
    }
  }
  return out;
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char b : bytes) {
    const auto code = static_cast<std::uint8_t>(b);
    // Control codes too show as their glyphs: a stored byte never becomes
    // a line break or a control of the file written.
    if (code >= 32 && code < 127) out += b;
    else out += cp437Glyph(code);
  }
  return out;
}

}  // namespace kinrow
