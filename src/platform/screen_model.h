// The 80x25 text screen as cells. Both the terminal console and the virtual
// console of the tests keep one: it decides where the cursor goes, when a full
// row wraps and when the screen scrolls, so the two behave alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kinrow {

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool operator==(const Cell&) const = default;
};

class ScreenModel {
 public:
  static constexpr int Rows = 25;
  static constexpr int Columns = 80;

  ScreenModel() { clear(); }

  void clear();
  void moveCursor(int row, int column);
  void setColour(int foreground, int background);
  void write(std::string_view bytes);
  void lineEnd();

  int row() const { return row_; }
  // 81 while the last cell of a row has been written and the next character
  // has not yet wrapped to the following row.
  int column() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  // The codes of one row, trailing blanks included (80 characters).
  std::string rowText(int row) const;
  // All rows, trailing blanks removed, joined by "\n": for test failure output.
  std::string dump() const;
  // Counts every scroll by one row; renderers use it to follow the screen.
  std::uint64_t scrolls() const { return scrolls_; }

 private:
  // The rows are a ring: scrolling moves where row 1 starts instead of
  // moving every cell, so a long chart scrolls in constant time per line.
  int index(int row, int column) const {
    int stored = row - 1 + top_;
    if (stored >= Rows) stored -= Rows;
    return stored * Columns + (column - 1);
  }
  void scrollUp();

  std::array<Cell, Rows * Columns> cells_{};
  int top_ = 0;  // the stored row that shows as row 1
  std::array<Cell, Columns> blankRow_{};  // a blank row in the colours of the last clear or scroll
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  std::uint64_t scrolls_ = 0;
};

}  // namespace kinrow
