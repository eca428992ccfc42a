#include "charts/family/sheet_letters.h"

#include <algorithm>

#include "text/latin_letters.h"
#include "text/text_encoding.h"

namespace kinrow::family_sheet {

namespace {

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

}  // namespace

char32_t nextLetter(std::string_view text, std::size_t& at) { return nextUtf8OrReplacement(text, at); }

std::string shownText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t start = at;
    const char32_t c = nextLetter(utf8, at);
    if (isControl(c) || (c == ReplacementCharacter && at - start == 1 && static_cast<unsigned char>(utf8[start]) >= 0x80))
      out += '?';
    else out.append(utf8.substr(start, at - start));
  }
  return out;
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
