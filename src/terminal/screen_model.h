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

  // Told about rows as they leave the screen: the top row as it scrolls
  // off, every row at a clear. The rows can still be read during the call.
  class Departures {
   public:
    // The top `rows` rows are leaving: 1 for a scroll, Rows for a clear.
    virtual void leaving(const ScreenModel& model, int rows) = 0;

   protected:
    ~Departures() = default;
  };

  ScreenModel() { clear(); }

  void clear();
  void moveCursor(int row, int column);
  void setColour(int foreground, int background);
  void write(std::string_view bytes);
  void lineEnd();
  // Scrolls `rows` rows off the top without telling the departures (they
  // were told of the rows another way), the cursor where it is; from Rows
  // on, the whole screen is blank.
  void scrollSilently(std::uint64_t rows);
  // At most one listener; nullptr for none.
  void setDepartures(Departures* departures) { departures_ = departures; }

  int row() const { return row_; }
  // 81 while the last cell of a row has been written and the next character
  // has not yet wrapped to the following row.
  int column() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  Cell cell(int row, int column) const {
    const int at = index(row, column);
    return Cell{codes_[at], foregrounds_[at], backgrounds_[at]};
  }
  // The Columns codes, foregrounds and backgrounds of one row, in place.
  const std::uint8_t* codesOf(int row) const { return codes_.data() + index(row, 1); }
  const std::uint8_t* foregroundsOf(int row) const { return foregrounds_.data() + index(row, 1); }
  const std::uint8_t* backgroundsOf(int row) const { return backgrounds_.data() + index(row, 1); }
  // The colours every cell of a row has (foreground + 256 x background), or
  // -1 when they may differ.
  int sharedColours(int row) const { return rowColours_[static_cast<std::size_t>(index(row, 1) / Columns)]; }
  // The codes of one row, trailing blanks included (80 characters).
  std::string rowText(int row) const;
  // All rows, trailing blanks removed, joined by "\n": for test failure output.
  std::string dump() const;
  // Counts every scroll by one row, so a caller can tell how far the
  // screen has moved since it last looked (the renderers are told of each
  // row through Departures instead).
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
  int colours() const { return foreground_ | background_ << 8; }
  // Gives `count` cells from `at` on, all on the stored row `stored`, the
  // current colours.
  void colour(int stored, int at, std::size_t count);

  // The cells as three planes (codes, foregrounds, backgrounds), so a run
  // of text is one copy and two fills.
  std::array<std::uint8_t, Rows * Columns> codes_{};
  std::array<std::uint8_t, Rows * Columns> foregrounds_{};
  std::array<std::uint8_t, Rows * Columns> backgrounds_{};
  // For each stored row the colours all its cells have (foreground + 256 x
  // background), or -1 when they differ: text written in a row's own
  // colours leaves the colour planes as they are.
  std::array<int, Rows> rowColours_{};
  int top_ = 0;  // the stored row that shows as row 1
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  std::uint64_t scrolls_ = 0;
  Departures* departures_ = nullptr;
};

}  // namespace kinrow
