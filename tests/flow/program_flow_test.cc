// The spine of the program on the virtual console: title, data path, data
// set check, the menus and the end of the program.
#include <gtest/gtest.h>

#include "console/screen.h"
#include "support/scenario.h"

namespace kinrow::test {
namespace {

// A data set whose INDIV2.DAT holds a header and one individual, and an
// existing index, so the index step only asks whether to keep it.
void putDataSet(Scenario& s, const std::string& dir) {
  s.fs.addDirectory(dir);
  s.fs.putFile(dir + "/INDIV2.DAT", std::string(2 * 92, '\0'));
  s.fs.putFile(dir + "/MARR2.DAT", std::string(28, '\0'));
  s.fs.putFile(dir + "/NAME2.DAT", std::string(21, '\0'));
  s.fs.putFile(dir + "/kinrow.idx", std::string(12, '\0'));
}

TEST(ProgramFlow, TitleScreenAndPathPromptStandInTheirColumns) {
  Scenario s;
  s.runUntilInputEnds();
  EXPECT_EQ(s.textAt(1, 35), "KINROW.EXE");
  EXPECT_EQ(s.row(1).substr(0, 34), std::string(34, ' '));
  EXPECT_EQ(s.textAt(2, 28), "Version 2.3, 5 Dec 1994");
  EXPECT_NE(s.row(3).substr(15, 10), std::string(10, ' '));
  EXPECT_EQ(s.row(3).substr(0, 15), std::string(15, ' '));
  // Three empty lines, then the prompt at column 15.
  for (int r = 4; r <= 6; ++r) EXPECT_EQ(s.textAt(r, 1), "") << r;
  EXPECT_EQ(s.textAt(7, 15), "Enter drive:\\path of PAF data files ?");
  EXPECT_EQ(s.row(7).substr(14, 39), "Enter drive:\\path of PAF data files ?  ");
  EXPECT_EQ(s.colourAt(7, 15), NormalColour);   // "E" of "Enter"
  EXPECT_EQ(s.colourAt(7, 21), HighlightColour);  // "d" of "drive:\path"
  EXPECT_EQ(s.colourAt(7, 31), HighlightColour);  // "h"
  EXPECT_EQ(s.colourAt(7, 32), NormalColour);   // the blank after it
  EXPECT_EQ(s.colourAt(7, 36), HighlightColour);  // "P" of "PAF"
  EXPECT_EQ(s.colourAt(7, 39), NormalColour);
  // The cursor waits after the two blanks.
  EXPECT_EQ(s.console.row(), 7);
  EXPECT_EQ(s.console.column(), 54);
}

TEST(ProgramFlow, MissingDataSetOffersReentryBelowWithoutClearing) {
  Scenario s;
  s.fs.addDirectory("C:/PAF");
  s.type("C:\\PAF\rrD:\\OTHER\\\r");
  s.runUntilInputEnds();
  EXPECT_EQ(s.textAt(7, 15), "Enter drive:\\path of PAF data files ?  C:\\PAF");
  EXPECT_EQ(s.textAt(8, 1), "");
  EXPECT_EQ(s.textAt(9, 15), "PAF data not found in C:\\PAF\\");
  EXPECT_EQ(s.colourAt(9, 15), HighlightColour);  // "PAF "
  EXPECT_EQ(s.colourAt(9, 19), NormalColour);     // "data"
  EXPECT_EQ(s.colourAt(9, 37), HighlightColour);  // the DataPath
  EXPECT_EQ(s.textAt(11, 15), "Press <R>e-enter or <Q>uit");
  EXPECT_EQ(s.colourAt(11, 22), HighlightColour);
  EXPECT_EQ(s.colourAt(11, 36), HighlightColour);
  // R: the prompt again below, the first answer still on the screen.
  EXPECT_EQ(s.textAt(12, 15), "Enter drive:\\path of PAF data files ?  D:\\OTHER\\");
  // The check leaves no empty INDIV2.DAT behind.
  EXPECT_FALSE(s.fs.hasFile("C:/PAF/indiv2.dat"));
}

TEST(ProgramFlow, EmptyAnswerLooksInTheRootDirectory) {
  Scenario s;
  s.type("\r");
  s.runUntilInputEnds();
  EXPECT_EQ(s.textAt(9, 15), "PAF data not found in \\");
  EXPECT_FALSE(s.fs.hasFile("/indiv2.dat"));
}

TEST(ProgramFlow, PathWithAndWithoutFinalBackslashNameTheSameDataSet) {
  for (const char* answer : {"C:\\PAF\r", "C:\\PAF\\\r"}) {
    Scenario s;
    putDataSet(s, "C:/PAF");
    s.type(answer);
    s.type("e");  // keep the existing index
    s.type("q");  // quit at the main menu
    s.runToEnd();
    EXPECT_NE(s.findRow("<D>escendant chart or <A>hnentafel or <Q>uit ?"), 0) << s.screenText();
    EXPECT_TRUE(s.fs.hasFile("C:/PAF/kinrow.idx")) << "Q at the main menu keeps the index";
    EXPECT_EQ(s.fs.openFiles(), 0);
  }
}

TEST(ProgramFlow, MainMenuLayoutAndItsUnhighlightedQ) {
  Scenario s;
  putDataSet(s, "C:/PAF");
  s.type("C:\\PAF\re");
  s.runUntilInputEnds();
  ASSERT_EQ(s.textAt(1, 15), "<D>escendant chart or <A>hnentafel or <Q>uit ?") << s.screenText();
  EXPECT_EQ(s.colourAt(1, 16), HighlightColour);  // D
  EXPECT_EQ(s.colourAt(1, 38), HighlightColour);  // A
  EXPECT_EQ(s.colourAt(1, 53), NormalColour);     // Q
}

TEST(ProgramFlow, RinNumbersQuestionFollowsDAndA) {
  for (const char* menuKey : {"a", "A", "d", "D"}) {
    Scenario s;
    putDataSet(s, "C:/PAF");
    s.type("C:\\PAF\re");
    s.console.pressExtended(59);  // F1 is ignored
    s.type(menuKey);
    s.runUntilInputEnds();
    const int row = s.findRow("Do you want to print RIN numbers on the chart [Y/N] ?");
    ASSERT_NE(row, 0) << s.screenText();
    EXPECT_EQ(s.textAt(row, 13), "Do you want to print RIN numbers on the chart [Y/N] ?");
    EXPECT_EQ(s.colourAt(row, 13 + 47), HighlightColour);  // Y
    EXPECT_EQ(s.colourAt(row, 13 + 49), NormalColour);     // N
  }
}

TEST(ProgramFlow, QuitAtDataNotFoundLeadsToTheEndMenu) {
  Scenario s;
  s.fs.addDirectory("C:/PAF");
  s.type("C:\\PAF\r");
  s.console.pressExtended(72);  // cursor up: ignored
  s.type("xQ");
  s.runUntilInputEnds();
  const int dashes = s.findRow(std::string(78, '-'));
  ASSERT_NE(dashes, 0) << s.screenText();
  EXPECT_EQ(s.textAt(dashes, 1), std::string(78, '-'));
  EXPECT_EQ(s.textAt(dashes + 3, 1), "Do you wish :");
  EXPECT_EQ(s.textAt(dashes + 5, 1), "    <N>ew Data Base    <S>ame Data Base  or   <Q>uit");
  EXPECT_EQ(s.colourAt(dashes + 5, 6), HighlightColour);
  EXPECT_EQ(s.colourAt(dashes + 5, 25), HighlightColour);
  EXPECT_EQ(s.colourAt(dashes + 5, 48), HighlightColour);
  EXPECT_TRUE(s.printer.bytes().empty()) << "nothing was printed, so nothing is reset";
}

TEST(ProgramFlow, EndMenuQuitAsksToKeepOrEraseTheIndex) {
  Scenario s;
  s.fs.addDirectory("C:/PAF");
  s.type("C:\\PAF\rqq");
  s.runUntilInputEnds();
  EXPECT_EQ(s.textAt(2, 15), "Do you want to <K>eep or <E>rase your Index file ?") << s.screenText();
  EXPECT_EQ(s.colourAt(2, 31), HighlightColour);
  EXPECT_EQ(s.colourAt(2, 41), HighlightColour);
  EXPECT_EQ(s.colourAt(2, 40), NormalColour);
}

TEST(ProgramFlow, EraseWithoutAnyDataSetFoundEndsQuietly) {
  // No data set was ever found, so there is no index file to name; E
  // erases nothing and ends the program.
  Scenario s;
  s.fs.addDirectory("C:/PAF");
  s.type("C:\\PAF\rQQE");
  s.runToEnd();
  EXPECT_TRUE(s.fs.fileNames().empty());
}

TEST(ProgramFlow, SameDataBaseChecksTheDataSetAgain) {
  Scenario s;
  s.fs.addDirectory("C:/PAF");
  s.type("C:\\PAF\rq");  // data not found, then the end menu
  s.type("s");           // same data base: checked again, still not found
  s.runUntilInputEnds();
  EXPECT_EQ(s.textAt(2, 15), "PAF data not found in C:\\PAF\\") << s.screenText();
}

TEST(ProgramFlow, NewDataBaseAsksForThePathAfresh) {
  Scenario s;
  s.fs.addDirectory("C:/PAF");
  s.type("C:\\PAF\rqn");
  s.runUntilInputEnds();
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(s.textAt(r, 1), "") << s.screenText();
  EXPECT_EQ(s.textAt(4, 15), "Enter drive:\\path of PAF data files ?") << s.screenText();
}

TEST(ProgramFlow, MissingDirectoryShowsTheLocationAndThePathMessage) {
  Scenario s;
  s.type("C:\\NOPE\r");
  s.runUntilInputEnds();
  EXPECT_EQ(s.textAt(8, 1), " 110") << s.screenText();
  EXPECT_EQ(s.textAt(10, 15), "Path C:\\NOPE\\ not found");
  EXPECT_EQ(s.colourAt(10, 15), NormalColour);
  EXPECT_EQ(s.colourAt(10, 20), HighlightColour);
  EXPECT_EQ(s.colourAt(10, 28), NormalColour);
  EXPECT_EQ(s.textAt(12, 15), "Press <R>e-enter or <Q>uit");
  EXPECT_EQ(s.fs.openFiles(), 0);
}

TEST(ProgramFlow, PathMessageThenReentryOrTheEndMenu) {
  Scenario s;
  s.fs.addDirectory("C:/PAF");
  s.type("C:\\NOPE\rR");
  s.type("C:\\PAF\rQ");  // now the data set is simply missing; Q: end menu
  s.runUntilInputEnds();
  EXPECT_NE(s.findRow("Path C:\\NOPE\\ not found"), 0) << s.screenText();
  EXPECT_NE(s.findRow("PAF data not found in C:\\PAF\\"), 0);
  EXPECT_NE(s.findRow("<N>ew Data Base"), 0);
}

TEST(ProgramFlow, DataDirFromTheCommandLineIsShownTypedAndChecked) {
  Scenario s;
  putDataSet(s, "C:/PAF");
  s.options.dataPath = "C:\\PAF";
  s.type("e");  // keep the existing index
  s.type("q");  // quit at the main menu
  s.runToEnd();
  EXPECT_NE(s.findRow("<D>escendant chart or <A>hnentafel or <Q>uit ?"), 0) << s.screenText();
}

TEST(ProgramFlow, DataDirNotFoundOffersReentryAtTheKeyboard) {
  Scenario s;
  s.fs.addDirectory("C:/PAF");
  // A directory name in UTF-8 whose letters code page 437 has; the line end
  // inside it is no Enter.
  s.options.dataPath = "D:\\G\xc3\xa9n\xc3\xa9\x61logie\nX";
  s.type("r");
  s.type("C:\\PAF\r");
  s.runUntilInputEnds();
  EXPECT_EQ(s.textAt(7, 15), "Enter drive:\\path of PAF data files ?  D:\\G\x82n\x82\x61logieX") << s.screenText();
  EXPECT_EQ(s.textAt(10, 15), "Path D:\\G\x82n\x82\x61logieX\\ not found") << s.screenText();
  // R asks again, and the answer now comes from the keyboard.
  EXPECT_NE(s.findRow("Enter drive:\\path of PAF data files ?  C:\\PAF"), 0) << s.screenText();
  EXPECT_NE(s.findRow("PAF data not found in C:\\PAF\\"), 0) << s.screenText();
}

// A DataPath typed with "/" only is shown with "/" before the names made
// from it; one with a "\" anywhere keeps the "\" of a DOS path.
TEST(ProgramFlow, TheDataPathIsShownWithTheSeparatorItWasTypedWith) {
  struct Case {
    std::string typed, shown;
  };
  const Case cases[] = {
      {"samples/family", "samples/family/"},   {"samples/family/", "samples/family/"},
      {"/media/PAF", "/media/PAF/"},           {"C:\\PAF", "C:\\PAF\\"},
      {"C:\\PAF\\", "C:\\PAF\\"},              {"D:/old\\PAF", "D:/old\\PAF\\"},
      {"PAF", "PAF\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Scenario s;
    s.type(c.typed + "\r");
    s.runUntilInputEnds();
    EXPECT_NE(s.findRow("Path " + c.shown + " not found"), 0) << s.screenText();
  }
}

TEST(ProgramFlow, EndOfInputEndsTheProgramWithEveryFileClosed) {
  Scenario s;
  putDataSet(s, "C:/PAF");
  s.type("C:\\PAF\r");
  EXPECT_EQ(s.run(), ExitInputEnded);
  EXPECT_EQ(s.fs.openFiles(), 0);
  EXPECT_TRUE(s.fs.hasFile("C:/PAF/kinrow.idx"));
}

}  // namespace
}  // namespace kinrow::test
