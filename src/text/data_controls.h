// Control codes that come from data (a damaged or hand-made data set, a
// typed title) never reach a chart file or the printer as controls: a name
// holding ESC "[2J" would be a command to the printer and to whatever shows
// the file. Codes below 32 and 127 in a line become "?" there (the screen
// shows their glyphs). The charts' own controls stay as they are: a line
// that is a form feed alone, and the carriage return that opens a line
// (the ancestor's spouse line begins with one); printer set-up and reset
// go their own way, never through a line.
#pragma once

#include <string>
#include <string_view>

namespace kinrow {

inline bool isDataControl(unsigned char code) { return code < 32 || code == 127; }

// Whether `line` holds a control that must be made "?".
inline bool holdsDataControl(std::string_view line) {
  if (line == "\f") return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (isDataControl(static_cast<unsigned char>(line[i])) && !(i == 0 && line[i] == '\r')) return true;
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
