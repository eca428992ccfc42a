// The pieces of a GEDCOM date value every reader of one takes it apart
// with: its words in capitals, the months of the calendars by their
// abbreviations, and the numbers written in it.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kinrow::gedcom {

constexpr std::array<std::string_view, 12> GregorianMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 13> HebrewMonths = {"TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS",
                                                           "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"};
constexpr std::array<std::string_view, 13> FrenchMonths = {"VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM",
                                                           "FLOR", "PRAI", "MESS", "THER", "FRUC", "COMP"};

// The month (from 1) a word in capitals names among a calendar's
// abbreviations; 0 for none.
int monthNumber(std::string_view word, std::span<const std::string_view> months);

// The value with its letters a to z in capitals, every other byte as it is.
std::string dateCapitals(std::string_view value);

// Whether a blank, a tab or a line end, which stand between the words.
constexpr bool isDateBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next word of `text` from `at`, which moves past it; empty when only
// blanks are left.
std::string_view nextDateWord(std::string_view text, std::size_t& at);

// Whether the text is digits, one at least.
bool allDigits(std::string_view text);

// The number the digits write; one of seven digits and more, too long for
// any date, as 100000.
int digitsNumber(std::string_view digits);

}  // namespace kinrow::gedcom
