#include "family/date_reading.h"

#include <gtest/gtest.h>

namespace kinrow::family {
namespace {

// The Julian Day Number of a Gregorian day, worked out apart from the
// model (Richards' algorithm), so the calendars are checked against
// days known from history.
std::int64_t gregorian(int y, int m, int d) {
  const int a = (14 - m) / 12;
  const std::int64_t yy = y + 4800 - a, mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

struct DateCase {
  const char* value;
  Date::Kind kind;
  const char* printed;
  std::int64_t sortDay;  // 0: none
  int year;              // the Gregorian year shown
  bool reported;         // a report is made of it
};

class DateReadingTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateReadingTest, ReadsPrintsAndSorts) {
  const DateCase& c = GetParam();
  std::string problem;
  const Date d = readDate(c.value, problem);
  EXPECT_EQ(d.kind, c.kind) << c.value;
  EXPECT_EQ(d.text(), c.printed) << c.value;
  EXPECT_EQ(d.sortDay(), c.sortDay) << c.value;
  EXPECT_EQ(d.year(), c.year) << c.value;
  EXPECT_EQ(!problem.empty(), c.reported) << c.value << ": " << problem;
  std::string_view given = c.value;
  given = given.substr(given.find_first_not_of(' '));
  given = given.substr(0, given.find_last_not_of(' ') + 1);
  EXPECT_EQ(d.given, given);
}

using K = Date::Kind;

INSTANTIATE_TEST_SUITE_P(
    Forms, DateReadingTest,
    ::testing::Values(
        DateCase{"5 JAN 1850", K::Exact, "5 Jan 1850", gregorian(1850, 1, 5), 1850, false},
        DateCase{"JAN 1850", K::Exact, "Jan 1850", gregorian(1850, 1, 1), 1850, false},
        DateCase{"1850", K::Exact, "1850", gregorian(1850, 1, 1), 1850, false},
        DateCase{"  2024 ", K::Exact, "2024", gregorian(2024, 1, 1), 2024, false},
        DateCase{"ABT 1850", K::About, "Abt 1850", gregorian(1850, 1, 1), 1850, false},
        DateCase{"CAL 1850", K::Calculated, "Cal 1850", gregorian(1850, 1, 1), 1850, false},
        DateCase{"EST 1850", K::Estimated, "Est 1850", gregorian(1850, 1, 1), 1850, false},
        DateCase{"BEF 1 JUN 1850", K::Before, "Bef 1 Jun 1850", gregorian(1850, 6, 1), 1850, false},
        DateCase{"AFT 1939", K::After, "Aft 1939", gregorian(1939, 1, 1), 1939, false},
        DateCase{"BET 1894 AND 1895", K::Between, "Bet 1894 and 1895", gregorian(1894, 1, 1), 1894, false},
        DateCase{"FROM 1850 TO 3 MAR 1860", K::Period, "From 1850 to 3 Mar 1860", gregorian(1850, 1, 1), 1850, false},
        DateCase{"FROM 1850", K::From, "From 1850", gregorian(1850, 1, 1), 1850, false},
        DateCase{"TO 1860", K::To, "To 1860", gregorian(1860, 1, 1), 1860, false},
        DateCase{"INT 1850 (about the time of the flood)", K::Interpreted, "1850", gregorian(1850, 1, 1), 1850, false},
        DateCase{"(the year of the flood)", K::Phrase, "(the year of the flood)", 0, 0, false},
        // Dual years: February of 1720/21 is a day of 1721.
        DateCase{"5 FEB 1720/21", K::Exact, "5 Feb 1720/21", gregorian(1721, 2, 5), 1721, false},
        DateCase{"1799/00", K::Exact, "1799/00", gregorian(1800, 1, 1), 1800, false},
        DateCase{"29 FEB 1719/20", K::Exact, "29 Feb 1719/20", gregorian(1720, 2, 29), 1720, false},
        // Years before the common era; 1 BC is the astronomers' year 0.
        DateCase{"44 B.C.", K::Exact, "44 BC", gregorian(-43, 1, 1), -44, false},
        DateCase{"15 MAR 44 BCE", K::Exact, "15 Mar 44 BC", gregorian(-43, 3, 15), -44, false},
        DateCase{"1", K::Exact, "1", gregorian(1, 1, 1), 1, false},
        DateCase{"9999", K::Exact, "9999", gregorian(9999, 1, 1), 9999, false},
        // Calendars, in both ways of naming them.
        DateCase{"@#DGREGORIAN@ 5 JAN 1850", K::Exact, "5 Jan 1850", gregorian(1850, 1, 5), 1850, false},
        DateCase{"@#DJULIAN@ 25 DEC 1642", K::Exact, "25 Dec 1642 (Julian)", gregorian(1643, 1, 4), 1643, false},
        DateCase{"JULIAN 4 OCT 1582", K::Exact, "4 Oct 1582 (Julian)", gregorian(1582, 10, 14), 1582, false},
        DateCase{"@#DHEBREW@ 1 TSH 5600", K::Exact, "1 Tishri 5600", gregorian(1839, 9, 9), 1839, false},
        DateCase{"@#DHEBREW@ 5600", K::Exact, "5600", gregorian(1839, 9, 9), 1839, false},
        DateCase{"HEBREW 1 NSN 5784", K::Exact, "1 Nisan 5784", gregorian(2024, 4, 9), 2024, false},
        DateCase{"@#DHEBREW@ 1 ADR 5784", K::Exact, "1 Adar I 5784", gregorian(2024, 2, 10), 2024, false},
        DateCase{"@#DHEBREW@ 14 ADS 5784", K::Exact, "14 Adar II 5784", gregorian(2024, 3, 24), 2024, false},
        DateCase{"@#DHEBREW@ 1 TSH 5785", K::Exact, "1 Tishri 5785", gregorian(2024, 10, 3), 2024, false},
        DateCase{"@#DFRENCH R@ 1 GERM 10", K::Exact, "1 Germinal an X", gregorian(1802, 3, 22), 1802, false},
        DateCase{"@#DFRENCH R@ 1 VEND 1", K::Exact, "1 Vend\u00e9miaire an I", gregorian(1792, 9, 22), 1792, false},
        DateCase{"FRENCH_R 18 BRUM 8", K::Exact, "18 Brumaire an VIII", gregorian(1799, 11, 9), 1799, false},
        DateCase{"@#DFRENCH R@ 6 COMP 3", K::Exact, "6 jour compl\u00e9mentaire an III", gregorian(1795, 9, 22), 1795,
                 false},
        // Words in any case, apart by blanks, tabs or line ends.
        DateCase{"@#dfrench\tr@  1 vend 1", K::Exact, "1 Vend\u00e9miaire an I", gregorian(1792, 9, 22), 1792, false},
        DateCase{"abt\t5 jan\r\n1850", K::About, "Abt 5 Jan 1850", gregorian(1850, 1, 5), 1850, false},
        DateCase{"ABT @#DJULIAN@ 1700", K::About, "Abt 1700 (Julian)", gregorian(1700, 1, 11), 1700, false},
        DateCase{"BET @#DJULIAN@ 1700 AND 1710", K::Between, "Bet 1700 and 1710 (Julian)", gregorian(1700, 1, 11), 1700,
                 false},
        // What files write beside the standard: read as meant, reported
        // where it is more than the case or a full stop.
        DateCase{"abt. 1850", K::About, "Abt 1850", gregorian(1850, 1, 1), 1850, false},
        DateCase{"Aft. 5 Jan 1939", K::After, "Aft 5 Jan 1939", gregorian(1939, 1, 5), 1939, false},
        DateCase{"about 1850", K::About, "Abt 1850", gregorian(1850, 1, 1), 1850, true},
        DateCase{"5 January 1850", K::Exact, "5 Jan 1850", gregorian(1850, 1, 5), 1850, true},
        DateCase{"1850 (more or less)", K::Interpreted, "1850", gregorian(1850, 1, 1), 1850, true},
        // Days that cannot exist are kept as given and reported.
        DateCase{"31 FEB 1850", K::Exact, "31 Feb 1850", gregorian(1850, 3, 3), 1850, true},
        DateCase{"29 FEB 1900", K::Exact, "29 Feb 1900", gregorian(1900, 3, 1), 1900, true},
        DateCase{"@#DJULIAN@ 29 FEB 1900", K::Exact, "29 Feb 1900 (Julian)", gregorian(1900, 3, 13), 1900, false},
        DateCase{"29 FEB 2000", K::Exact, "29 Feb 2000", gregorian(2000, 2, 29), 2000, false},
        DateCase{"0 JAN 1850", K::Exact, "Jan 1850", gregorian(1850, 1, 1), 1850, true},
        // A month a year lacks (Adar II of a common year, a sixth
        // complementary day) sorts as the day after the last it has.
        DateCase{"@#DHEBREW@ 1 ADS 5785", K::Exact, "1 Adar II 5785", gregorian(2025, 3, 30), 2025, true},
        DateCase{"@#DFRENCH R@ 6 COMP 4", K::Exact, "6 jour compl\u00e9mentaire an IV", gregorian(1796, 9, 22), 1796,
                 true},
        // Not a date: kept whole as a phrase.
        DateCase{"1850?", K::Phrase, "(1850?)", 0, 0, true},
        DateCase{"10000", K::Phrase, "(10000)", 0, 0, true},
        DateCase{"0", K::Phrase, "(0)", 0, 0, true},
        DateCase{"BET 1850", K::Phrase, "(BET 1850)", 0, 0, true},
        DateCase{"5 1850", K::Phrase, "(5 1850)", 0, 0, true},
        DateCase{"@#DROMAN@ 5 MAR 700", K::Phrase, "(@#DROMAN@ 5 MAR 700)", 0, 0, true},
        DateCase{"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", K::Phrase, "(1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17)", 0,
                 0, true}));

// The year with its qualifier, as lists and cells show it.
TEST(DateReading, TheYearTextKeepsTheQualifier) {
  const std::pair<const char*, const char*> cases[] = {
      {"5 JAN 1899", "1899"},
      {"1899", "1899"},
      {"ABT 1899", "Abt 1899"},
      {"CAL 1899", "Cal 1899"},
      {"EST 1899", "Est 1899"},
      {"BEF 1 JUN 1900", "Bef 1900"},
      {"AFT 1939", "Aft 1939"},
      {"BET 1894 AND 1895", "Bet 1894 and 1895"},
      {"BET JAN 1899 AND MAR 1899", "1899"},  // a range within one year is that year
      {"FROM 1850 TO 3 MAR 1860", "From 1850 to 1860"},
      {"FROM 1850", "From 1850"},
      {"TO 1860", "To 1860"},
      {"INT 1850 (about the time of the flood)", "1850"},
      {"5 FEB 1720/21", "1721"},                 // the Gregorian year, as year() gives it
      {"@#DJULIAN@ 25 DEC 1642", "1643"},
      {"ABT @#DHEBREW@ 5600", "Abt 1839"},
      {"BET 50 B.C. AND 44 B.C.", "Bet 50 BC and 44 BC"},
      {"(the year of the flood)", ""},
      {"", ""},
  };
  for (const auto& [value, shown] : cases) {
    std::string problem;
    EXPECT_EQ(readDate(value, problem).yearText(), shown) << value;
  }
}

TEST(DateReading, AnEmptyValueIsNoDate) {
  std::string problem = "left over";
  const Date d = readDate("   ", problem);
  EXPECT_FALSE(d.known());
  EXPECT_TRUE(problem.empty());
  EXPECT_EQ(d.text(), "");
}

}  // namespace
}  // namespace kinrow::family
