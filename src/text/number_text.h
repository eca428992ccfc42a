// Numbers as the program reads and writes them.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kinrow {

// One blank (or "-" for a negative number) followed by the digits, no blank
// after: " 7", "-7". Whole numbers up to 2 to the power 53 are written
// exactly; a number with a fraction keeps it (" 2.5").
std::string numberText(double value);

// numberText of a whole number from 0 up, a blank and the digits, written at
// `to`, which has room for 21 bytes; how many bytes were written. In line,
// for the charts that write one for every line.
inline std::size_t wholeNumberText(std::int64_t number, char* to) {
  to[0] = ' ';
  return static_cast<std::size_t>(std::to_chars(to + 1, to + 21, number).ptr - to);
}

// numberText followed by one blank, as printNumber writes it.
std::string printNumberText(double value);

// The digits alone: numberText without its first character.
std::string digitsText(double value);

// The value of the longest leading decimal number in `text`, blanks, tabs,
// line feeds and carriage returns ignored wherever they stand: an optional
// sign, digits with an optional fraction, an optional exponent (E or D in
// either case, optional sign, digits). 0 when there is none. A value too
// large for a double reads as the largest double of its sign.
double numericValue(std::string_view text);

// numericValue(text) > 0, as the charts ask of every piece of a name (a
// positive number is no text to them). A text whose first character that
// counts cannot start a number is 0 without the whole conversion: most
// pieces are names and leave at once.
bool isPositiveNumber(std::string_view text);

}  // namespace kinrow
