// The virtual console of a test fixture and the look-ups tests make on its
// screen: shared by the whole-program scenario and the session fixture.
#pragma once

#include <string>
#include <string_view>

#include "support/virtual_console.h"

namespace kinrow::test {

struct ConsoleFixture {
  VirtualConsole console;

  void type(std::string_view text) { console.type(text); }
  // The whole screen as text, for failure messages.
  std::string screenText() const { return console.dump(); }
  std::string row(int r) const { return console.screen().rowText(r); }
  // The text of row r from column c on, trailing blanks removed.
  std::string textAt(int r, int c) const { return console.textAt(r, c); }
  int colourAt(int r, int c) const { return console.colourAt(r, c); }
  // The first row (from 1) whose text contains `needle`, or 0.
  int findRow(std::string_view needle) const {
    for (int r = 1; r <= 25; ++r)
      if (row(r).find(needle) != std::string::npos) return r;
    return 0;
  }
};

}  // namespace kinrow::test
