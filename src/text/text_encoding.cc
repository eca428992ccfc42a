#include "text/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/cp437.h"
#include "text/latin_letters.h"

namespace kinrow {

namespace {

// Windows code page 1252 at 0x80-0x9F; 0 where the code page has no character.
constexpr std::array<char32_t, 32> Windows1252High = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x0000, 0x017D, 0x0000, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178};

// ANSEL's spacing characters at 0xA1-0xCF; 0 where ANSEL has none. 0xCF is
// the sharp s of the genealogical set; 0xC7 and 0xC8 are the eszett and the
// euro sign of the later library set.
constexpr std::array<char32_t, 0xD0 - 0xA1> AnselSpacing = {
    0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF,
    0x02BC, 0x0000,  // 0xA1-0xAF
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA, 0x0131, 0x00A3, 0x00F0, 0x0000, 0x01A1,
    0x01B0, 0x0000, 0x0000,  // 0xB0-0xBF
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF, 0x20AC, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x00DF,  // 0xC0-0xCF
};

// ANSEL's combining marks at 0xE0-0xFE; 0 where ANSEL has none.
constexpr std::array<char32_t, 0xFF - 0xE0> AnselCombining = {
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030C, 0x030A,
    0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310, 0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333,
    0x0332, 0x0326, 0x031C, 0x032E, 0xFE22, 0xFE23, 0x0000, 0x0000, 0x0313};

// Their canonical combining classes (above 230, below 220, attached below
// 202, the comma above right 232): the order Unicode puts marks in.
constexpr std::array<std::uint8_t, 0xFF - 0xE0> AnselCombiningClass = {
    230, 230, 230, 230, 230, 230, 230, 230, 230, 230, 230, 230, 230, 232, 230, 230,
    202, 202, 220, 220, 220, 220, 220, 220, 220, 220, 230, 230, 0,   0,   230};

// The letter with the marks that stood before it, composed as Unicode's
// canonical composition (NFC) composes them: the marks in canonical order,
// each joined to the letter while no mark left standing between them is of
// its class or a higher one. "u" with a diaeresis is "ü", so "Müller" read
// from ANSEL is the Müller a UTF-8 file holds.
void appendComposed(std::string& out, char32_t letter, std::basic_string<std::uint8_t>& marks) {
  std::stable_sort(marks.begin(), marks.end(), [](std::uint8_t a, std::uint8_t b) {
    return AnselCombiningClass[a - 0xE0] < AnselCombiningClass[b - 0xE0];
  });
  std::basic_string<std::uint8_t> left;
  for (std::uint8_t m : marks) {
    const bool blocked = !left.empty() && AnselCombiningClass[left.back() - 0xE0] >= AnselCombiningClass[m - 0xE0];
    const char32_t composed = blocked ? 0 : composeLatinPair(letter, AnselCombining[m - 0xE0]);
    if (composed != 0) letter = composed;
    else left += m;
  }
  appendUtf8(out, letter);
  for (std::uint8_t m : left) appendUtf8(out, AnselCombining[m - 0xE0]);
  marks.clear();
}

// A byte of IBMPC text: ASCII as itself (its controls too), above it the
// code page 437 letter.
char32_t ibmpcCharacter(std::uint8_t code) {
  if (code < 128) return code;
  const std::string_view glyph = cp437Glyph(code);
  std::size_t pos = 0;
  return nextUtf8(glyph, pos);
}

std::string upperAscii(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '_') continue;  // "IBM PC", "UTF 8", "IBM-PC"
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  return out;
}

// The length of the UTF-8 sequence at `pos` when it is valid, else 0.
std::size_t validUtf8Length(std::span<const std::uint8_t> b, std::size_t pos) {
  char32_t ignored;
  return utf8Length(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), pos, ignored);
}

}  // namespace

std::string_view encodingName(GedcomEncoding encoding) {
  switch (encoding) {
    case GedcomEncoding::Utf8: return "UTF-8";
    case GedcomEncoding::Utf16Le:
    case GedcomEncoding::Utf16Be: return "UNICODE";
    case GedcomEncoding::Ascii: return "ASCII";
    case GedcomEncoding::Ansel: return "ANSEL";
    case GedcomEncoding::Windows1252: return "ANSI";
    case GedcomEncoding::Cp437: return "IBMPC";
  }
  return "";
}

std::optional<GedcomEncoding> encodingFromCharName(std::string_view name) {
  const std::string n = upperAscii(name);
  if (n == "UTF8") return GedcomEncoding::Utf8;
  if (n == "UNICODE" || n == "UTF16") return GedcomEncoding::Utf16Le;
  if (n == "ASCII") return GedcomEncoding::Ascii;
  if (n == "ANSEL") return GedcomEncoding::Ansel;
  if (n == "ANSI" || n == "WINDOWS1252" || n == "CP1252") return GedcomEncoding::Windows1252;
  if (n == "IBMPC" || n == "CP437" || n == "IBM437") return GedcomEncoding::Cp437;
  return std::nullopt;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t utf8Length(std::string_view text, std::size_t pos, char32_t& character) {
  const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    character = lead;
    return 1;
  }
  std::size_t length;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, least = 0x10000;
  else return 0;
  if (pos + length > text.size()) return 0;
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  character = value;
  return length;
}

char32_t nextUtf8OrReplacement(std::string_view text, std::size_t& pos) {
  char32_t character = ReplacementCharacter;
  const std::size_t length = utf8Length(text, pos, character);
  pos += length == 0 ? 1 : length;
  return length == 0 ? ReplacementCharacter : character;
}

char32_t nextUtf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t value = lead & (0x3F >> extra);
  for (int i = 0; i < extra && pos < text.size(); ++i)
    value = (value << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  return value;
}

bool isValidUtf8(std::span<const std::uint8_t> bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t length = validUtf8Length(bytes, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

namespace {

// Whether no byte has its high bit set, eight bytes at a time.
bool allAscii(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < bytes.size(); ++i)
    if (bytes[i] & 0x80) return false;
  return true;
}

}  // namespace

int decodeLine(std::span<const std::uint8_t> bytes, GedcomEncoding encoding, std::string& out) {
  // ASCII reads the same in every character set here (and UTF-16 is UTF-8
  // by now): most of every file goes over at once.
  if (allAscii(bytes)) {
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return 0;
  }
  int invalid = 0;
  auto bad = [&invalid, &out] {
    ++invalid;
    appendUtf8(out, ReplacementCharacter);
  };
  switch (encoding) {
    case GedcomEncoding::Utf8:
    case GedcomEncoding::Utf16Le:  // already turned into UTF-8
    case GedcomEncoding::Utf16Be:
      for (std::size_t pos = 0; pos < bytes.size();) {
        // Runs of ASCII, most of every file, go over at once.
        std::size_t run = pos;
        while (run < bytes.size() && bytes[run] < 0x80) ++run;
        if (run > pos) {
          out.append(reinterpret_cast<const char*>(bytes.data()) + pos, run - pos);
          pos = run;
          continue;
        }
        const std::size_t length = validUtf8Length(bytes, pos);
        if (length == 0) {
          bad();
          ++pos;
        } else {
          out.append(reinterpret_cast<const char*>(bytes.data()) + pos, length);
          pos += length;
        }
      }
      break;
    case GedcomEncoding::Ascii:
      for (std::uint8_t b : bytes) b < 0x80 ? void(out += static_cast<char>(b)) : bad();
      break;
    case GedcomEncoding::Windows1252:
      for (std::uint8_t b : bytes) {
        if (b < 0x80 || b >= 0xA0) appendUtf8(out, b);
        else if (Windows1252High[b - 0x80] != 0) appendUtf8(out, Windows1252High[b - 0x80]);
        else bad();
      }
      break;
    case GedcomEncoding::Cp437:
      for (std::uint8_t b : bytes) appendUtf8(out, ibmpcCharacter(b));
      break;
    case GedcomEncoding::Ansel: {
      // Marks wait for the letter they stand before.
      std::basic_string<std::uint8_t> marks;
      auto flushMarks = [&out, &marks] {
        for (std::uint8_t m : marks) appendUtf8(out, AnselCombining[m - 0xE0]);
        marks.clear();
      };
      for (std::uint8_t b : bytes) {
        if (b >= 0xE0 && b <= 0xFE && AnselCombining[b - 0xE0] != 0) {
          marks += b;
          continue;
        }
        char32_t c = 0;
        if (b < 0x80) c = b;
        else if (b >= 0xA1 && b <= 0xCF) c = AnselSpacing[b - 0xA1];
        if (c == 0 && b != 0) {
          bad();
          flushMarks();
          continue;
        }
        appendComposed(out, c, marks);
      }
      flushMarks();  // marks with no letter after them stay, to be dropped later
      break;
    }
  }
  return invalid;
}

std::string utf16ToUtf8(std::span<const std::uint8_t> bytes, bool bigEndian, std::vector<int>& invalidLines) {
  std::string out;
  out.reserve(bytes.size() / 2 + 16);
  int line = 1;
  bool afterCr = false;
  auto unit = [&bytes, bigEndian](std::size_t i) -> char32_t {
    return bigEndian ? (bytes[i] << 8) | bytes[i + 1] : bytes[i] | (bytes[i + 1] << 8);
  };
  auto bad = [&] {
    if (invalidLines.empty() || invalidLines.back() != line) invalidLines.push_back(line);
    appendUtf8(out, ReplacementCharacter);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      bad();
      afterCr = false;
      continue;
    }
    if (c == '\n' && !afterCr) ++line;
    if (c == '\r') ++line;
    afterCr = c == '\r';
    appendUtf8(out, c);
  }
  if (i < bytes.size()) bad();
  return out;
}

}  // namespace kinrow
