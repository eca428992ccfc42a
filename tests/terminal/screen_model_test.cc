/*
 * Checks the text screen of 25 rows by 80 columns: when a full row wraps, how the bottom row
 * scrolls and which colours blank cells take. The first tests pin single cases with short inputs,
 * and another pushes up to 1000 rows through the screen. The last drives the model and a simple
 * reference screen with the same pseudo-random calls and compares cursor and cells after each
 * step. Rows and columns count from 1; column 81 means a full row whose wrap is still pending.
 */
#include "terminal/screen_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace kinrow {
namespace {

TEST(ScreenModel, AFullRowWrapsOnlyWhenTheNextCharacterComes) {
  ScreenModel screen;
  screen.write(std::string(80, 'x'));
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 81);
  screen.lineEnd();  // no empty row in between
  EXPECT_EQ(screen.row(), 2);
  // 80 of these fill row 2 and the 81st wraps to row 3, leaving the cursor in column 2.
  screen.write(std::string(81, 'y'));
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 2);
}

TEST(ScreenModel, ScrollsAtTheBottomRow) {
  ScreenModel screen;
  screen.write("first");
  // 24 line ends go from row 1 to row 25 without a scroll; only the one after "last" scrolls.
  for (int i = 0; i < 24; ++i) screen.lineEnd();
  screen.write("last");
  EXPECT_EQ(screen.row(), 25);
  screen.lineEnd();
  EXPECT_EQ(screen.scrolls(), 1u);
  EXPECT_EQ(screen.rowText(24).substr(0, 4), "last");
  EXPECT_EQ(screen.rowText(1).substr(0, 5), std::string(5, ' '));
}

TEST(ScreenModel, ControlBytesAreCellsLikeAnyOther) {
  ScreenModel screen;
  screen.setColour(15, 0);
  screen.write(std::string("a\x1b\r\n", 4));
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 5);
  EXPECT_EQ(screen.cell(1, 2).code, 0x1b);
  EXPECT_EQ(screen.cell(1, 2).foreground, 15);
}

}  // namespace
}  // namespace kinrow

namespace kinrow {
namespace {

TEST(ScreenModelRing, RowsKeepTheirOrderThroughManyScrolls) {
  // The first 24 line ends just reach the bottom row, so 25 lines scroll once and 49 scroll 25
  // times, once for each row of the screen; the counts lie on both sides of these points.
  for (int lines : {24, 25, 26, 49, 50, 51, 1000}) {
    ScreenModel model;
    for (int i = 1; i <= lines; ++i) {
      model.write("line " + std::to_string(i));
      model.lineEnd();
    }
    // The last 24 lines above the cursor's empty bottom row.
    for (int r = 1; r <= 24; ++r) {
      const int shown = lines - 24 + r;
      std::string expected = shown >= 1 ? "line " + std::to_string(shown) : "";
      expected.resize(ScreenModel::Columns, ' ');
      EXPECT_EQ(model.rowText(r), expected) << lines << " lines, row " << r;
    }
    EXPECT_EQ(model.rowText(25), std::string(ScreenModel::Columns, ' '));
    // A row written across the bottom wraps onto a fresh row.
    model.write(std::string(85, 'x'));
    EXPECT_EQ(model.rowText(24), std::string(80, 'x'));
    EXPECT_EQ(model.rowText(25).substr(0, 6), "xxxxx ");
    model.clear();
    EXPECT_EQ(model.rowText(1), std::string(ScreenModel::Columns, ' '));
  }
}

TEST(ScreenModelRing, ScrolledInRowTakesTheCurrentColours) {
  ScreenModel model;
  model.moveCursor(25, 1);
  model.setColour(15, 1);
  model.lineEnd();
  EXPECT_EQ(model.cell(25, 40).foreground, 15);
  EXPECT_EQ(model.cell(25, 40).background, 1);
  model.setColour(7, 0);
  model.lineEnd();
  // The row scrolled in earlier keeps background 1 as it moves up; the new colours reach only the
  // fresh bottom row.
  EXPECT_EQ(model.cell(24, 40).background, 1);
  EXPECT_EQ(model.cell(25, 40).background, 0);
}

}  // namespace
}  // namespace kinrow

namespace kinrow {
namespace {

// The screen the plain way: every cell written one by one, a scroll moving
// every row up. The model must agree with it cell for cell whatever mix of
// colours, writes, cursor moves and scrolls it gets.
class PlainScreen {
 public:
  PlainScreen() { clear(); }
  void clear() {
    // Blanks take the current colours, which outlast the clear; only the cursor goes home.
    for (auto& row : cells_) row.fill(Cell{' ', fg_, bg_});
    row_ = column_ = 1;
  }
  void moveCursor(int row, int column) {
    row_ = std::clamp(row, 1, 25);
    column_ = std::clamp(column, 1, 80);
  }
  void setColour(int fg, int bg) {
    fg_ = static_cast<std::uint8_t>(fg);
    // A negative background leaves the present one in place.
    if (bg >= 0) bg_ = static_cast<std::uint8_t>(bg);
  }
  void write(const std::string& text) {
    for (char c : text) {
      // The wrap is made here, before the next character, so a write that ends in column 80 leaves
      // the cursor at 81 on the same row.
      if (column_ > 80) lineEnd();
      cells_[row_ - 1][column_ - 1] = Cell{static_cast<std::uint8_t>(c), fg_, bg_};
      ++column_;
    }
  }
  void lineEnd() {
    column_ = 1;
    if (row_ < 25) {
      ++row_;
      return;
    }
    // Copying from the top down reads each row before it is overwritten; the cursor stays on row
    // 25.
    for (int r = 0; r < 24; ++r) cells_[r] = cells_[r + 1];
    cells_[24].fill(Cell{' ', fg_, bg_});
  }
  const Cell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  std::array<std::array<Cell, 80>, 25> cells_{};
  int row_ = 1, column_ = 1;
  std::uint8_t fg_ = 7, bg_ = 0;
};

TEST(ScreenModelColours, AgreesWithThePlainScreenThroughMixedColoursAndScrolls) {
  ScreenModel model;
  PlainScreen plain;
  std::uint32_t state = 7;
  auto next = [&state](std::uint32_t n) {
    // The seed is fixed, so a failing step comes back on the next run. The low 8 bits are dropped
    // because they repeat after short periods in such a generator.
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % n);
  };
  for (int step = 0; step < 4000; ++step) {
    switch (next(8)) {
      case 0: {
        // Mostly the two chart colours, now and then another background.
        const int fg = next(3) == 0 ? 15 : 7, bg = next(4) == 0 ? next(3) : -1;
        model.setColour(fg, bg);
        plain.setColour(fg, bg);
        break;
      }
      case 1: {
        const int row = 1 + next(25), column = 1 + next(80);
        model.moveCursor(row, column);
        plain.moveCursor(row, column);
        break;
      }
      case 2: case 3: case 4: {
        // Lengths around a whole row and past it.
        const int lengths[] = {0, 1, 5, 40, 79, 80, 81, 160, 170};
        const std::string text(static_cast<std::size_t>(lengths[next(9)]), static_cast<char>('a' + next(26)));
        model.write(text);
        plain.write(text);
        break;
      }
      // Clears are kept rare, about one step in 320, so that scrolled and coloured rows can pile
      // up between them; otherwise 7 ends a line as 5 and 6 do.
      case 7:
        if (next(40) == 0) {
          model.clear();
          plain.clear();
          break;
        }
        [[fallthrough]];
      default:
        model.lineEnd();
        plain.lineEnd();
        break;
    }
    // Comparing after each step makes the failure name the first step where the two screens part.
    ASSERT_EQ(model.row(), plain.row()) << "step " << step;
    ASSERT_EQ(model.column(), plain.column()) << "step " << step;
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        ASSERT_EQ(model.cell(r, c), plain.cell(r, c)) << "step " << step << ", row " << r << ", column " << c;
  }
}

}  // namespace
}  // namespace kinrow
