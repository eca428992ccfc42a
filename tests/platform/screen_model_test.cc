#include "platform/screen_model.h"

#include <gtest/gtest.h>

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
  screen.write(std::string(81, 'y'));
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 2);
}

TEST(ScreenModel, ScrollsAtTheBottomRow) {
  ScreenModel screen;
  screen.write("first");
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
