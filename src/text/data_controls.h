// Control codes that come from data (a damaged or hand-made data set, a
// typed title) never reach a chart file or the printer as controls: a name
// holding ESC "[2J" would be a command to the printer and to whatever shows
// the file. Codes below 32 and 127 in a line become "?" there (the screen
// shows their glyphs). The charts' own controls stay as they are: a line
// that is a form feed alone, and the carriage return that opens a line
// (the ancestor's spouse line begins with one); printer set-up and reset
// go their own way, never through a line.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kinrow {

inline bool isDataControl(unsigned char code) { return code < 32 || code == 127; }

// Whether `line` holds a control that must be made "?". Every line of a
// chart file is asked, so it is looked at eight bytes at a time: a byte
// below 32 sets the top bit of its place in (word - 32 each) & ~word, a
// byte of 127 the top bit of its place in the same test for zero of
// word ^ 127 each (exact as to whether there is one).
inline bool holdsDataControl(std::string_view line) {
  if (line == "\f") return false;
  std::size_t i = !line.empty() && line[0] == '\r' ? 1 : 0;
  constexpr std::uint64_t Ones = 0x0101010101010101u;
  constexpr std::uint64_t Tops = 0x8080808080808080u;
  for (; i + 8 <= line.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, line.data() + i, 8);
    const std::uint64_t deletes = word ^ (127 * Ones);
    if ((((word - 32 * Ones) & ~word) | ((deletes - Ones) & ~deletes)) & Tops) return true;
  }
  for (; i < line.size(); ++i) {
    if (isDataControl(static_cast<unsigned char>(line[i]))) return true;
  }
  return false;
}

// `line` with each control from data as "?".
inline std::string withoutDataControls(std::string_view line) {
  std::string out(line);
  if (line == "\f") return out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (isDataControl(static_cast<unsigned char>(out[i])) && !(i == 0 && out[i] == '\r')) out[i] = '?';
  }
  return out;
}

}  // namespace kinrow
