/*
 * Keeps the cells, cursor and colours of a text screen as output is written to it. Text goes in at
 * the cursor in the current colours; a line end on the bottom row scrolls. The rows lie in a ring
 * that starts at top_, so a screen row is found through index(), not by its place in cells_.
 */
#include "platform/screen_model.h"

#include <algorithm>

namespace kinrow {

void ScreenModel::clear() {
  // Row by row from the one blank row, a block copy each.
  Cell blank;
  blank.foreground = static_cast<std::uint8_t>(foreground_);
  blank.background = static_cast<std::uint8_t>(background_);
  if (!(blankRow_[0] == blank)) blankRow_.fill(blank);
  for (int row = 0; row < Rows; ++row) std::copy(blankRow_.begin(), blankRow_.end(), cells_.begin() + row * Columns);
  top_ = 0;
  row_ = 1;
  column_ = 1;
}

void ScreenModel::moveCursor(int row, int column) {
  row_ = std::clamp(row, 1, Rows);
  column_ = std::clamp(column, 1, Columns);
}

void ScreenModel::setColour(int foreground, int background) {
  foreground_ = foreground & 0xff;
  // A negative background keeps the one in force.
  if (background >= 0) background_ = background & 0xff;
}

void ScreenModel::write(std::string_view bytes) {
  const auto foreground = static_cast<std::uint8_t>(foreground_);
  const auto background = static_cast<std::uint8_t>(background_);
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Column 81 means the row is full. The wrap waits for this next character, so text ending
    // exactly at column 80 of the bottom row does not scroll it away.
    if (column_ > Columns) lineEnd();
    // The rest of the text that fits on this row, written in one run.
    const std::size_t run = std::min(bytes.size() - at, static_cast<std::size_t>(Columns - column_ + 1));
    Cell* target = &cells_[index(row_, column_)];
    for (std::size_t i = 0; i < run; ++i) target[i] = Cell{static_cast<std::uint8_t>(bytes[at + i]), foreground, background};
    at += run;
    column_ += static_cast<int>(run);
  }
}

void ScreenModel::lineEnd() {
  column_ = 1;
  if (row_ == Rows) {
    scrollUp();
  } else {
    ++row_;
  }
}

void ScreenModel::scrollUp() {
  // The old row 1 becomes the new bottom row, blanked by one copy.
  Cell blank;
  blank.foreground = static_cast<std::uint8_t>(foreground_);
  blank.background = static_cast<std::uint8_t>(background_);
  if (!(blankRow_[0] == blank)) blankRow_.fill(blank);
  std::copy(blankRow_.begin(), blankRow_.end(), cells_.begin() + top_ * Columns);
  // The blanked row becomes row 25 only through this step: with top_ at 24 the start goes back to
  // 0, otherwise it moves on by one.
  top_ = top_ + 1 == Rows ? 0 : top_ + 1;
  ++scrolls_;
}

std::string ScreenModel::rowText(int row) const {
  std::string text;
  text.reserve(Columns);
  for (int c = 1; c <= Columns; ++c) text.push_back(static_cast<char>(cell(row, c).code));
  return text;
}

std::string ScreenModel::dump() const {
  std::string out;
  for (int r = 1; r <= Rows; ++r) {
    std::string line = rowText(r);
    // On a blank row the search gives npos, and npos + 1 is 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    if (r < Rows) out += '\n';
  }
  return out;
}

}  // namespace kinrow
