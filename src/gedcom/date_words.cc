#include "gedcom/date_words.h"

namespace kinrow::gedcom {

int monthNumber(std::string_view word, std::span<const std::string_view> months) {
  for (std::size_t i = 0; i < months.size(); ++i)
    if (months[i] == word) return static_cast<int>(i) + 1;
  return 0;
}

std::string dateCapitals(std::string_view value) {
  std::string upper(value);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return upper;
}

std::string_view nextDateWord(std::string_view text, std::size_t& at) {
  while (at < text.size() && isDateBlank(text[at])) ++at;
  const std::size_t start = at;
  while (at < text.size() && !isDateBlank(text[at])) ++at;
  return text.substr(start, at - start);
}

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

int digitsNumber(std::string_view digits) {
  int n = 0;
  for (char c : digits) {
    if (n > 100000) return 100000;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace kinrow::gedcom
