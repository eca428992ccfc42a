// A text without the blanks around it.
#pragma once

#include <string_view>

namespace kinrow {

// The text without the blanks, tabs and line ends before and after it.
inline std::string_view trimmed(std::string_view text) {
  constexpr std::string_view Blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) + 1 - first);
}

// The text without the blanks and tabs before and after it, as an argument
// of the command line is read; a line end stays.
inline std::string_view trimmedBlanks(std::string_view text) {
  constexpr std::string_view Blanks = " \t";
  const std::size_t first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) + 1 - first);
}

}  // namespace kinrow
