#include "picture/text_measure.h"

#include "text/text_encoding.h"

namespace kinrow::picture {

namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `s`, 0 when
// it is none (overlong, a surrogate, beyond U+10FFFF, cut short).
std::size_t sequenceLength(std::string_view s, char32_t& code) { return utf8Length(s, 0, code); }

}  // namespace

std::string drawableText(std::string_view utf8) {
  bool plain = true;
  for (char c : utf8) plain = plain && c >= 0x20 && c < 0x7F;
  if (plain) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size() + 8);
  while (!utf8.empty()) {
    char32_t code = 0;
    const std::size_t length = sequenceLength(utf8, code);
    if (length == 0) {
      out.append(Replacement);
      utf8.remove_prefix(1);
      continue;
    }
    if (code == '\t' || code == '\n' || code == '\r') out.push_back(' ');
    else if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x2028 || code == 0x2029) out.append(Replacement);
    else out.append(utf8.substr(0, length));
    utf8.remove_prefix(length);
  }
  return out;
}

std::vector<std::string> TextMeasure::wrap(std::string_view utf8, double room, const Font& font) const {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t start = utf8.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = utf8.find(' ', start);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string_view word = utf8.substr(start, end - start);
    at = end;
    if (!line.empty()) {
      const std::string longer = line + " " + std::string(word);
      if (width(longer, font) <= room) {
        line = longer;
        continue;
      }
      lines.push_back(std::move(line));
      line.clear();
    }
    if (width(word, font) <= room) {
      line = std::string(word);
    } else {
      // A word too wide on its own stands alone on its line, shortened.
      std::string shortened = fit(word, room, font);
      if (!shortened.empty()) lines.push_back(std::move(shortened));
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string TextMeasure::fit(std::string_view utf8, double room, const Font& font) const {
  if (width(utf8, font) <= room) return std::string(utf8);
  std::size_t end = utf8.size();
  while (end > 0) {
    --end;
    while (end > 0 && continuationByte(utf8[end])) --end;
    std::string candidate = std::string(utf8.substr(0, end)) + std::string(Ellipsis);
    if (end > 0 && width(candidate, font) <= room) return candidate;
  }
  return width(Ellipsis, font) <= room ? std::string(Ellipsis) : std::string();
}

}  // namespace kinrow::picture
