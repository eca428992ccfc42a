#include "charts/family/sheet_letters.h"

#include <algorithm>

#include "text/latin_letters.h"

namespace kinrow::family_sheet {

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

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

}  // namespace

char32_t nextLetter(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  int length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    ++at;
    return Replacement;
  }
  if (at + static_cast<std::size_t>(length) > text.size()) {
    ++at;
    return Replacement;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++at;
      return Replacement;
    }
    c = (c << 6) | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++at;
    return Replacement;
  }
  at += static_cast<std::size_t>(length);
  return c;
}

std::string shownText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t start = at;
    const char32_t c = nextLetter(utf8, at);
    if (isControl(c) || (c == Replacement && at - start == 1 && static_cast<unsigned char>(utf8[start]) >= 0x80))
      out += '?';
    else out.append(utf8.substr(start, at - start));
  }
  return out;
}

int letterColumns(char32_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
      (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200B || c == 0x200C || c == 0x200D)
    return 0;
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
      (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD))
    return 2;
  return 1;
}

int textColumns(std::string_view utf8) {
  int columns = 0;
  std::size_t at = 0;
  while (at < utf8.size()) columns += letterColumns(nextLetter(utf8, at));
  return columns;
}

std::vector<std::string> wrapColumns(std::string_view utf8, int columns) { return wrapColumns(utf8, columns, columns); }

std::vector<std::string> wrapColumns(std::string_view utf8, int firstColumns, int laterColumns) {
  std::vector<std::string> lines;
  firstColumns = std::max(firstColumns, 1);
  laterColumns = std::max(laterColumns, 1);
  int columns = firstColumns;
  std::string line;
  int used = 0;
  std::size_t at = 0;
  while (at < utf8.size()) {
    columns = lines.empty() ? firstColumns : laterColumns;
    while (at < utf8.size() && utf8[at] == ' ') ++at;
    if (at >= utf8.size()) break;
    std::size_t end = at;
    while (end < utf8.size() && utf8[end] != ' ') ++end;
    const std::string_view word = utf8.substr(at, end - at);
    const int wide = textColumns(word);
    if (!line.empty() && used + 1 + wide <= columns) {
      line += ' ';
      line += word;
      used += 1 + wide;
    } else {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      used = 0;
      if (wide <= columns) {
        line = word;
        used = wide;
      } else {
        // A word longer than a whole line: cut between letters.
        std::size_t i = 0;
        while (i < word.size()) {
          const std::size_t start = i;
          const int w = letterColumns(nextLetter(word, i));
          if (used + w > columns && !line.empty()) {
            lines.push_back(std::move(line));
            line.clear();
            used = 0;
            columns = laterColumns;
          }
          line.append(word.substr(start, i - start));
          used += w;
        }
      }
    }
    at = end;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string orderKey(std::string_view utf8) {
  std::string key;
  key.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t c = nextLetter(utf8, at);
    if (c >= 0x80)
      if (const LatinLetter* letter = findLatinLetter(c)) c = static_cast<unsigned char>(letter->base);
    if (c >= 'a' && c <= 'z') c -= 32;
    appendUtf8(key, c);
  }
  return key;
}

}  // namespace kinrow::family_sheet
