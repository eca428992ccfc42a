/*
 * Checks Screen's cursor movement, colours and key handling on a VirtualConsole that stands for
 * both keyboard and display. Keys are queued first, the Screen call consumes them, and the test
 * then looks at the cursor, the cells and any keys left. Rows and columns count from 1.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include "io/failure.h"
#include "support/virtual_console.h"

namespace kinrow {
namespace {

using test::VirtualConsole;

TEST(Screen, TabToColumnWritesBlanksOrStartsANewLine) {
  VirtualConsole console;
  Screen screen(console);
  screen.print("abc");
  // After "abc" the cursor is in column 4, so six blanks are written to reach column 10.
  screen.tabToColumn(10);
  EXPECT_EQ(console.column(), 10);
  screen.print("x");
  screen.tabToColumn(5);  // already beyond: next line
  EXPECT_EQ(console.row(), 2);
  EXPECT_EQ(console.column(), 5);
  screen.tabToColumn(5);  // already there: nothing
  EXPECT_EQ(console.column(), 5);
  EXPECT_EQ(console.screen().rowText(1).substr(0, 10), "abc      x");
}

TEST(Screen, PiecesHighlightKeyLettersOnly) {
  VirtualConsole console;
  Screen screen(console);
  // The "<" is the seventh character, so R falls in column 8. The final true ends the line, which
  // puts the cursor on row 2.
  screen.printPieces({{"Press <"}, hl("R"), {">e-enter"}}, true);
  EXPECT_EQ(console.screen().cell(1, 7).foreground, NormalColour);  // "<"
  EXPECT_EQ(console.screen().cell(1, 8).foreground, HighlightColour);
  EXPECT_EQ(console.screen().cell(1, 9).foreground, NormalColour);  // ">"
  EXPECT_EQ(console.row(), 2);
}

TEST(Screen, KeyChoiceIgnoresKeysOutsideTheAcceptedOnes) {
  VirtualConsole console;
  Screen screen(console);
  console.type("x\r");
  console.pressExtended(59);  // F1
  console.pressExtended('R');  // a two-character key whose code is a letter
  console.type("q");
  // The result is the key's position in the string, counted from 1. An extended key must not match
  // by its code alone, or the second one would be taken for "R" and give 1.
  EXPECT_EQ(screen.keyChoice("RrQq"), 4);
  EXPECT_EQ(console.keysLeft(), 0u);
  console.type("Q");
  // Upper and lower case count as one choice: Q is third in the string and so belongs to pair 2.
  EXPECT_EQ(screen.keyChoicePair("RrQq"), 2);
  console.type("k");
  EXPECT_EQ(screen.keyChoicePair("kKEe"), 1);
}

TEST(Screen, ReadLineEchoesAndEditsWithBackspace) {
  VirtualConsole console;
  Screen screen(console);
  screen.setColour(HighlightColour);
  // Backspace removes the d and c takes its column.
  console.type("abd\bc\r");
  EXPECT_EQ(screen.readLine(), "abc");
  EXPECT_EQ(console.screen().rowText(1).substr(0, 4), "abc ");
  EXPECT_EQ(console.screen().cell(1, 1).foreground, HighlightColour);
  EXPECT_EQ(console.row(), 2);
  console.type("\r");
  EXPECT_EQ(screen.readLine(), "");
  console.type("\b\bz\r");  // Backspace on an empty line does nothing
  EXPECT_EQ(screen.readLine(), "z");
}

TEST(Screen, ReadLineBackspacesAcrossAWrappedRow) {
  VirtualConsole console;
  Screen screen(console);
  screen.moveCursor(1, 79);
  // On the 80-column row a lands in column 79, b in 80 and c at the start of row 2. The second
  // Backspace must therefore climb back to row 1 to erase b.
  console.type("abc\b\b\r");
  EXPECT_EQ(screen.readLine(), "a");
  EXPECT_EQ(console.screen().cell(1, 80).code, ' ');
  EXPECT_EQ(console.screen().cell(2, 1).code, ' ');
}

TEST(Screen, WaitingWithNoKeysLeftEndsTheInput) {
  VirtualConsole console;
  Screen screen(console);
  // With no key queued the wait has to throw, otherwise a test short of keys would hang.
  EXPECT_THROW(screen.waitForKey(), InputEnded);
}

}  // namespace
}  // namespace kinrow
