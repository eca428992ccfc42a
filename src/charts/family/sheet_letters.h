// The letters of a sheet's texts: UTF-8 read a character at a time, what
// may be shown of it on a terminal or in a text file, how many columns it
// takes there, and the key the index of names orders it by.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/text_columns.h"

namespace kinrow::family_sheet {

// The next character of `text` from `at`, which moves past it; a byte that
// starts no well-formed character is one character of its own, U+FFFD.
char32_t nextLetter(std::string_view text, std::size_t& at);

// The text as a terminal or a text file may show it: each control
// character (C0, DEL, C1, the line and paragraph separators) and each
// malformed byte as "?", so nothing from a data set steers what shows it.
std::string shownText(std::string_view utf8);

// The columns a character and a shown text take on a terminal.
using kinrow::letterColumns;
using kinrow::textColumns;

// The text broken into lines of at most `columns` columns, at blanks; a
// word longer than a line is cut between letters. Empty for an empty text.
std::vector<std::string> wrapColumns(std::string_view utf8, int columns);
// The same with a first line of its own width.
std::vector<std::string> wrapColumns(std::string_view utf8, int firstColumns, int laterColumns);

// A name's key in the order of the index: letters in capitals, an accented
// Latin letter as the plain letter under it.
std::string orderKey(std::string_view utf8);

}  // namespace kinrow::family_sheet
