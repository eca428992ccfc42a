/*
 * Writes text, ends lines and moves the cursor on an in-memory screen of 25 rows by 80 columns,
 * then reads back cells, row text, cursor and scroll count. Rows and columns count from 1. A line
 * end on row 25 moves the rows up by one and brings in a blank bottom row.
 */
#include "platform/screen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace kinrow {
namespace {

TEST(ScreenModel, AFullRowWrapsOnlyWhenTheNextCharacterComes) {
  ScreenModel screen;
  screen.write(std::string(80, 'x'));
  EXPECT_EQ(screen.row(), 1);
  // Column 81 marks a full row whose wrap is still pending.
  EXPECT_EQ(screen.column(), 81);
  screen.lineEnd();  // no empty row in between
  EXPECT_EQ(screen.row(), 2);
  screen.write(std::string(81, 'y'));
  EXPECT_EQ(screen.row(), 3);
  // 80 of the 81 characters fill row 2 and the last one wraps to row 3, leaving the cursor in
  // column 2.
  EXPECT_EQ(screen.column(), 2);
}

TEST(ScreenModel, ScrollsAtTheBottomRow) {
  ScreenModel screen;
  screen.write("first");
  // 24 line ends go from row 1 to row 25 without a scroll; the next one scrolls.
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
  // The scrolls number the lines less 24: none, 1, 2, then 25 to 27, just past a full turn of the
  // 25 rows, and 976.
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
  // The second scroll carries the row up with the background it came in with.
  EXPECT_EQ(model.cell(24, 40).background, 1);
  EXPECT_EQ(model.cell(25, 40).background, 0);
}

}  // namespace
}  // namespace kinrow
