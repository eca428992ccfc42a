// How many columns of a terminal (or of a text file read in a fixed-width
// font) a text takes: the measure every text laid out in columns goes by.
#pragma once

#include <string_view>

namespace kinrow {

// 0 for a combining mark, a zero-width space or joiner, a direction mark or
// a variation selector; 2 for the wide letters of Chinese, Japanese and
// Korean and the pictographs; else 1.
int letterColumns(char32_t letter);

// The columns of a UTF-8 text, a byte that begins no character one column.
int textColumns(std::string_view utf8);

}  // namespace kinrow
