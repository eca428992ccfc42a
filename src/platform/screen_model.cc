#include "platform/screen_model.h"

#include <algorithm>

namespace kinrow {

void ScreenModel::clear() {
  Cell blank;
  blank.foreground = static_cast<std::uint8_t>(foreground_);
  blank.background = static_cast<std::uint8_t>(background_);
  cells_.fill(blank);
  row_ = 1;
  column_ = 1;
}

void ScreenModel::moveCursor(int row, int column) {
  row_ = std::clamp(row, 1, Rows);
  column_ = std::clamp(column, 1, Columns);
}

void ScreenModel::setColour(int foreground, int background) {
  foreground_ = foreground & 0xff;
  if (background >= 0) background_ = background & 0xff;
}

void ScreenModel::write(std::string_view bytes) {
  for (char c : bytes) {
    if (column_ > Columns) lineEnd();
    Cell& target = cells_[index(row_, column_)];
    target.code = static_cast<std::uint8_t>(c);
    target.foreground = static_cast<std::uint8_t>(foreground_);
    target.background = static_cast<std::uint8_t>(background_);
    ++column_;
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
  std::copy(cells_.begin() + Columns, cells_.end(), cells_.begin());
  Cell blank;
  blank.foreground = static_cast<std::uint8_t>(foreground_);
  blank.background = static_cast<std::uint8_t>(background_);
  std::fill(cells_.end() - Columns, cells_.end(), blank);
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
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    if (r < Rows) out += '\n';
  }
  return out;
}

}  // namespace kinrow
