// One entry of the descendant chart: the screen layout by columns, the file
// and printer lines built with blanks, the marriage block and the marriage
// read after a person entry.
#include "charts/descendant/descendant_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "charts/descendant/descendant_fixture.h"

namespace kinrow::test {
namespace {


// Each test writes a small PAF data set into the in-memory file system, calls writeDescendantEntry
// with a RIN, an entry kind, a generation and a column for the events, and checks what reached the
// chart file, the printer or the screen. The order of calls matters: a person entry prints while
// the session still holds the previous marriage and then reads the person's own, which the spouse
// entry after it prints. The entries of one test therefore share one session and one
// DescendantChartText, while each case of a table starts with new ones. The couple built here has
// RIN 1 for the husband and RIN 2 for the wife.
PafBuilder couple() {
  PafBuilder paf;
  PersonDetails husband;
  husband.sex = 'M';
  husband.surname = "Smith";
  husband.given1 = "John";
  husband.given2 = "Henry";
  husband.birthDate = pafDate(1850, 1, 5);
  husband.birthPlace = {"Springfield", "Sangamon", "Illinois", ""};
  husband.deathDate = pafDate(1920, 3, 7);
  husband.deathPlace = {"Springfield", "", "", ""};
  PersonDetails wife;
  wife.sex = 'F';
  wife.surname = "Jones";
  wife.given1 = "Mary";
  wife.birthPlace = {"Nowhere", "", "", ""};  // a place without a date prints nothing
  wife.christeningDate = pafDate(1852, 2, 1);
  wife.christeningPlace = {"Salem", "", "", ""};
  wife.burialDate = pafDate(1930);
  wife.burialPlace = {"Salem", "", "", ""};
  paf.person(husband);
  paf.person(wife);
  paf.family(1, 2, {}, pafDate(1872, 6, 12), {"Salem", "Marion", "Oregon", ""});
  return paf;
}

// The complete block of a married couple in generation 1. The wife has no birth or death date, so
// her two event lines fall back on christening and burial.
TEST(DescendantEntry, PersonAndSpouseOfTheFirstGeneration) {
  EntryFixture f(couple());
  f.state.printRinNumbers = "YES";
  DescendantChartText chart;
  const PersonEntryReport report = writeDescendantEntry(f.session, chart, {1, EntryKind::Person, 1, 8});
  EXPECT_EQ(report.sex, 'M');
  EXPECT_EQ(report.spouseFamily, 1);
  EXPECT_EQ(report.husband, 1);
  EXPECT_EQ(report.wife, 2);
  // The kept date begins with a blank, the one that stands after "Marr:" in the line of the spouse
  // entry below.
  EXPECT_EQ(f.state.lastMarriage.dateText, " 12 Jun 1872");
  writeDescendantEntry(f.session, chart, {2, EntryKind::Spouse, 1, 8});

  // The lone "\r" before the spouse line appears in generation 1 only and starts no new line. An
  // event line has 8 + 3 = 11 blanks before its label and is filled to 40 characters, so places
  // begin at character 41 however long the date is.
  const std::string lines =
      "     1> John Henry  SMITH  (1)\r\n" +
      fileEventLine(8, "Born: 5 Jan 1850", "Springfield, Sangamon, Illinois") + "\r\n" +
      fileEventLine(8, "Died: 7 Mar 1920", "Springfield") + "\r\n" +
      "\r" + blanks(9) + "Spouse:  Mary   JONES  (2)\r\n" +
      fileEventLine(8, "Chri: 1 Feb 1852", "Salem") + "\r\n" +
      fileEventLine(8, "Buri: 1930", "Salem") + "\r\n" +
      fileEventLine(8, "Marr: 12 Jun 1872", "Salem, Marion, Oregon") + "\r\n" +
      "\r\n";
  EXPECT_EQ(f.chartFile(), lines);
  EXPECT_EQ(f.capture.bytes(), lines);
  // Three lines for the husband, four for the wife with the marriage, and the closing empty line;
  // the lone "\r" is not counted.
  EXPECT_EQ(chart.printerLines, 8);
  EXPECT_EQ(chart.ancestorName, "John Henry  SMITH");
  EXPECT_EQ(chart.ancestorSex, 'M');
  EXPECT_EQ(chart.descendantName, "John Henry  SMITH");  // spouse entries change neither

  // The entry starts at row 2. Row 5 stays empty between person and spouse, a gap that the chart
  // file does not have.
  EXPECT_EQ(f.row(1), blanks(80));
  EXPECT_EQ(f.textAt(2, 1), " 1 > John Henry  SMITH  (1)");
  // Column 4 is the ">" and column 6 the first letter of the name. The name takes 17 columns, 6 to
  // 22, and "(1)" takes 25 to 27.
  EXPECT_EQ(f.colourAt(2, 4), NormalColour);
  EXPECT_EQ(f.colourAt(2, 6), HighlightColour);
  EXPECT_EQ(f.colourAt(2, 27), HighlightColour);  // the RIN text
  EXPECT_EQ(f.row(3).substr(0, 7), blanks(7));
  // On the screen the label, date and filling take 30 columns, here 16 + 14, so the place begins
  // at column 38. The longer marriage date below has 13 blanks for the same reason.
  EXPECT_EQ(f.textAt(3, 8), "Born: 5 Jan 1850" + blanks(14) + "Springfield, Sangamon, Illinois");
  EXPECT_EQ(f.textAt(4, 8), "Died: 7 Mar 1920" + blanks(14) + "Springfield");
  EXPECT_EQ(f.textAt(5, 1), "");
  EXPECT_EQ(f.textAt(6, 1), blanks(5) + "Spouse: Mary   JONES  (2)");
  // Column 6 is the "S" of "Spouse:" and column 14 the first letter of her name: unlike the
  // person's name, the spouse's is not highlighted.
  EXPECT_EQ(f.colourAt(6, 6), NormalColour);
  EXPECT_EQ(f.colourAt(6, 14), NormalColour);
  EXPECT_EQ(f.textAt(7, 8), "Chri: 1 Feb 1852" + blanks(14) + "Salem");
  EXPECT_EQ(f.textAt(8, 8), "Buri: 1930" + blanks(20) + "Salem");
  EXPECT_EQ(f.textAt(9, 8), "Marr: 12 Jun 1872" + blanks(13) + "Salem, Marion, Oregon");
  EXPECT_EQ(f.textAt(10, 1), "");
}

// Birth goes before christening and death before burial, and each pair is decided on its own. The
// date alone decides: all four places are set in every case, so an event without a date must give
// no line in spite of its place.
TEST(DescendantEntry, EventLinesTakeBirthOrChristeningAndDeathOrBurial) {
  struct Case {
    bool birth, christening, death, burial;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {true, true, true, true, {"Born:", "Died:"}},
      {false, true, false, true, {"Chri:", "Buri:"}},
      {false, false, false, false, {}},
      {true, false, false, true, {"Born:", "Buri:"}},
      {false, true, true, false, {"Chri:", "Died:"}},
  };
  for (const Case& c : cases) {
    PafBuilder paf;
    PersonDetails p;
    p.surname = "Smith";
    p.birthPlace = p.christeningPlace = p.deathPlace = p.burialPlace = {"Place", "", "", ""};
    // A different year for each event shows which date was really printed, not just which label.
    if (c.birth) p.birthDate = pafDate(1801);
    if (c.christening) p.christeningDate = pafDate(1802);
    if (c.death) p.deathDate = pafDate(1803);
    if (c.burial) p.burialDate = pafDate(1804);
    paf.person(p);
    EntryFixture f(paf, true, false);
    DescendantChartText chart;
    writeDescendantEntry(f.session, chart, {1, EntryKind::Person, 3, 8});
    std::string expected = "     3>    SMITH\r\n";
    for (const std::string& label : c.labels) {
      const char* year = label == "Born:" ? " 1801" : label == "Chri:" ? " 1802" : label == "Died:" ? " 1803" : " 1804";
      expected += fileEventLine(8, label + year, "Place") + "\r\n";
    }
    EXPECT_EQ(f.chartFile(), expected) << c.birth << c.christening << c.death << c.burial;
    EXPECT_EQ(chart.printerLines, 0);  // the printer is off
    EXPECT_EQ(f.capture.bytes(), "");
  }
}

// One blank follows each of the three given names, even an empty one: "John", "", "Paul" gives two
// blanks before Paul and one before SMITH. An empty surname is shown as eight underscores.
TEST(DescendantEntry, GivenNamesLoseTheirSeparatorsAndKeepTheirBlanks) {
  struct Case {
    std::string surname, given1, given2, given3, name;
  };
  const Case cases[] = {
      {"Smith", "John", "", "Paul", "John  Paul SMITH"},
      {"Smith", "", "", "Ann", "  Ann SMITH"},
      {"Smith", "", "Mary", "", " Mary  SMITH"},
      {"Smith", "John", "", "", "John   SMITH"},
      {"Smith", "", "", "", "   SMITH"},
      {"", "Ann", "Lee", "", "Ann Lee  ________"},
  };
  for (const Case& c : cases) {
    PafBuilder paf;
    paf.person('F', c.surname, c.given1, c.given2, c.given3);
    EntryFixture f(paf);
    f.state.printRinNumbers = "NO";
    DescendantChartText chart;
    writeDescendantEntry(f.session, chart, {1, EntryKind::Person, 2, 8});
    EXPECT_EQ(f.chartFile(), "     2> " + c.name + "\r\n") << c.name;
    EXPECT_EQ(f.textAt(2, 1), " 2 > " + c.name) << c.name;
    EXPECT_EQ(chart.descendantName, c.name);
    EXPECT_EQ(chart.ancestorName, "");  // only generation 1 names the ancestor
  }
}

// An empty first level hides the whole place, an empty second level is passed over, and an empty
// third level drops the fourth as well: Salem, Marion, "", USA shows "Salem, Marion". The marriage
// line still appears for its date when no place is shown, filled with blanks to 40 characters.
TEST(DescendantEntry, MarriagePlaceLevelsNeedTheirFirstLevel) {
  struct Case {
    PlaceDetails place;
    std::string shown;
  };
  const Case cases[] = {
      {{"Salem", "Marion", "Oregon", "USA"}, "Salem, Marion, Oregon, USA"},
      {{"", "Marion", "", ""}, ""},
      {{"", "Marion", "Oregon", "USA"}, ""},
      {{"Salem", "", "Oregon", "USA"}, "Salem, Oregon, USA"},
      {{"Salem", "Marion", "", "USA"}, "Salem, Marion"},
      {{"Salem", "", "", ""}, "Salem"},
  };
  for (const Case& c : cases) {
    PafBuilder paf;
    paf.person('F', "Smith", "Ann");
    paf.person('M', "Brown", "Tom");
    // Tom, RIN 2, is the husband, so the person entry for Ann has to find the marriage from the
    // wife's side.
    paf.family(2, 1, {}, pafDate(1900), c.place);
    EntryFixture f(paf);
    DescendantChartText chart;
    // Generation 2: the spouse line has no carriage return of its own.
    writeDescendantEntry(f.session, chart, {1, EntryKind::Person, 2, 8});
    writeDescendantEntry(f.session, chart, {2, EntryKind::Spouse, 2, 8});
    EXPECT_EQ(f.chartFile(), "     2> Ann   SMITH\r\n" + blanks(9) + "Spouse:  Tom   BROWN\r\n" +
                                 fileEventLine(8, "Marr: 1900", c.shown) + "\r\n\r\n")
        << c.shown;
    // The texts kept are the levels as read.
    EXPECT_EQ(f.state.lastMarriage.placeTexts[1], c.place.level2);
  }
}

TEST(DescendantEntry, LastMarriageDateCarriesUntilTheNextMarriageIsRead) {
  PafBuilder paf;
  paf.person('M', "Smith", "Sam");   // 1: unmarried
  paf.person('M', "Smith", "Carl");  // 2: married without a date
  paf.person('F', "Day", "Dora");    // 3
  // The marriage exists but has no date. It is still read and replaces the kept date with an empty
  // text, whereas Sam, without any marriage, leaves it alone.
  paf.family(2, 3, {});
  EntryFixture f(paf);
  f.state.lastMarriage.dateText = " 1888";
  f.state.lastMarriage.placeTexts = {"Old", "", "", ""};
  DescendantChartText chart;

  // A date left from before closes a person entry with an empty line and no
  // marriage line; with no marriage of his own it stays.
  PersonEntryReport report = writeDescendantEntry(f.session, chart, {1, EntryKind::Person, 1, 8});
  // Zeros mean that no marriage was found; families and persons are numbered from 1.
  EXPECT_EQ(report.spouseFamily, 0);
  EXPECT_EQ(report.husband, 0);
  EXPECT_EQ(report.wife, 0);
  EXPECT_EQ(f.state.lastMarriage.dateText, " 1888");
  EXPECT_EQ(f.state.lastMarriage.placeTexts[0], "Old");

  // Still " 1888" at this entry's block; then his own marriage, without a
  // date, empties it, so his spouse gets no marriage line and no empty line.
  report = writeDescendantEntry(f.session, chart, {2, EntryKind::Person, 2, 8});
  EXPECT_EQ(report.spouseFamily, 1);
  EXPECT_EQ(report.wife, 3);
  EXPECT_EQ(f.state.lastMarriage.dateText, "");
  writeDescendantEntry(f.session, chart, {3, EntryKind::Spouse, 2, 8});

  const std::string lines = "     1> Sam   SMITH\r\n\r\n     2> Carl   SMITH\r\n\r\n" + blanks(9) +
                            "Spouse:  Dora   DAY\r\n";
  EXPECT_EQ(f.chartFile(), lines);
  EXPECT_EQ(f.capture.bytes(), lines);
  // Three lines with names and the two empty lines that close the person entries.
  EXPECT_EQ(chart.printerLines, 5);
}

// The second digit of the generation pushes the name one column to the right, and the caller
// passes 9 instead of 8 as the event column. The spouse line moves too: 10 blanks in the file and
// 6 on the screen, against 9 and 5 in generation 1.
TEST(DescendantEntry, FromGenerationTenTheEventsMoveOneColumn) {
  PafBuilder paf;
  PersonDetails p;
  p.surname = "Smith";
  p.given1 = "Ann";
  p.birthDate = pafDate(1700);
  p.birthPlace = {"Rye", "", "", ""};
  paf.person(p);
  paf.person('M', "Brown", "Tom");
  EntryFixture f(paf);
  f.state.printRinNumbers = "YES";
  DescendantChartText chart;
  writeDescendantEntry(f.session, chart, {1, EntryKind::Person, 10, 9});
  writeDescendantEntry(f.session, chart, {2, EntryKind::Spouse, 10, 9});
  // The two are not married to each other, so there is neither a marriage line nor a closing empty
  // line.
  EXPECT_EQ(f.chartFile(), "     10> Ann   SMITH  (1)\r\n" + fileEventLine(9, "Born: 1700", "Rye") + "\r\n" + blanks(10) +
                               "Spouse:  Tom   BROWN  (2)\r\n");
  EXPECT_EQ(f.textAt(2, 1), " 10 > Ann   SMITH  (1)");
  // Column 8, where the events of generation 1 begin, must now be blank.
  EXPECT_EQ(f.row(3).substr(0, 8), blanks(8));
  // Only the label moves. The filling is one blank shorter, so the place stays at column 9 + 10 +
  // 19 = 38.
  EXPECT_EQ(f.textAt(3, 9), "Born: 1700" + blanks(19) + "Rye");
  EXPECT_EQ(f.textAt(5, 1), blanks(6) + "Spouse: Tom   BROWN  (2)");
}

}  // namespace
}  // namespace kinrow::test
