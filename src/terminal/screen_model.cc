/*
 * Text is copied in at the cursor in runs of at most one row, and going past the bottom row blanks
 * the oldest stored row and turns the ring by one. Writes and scrolls both colour their cells
 * through the per-row colour record, which must stay in step with the colour planes. The listener
 * is called before cells are blanked, while the leaving rows can still be read.
 */
#include "terminal/screen_model.h"

#include <algorithm>
#include <cstring>

namespace kinrow {

void ScreenModel::colour(int stored, int at, std::size_t count) {
  const int wanted = colours();
  if (rowColours_[static_cast<std::size_t>(stored)] == wanted) return;
  std::memset(foregrounds_.data() + at, foreground_, count);
  std::memset(backgrounds_.data() + at, background_, count);
  // A partial run in new colours gives -1, which equals no real pair, so later writes to the row
  // fill the planes again.
  rowColours_[static_cast<std::size_t>(stored)] = count == static_cast<std::size_t>(Columns) ? wanted : -1;
}

void ScreenModel::clear() {
  if (departures_ != nullptr) departures_->leaving(*this, Rows);
  codes_.fill(' ');
  foregrounds_.fill(static_cast<std::uint8_t>(foreground_));
  backgrounds_.fill(static_cast<std::uint8_t>(background_));
  rowColours_.fill(colours());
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
  // A negative background keeps the current one.
  if (background >= 0) background_ = background & 0xff;
}

void ScreenModel::write(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    // The wrap waits for another byte: 80 bytes from column 1 of row 25 leave column 81 and no
    // scroll.
    if (column_ > Columns) lineEnd();
    // The rest of the text that fits on this row, written in one run.
    const std::size_t run = std::min(bytes.size() - at, static_cast<std::size_t>(Columns - column_ + 1));
    const int target = index(row_, column_);
    std::memcpy(codes_.data() + target, bytes.data() + at, run);
    colour(target / Columns, target, run);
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
  if (departures_ != nullptr) departures_->leaving(*this, 1);
  // The old row 1 becomes the new bottom row, blanked in the current colours.
  std::memset(codes_.data() + top_ * Columns, ' ', Columns);
  // This must come before top_ moves, while it still names the row being blanked.
  colour(top_, top_ * Columns, Columns);
  top_ = top_ + 1 == Rows ? 0 : top_ + 1;
  ++scrolls_;
}

void ScreenModel::scrollSilently(std::uint64_t rows) {
  // Blanking stops at 25 rows, but scrolls_ still grows by the full count.
  const int blanks = rows >= static_cast<std::uint64_t>(Rows) ? Rows : static_cast<int>(rows);
  for (int r = 0; r < blanks; ++r) {
    std::memset(codes_.data() + top_ * Columns, ' ', Columns);
    colour(top_, top_ * Columns, Columns);
    top_ = top_ + 1 == Rows ? 0 : top_ + 1;
  }
  scrolls_ += rows;
}

std::string ScreenModel::rowText(int row) const {
  return std::string(reinterpret_cast<const char*>(codes_.data()) + index(row, 1), Columns);
}

std::string ScreenModel::dump() const {
  std::string out;
  for (int r = 1; r <= Rows; ++r) {
    std::string line = rowText(r);
    // For a blank row npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    if (r < Rows) out += '\n';
  }
  return out;
}

}  // namespace kinrow
