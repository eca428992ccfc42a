#include "gedcom/gedcom_date.h"

#include <gtest/gtest.h>

#include "paf/decode_date.h"

namespace kinrow::gedcom {
namespace {

struct DateCase {
  const char* value;
  const char* printed;  // as the charts print the stored date, leading blank included
  bool noted;           // whether the reading says it changed something
};

class ReadGedcomDate : public testing::TestWithParam<DateCase> {};

TEST_P(ReadGedcomDate, StoresWhatTheChartsPrint) {
  const DateCase& c = GetParam();
  const DateReading r = readGedcomDate(c.value);
  EXPECT_EQ(decodePafDate(encodePafDate(r.fields)), c.printed) << c.value;
  EXPECT_EQ(!r.note.empty(), c.noted) << c.value << ": " << r.note;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ReadGedcomDate,
    testing::Values(DateCase{"15 JUN 1850", " 15 Jun 1850", false}, DateCase{"jun 1850", " Jun 1850", false},
                    DateCase{"1850", " 1850", false}, DateCase{"  2 feb 1720  ", " 2 Feb 1720", false},
                    DateCase{"ABT 1850", " Abt 1850", false}, DateCase{"CAL 1850", " Abt 1850", false},
                    DateCase{"EST 3 MAR 1850", " Abt 3 Mar 1850", false},
                    DateCase{"BEF 5 FEB 1720/21", " Bef 5 Feb 1720/1721", false},
                    DateCase{"AFT 31 DEC 1901", " Aft 31 Dec 1901", false}, DateCase{"1799/00", " 1799/1800", false},
                    DateCase{"@#DGREGORIAN@ 1 JAN 1900", " 1 Jan 1900", false},
                    DateCase{"INT 1850 (about the time of the flood)", " 1850", false},
                    // Ranges and periods.
                    DateCase{"BET 1850 AND 1855", " Abt 1850", true},
                    DateCase{"BET 1794 AND 1795", " Abt 1794", true},
                    DateCase{"FROM 3 MAR 1850 TO 1860", " Abt 1850", true},
                    DateCase{"BET MAR 1850 AND MAR 1850", " Abt Mar 1850", true},
                    DateCase{"BET 1 MAR 1850 AND 20 MAR 1850", " Abt Mar 1850", true},
                    DateCase{"FROM 5 MAR 1850 TO 5 MAR 1850", " Abt 5 Mar 1850", true},
                    DateCase{"BET 5 MAR 1850 AND 5 APR 1850", " Abt 1850", true},
                    DateCase{"bet. 1720/21 and. 1720/21", " Abt 1720/1721", true},
                    // Qualifiers as people write them.
                    DateCase{"AFT. 1939", " Aft 1939", false}, DateCase{"BEF. 1881", " Bef 1881", false},
                    DateCase{"ABT. 1850", " Abt 1850", false}, DateCase{"abt 1850", " Abt 1850", false},
                    DateCase{"Est. 3 mar 1850", " Abt 3 Mar 1850", false}, DateCase{"cal. 1850", " Abt 1850", false},
                    DateCase{"aft 1939", " Aft 1939", false}, DateCase{"Bef 1881", " Bef 1881", false},
                    DateCase{"int. 1850 (the flood)", " 1850", false}, DateCase{"from. 1850", " Aft 1850", true},
                    DateCase{"AFTER 1939", " Abt 1939", true},  // no qualifier of the standard's
                    DateCase{"BET 1900 AND 1850", " Abt 1900", true}, DateCase{"BET 1500 AND 1800", " Abt 1500", true},
                    DateCase{"FROM 1850", " Aft 1850", true}, DateCase{"TO 1850", " Bef 1850", true},
                    // Other calendars.
                    DateCase{"@#DJULIAN@ 11 FEB 1731/32", " 11 Feb 1731/1732", true},
                    DateCase{"JULIAN 11 FEB 1731", " 11 Feb 1731", true},
                    // Other calendars converted with their months: a day is
                    // its Gregorian day, a month alone about the month it
                    // begins in, a year alone about the year most of it is in.
                    DateCase{"@#DHEBREW@ 5600", " Abt 1840", true},
                    DateCase{"@#DHEBREW@ 1 TSH 5600", " 9 Sep 1839", true},
                    DateCase{"@#DHEBREW@ 15 NSN 5784", " 23 Apr 2024", true},
                    DateCase{"ABT @#DHEBREW@ 1 ADS 5784", " Abt 11 Mar 2024", true},
                    DateCase{"@#DHEBREW@ TVT 5600", " Abt Dec 1839", true},
                    DateCase{"@#DHEBREW@ 1 ADS 5785", " Abt 2025", true},
                    DateCase{"@#DFRENCH R@ 12 VEND 8", " 4 Oct 1799", true},
                    DateCase{"@#DFRENCH R@ 1 GERM 10", " 22 Mar 1802", true},
                    DateCase{"@#DFRENCH R@ 18 BRUM 8", " 9 Nov 1799", true},
                    DateCase{"FRENCH_R 6 COMP 11", " 23 Sep 1803", true},
                    DateCase{"@#DFRENCH R@ 10", " Abt 1802", true},
                    // Words in any case, apart by blanks, tabs or line ends.
                    DateCase{"@#dfrench\tr@  1 germ 10", " 22 Mar 1802", true},
                    DateCase{"abt\t5 jan\r\n1850", " Abt 5 Jan 1850", false},
                    // Days that do not exist keep the month and the year.
                    DateCase{"31 FEB 1850", " Feb 1850", true},
                    DateCase{"29 FEB 1900", " Feb 1900", true},
                    DateCase{"29 FEB 1904", " 29 Feb 1904", false},
                    DateCase{"@#DJULIAN@ 29 FEB 1900", " 29 Feb 1900", true},
                    DateCase{"0 JAN 1850", " Jan 1850", true},
                    DateCase{"ABT 32 MAR 1850", " Abt Mar 1850", true},
                    DateCase{"31 APR 1850", " Apr 1850", true},
                    DateCase{"@#DFRENCH R@ 6 COMP 10", " Abt Sep 1802", true},
                    // Phrases: the charts' own form is read whole, others by their year.
                    DateCase{"(Bef 5 Feb 1720/1725)", " Bef 5 Feb 1720/1725", false},
                    DateCase{"(15 1850)", " 15 1850", false}, DateCase{"(about the spring of 1848)", " Abt 1848", true},
                    DateCase{"Easter 1848", " Abt 1848", true},
                    // No date.
                    DateCase{"", "", false}, DateCase{"(unknown)", "", true}, DateCase{"44 B.C.", "", true},
                    DateCase{"5000", "", true}, DateCase{"(Bef 5 Feb 99999999999)", "", true}, DateCase{"BET 1850", " Abt 1850", true}));

TEST(ReadGedcomDateYears, EveryYearTheFieldHoldsIsStoredAndPrinted) {
  for (const char* value : {"1 Jan 2020", "2024", "4095"}) {
    const DateReading r = readGedcomDate(value);
    EXPECT_TRUE(r.note.empty()) << value << ": " << r.note;
    EXPECT_EQ(decodePafDate(encodePafDate(r.fields)), std::string(" ") + value);
  }
}

TEST(ReadGedcomDateYears, ADayThatDoesNotExistIsReportedAsSuch) {
  const DateReading r = readGedcomDate("31 FEB 1850");
  EXPECT_NE(r.note.find("the day does not exist in its month; kept as the month and year"), std::string::npos)
      << r.note;
}

struct ExportCase {
  PafDateFields fields;
  const char* text;
};

class GedcomDateText : public testing::TestWithParam<ExportCase> {};

TEST_P(GedcomDateText, WritesTheStandardFormOrAPhrase) {
  const ExportCase& c = GetParam();
  EXPECT_EQ(gedcomDateText(encodePafDate(c.fields)), c.text);
  // What is written reads back as the same date.
  EXPECT_EQ(encodePafDate(readGedcomDate(c.text).fields), encodePafDate(c.fields)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GedcomDateText,
    testing::Values(ExportCase{{1850, 6, 15, Qualifier::Exact, 0}, "15 JUN 1850"},
                    ExportCase{{1850, 6, 0, Qualifier::Exact, 0}, "JUN 1850"},
                    ExportCase{{1850, 0, 0, Qualifier::About, 0}, "ABT 1850"},
                    ExportCase{{1720, 2, 5, Qualifier::Before, 1}, "BEF 5 FEB 1720/21"},
                    ExportCase{{1799, 0, 0, Qualifier::Exact, 1}, "1799/00"},
                    ExportCase{{1901, 12, 31, Qualifier::After, 0}, "AFT 31 DEC 1901"},
                    ExportCase{{1720, 2, 5, Qualifier::Before, 5}, "(Bef 5 Feb 1720/1725)"},
                    ExportCase{{1850, 0, 15, Qualifier::Exact, 0}, "(15 1850)"},
                    ExportCase{{1850, 2, 31, Qualifier::Exact, 0}, "(31 Feb 1850)"},
                    ExportCase{{2050, 1, 1, Qualifier::Exact, 0}, "1 JAN 2050"}));

// What import stores and export writes back, for the forms files are
// written in: a range never comes back as a dual year.
TEST(GedcomDateRoundTrip, EachFormStoredAndWrittenBack) {
  struct Case {
    const char* value;
    const char* exported;
  };
  const Case cases[] = {
      {"AFT. 1939", "AFT 1939"},          {"BEF. 1881", "BEF 1881"},
      {"abt 1850", "ABT 1850"},           {"EST 1850", "ABT 1850"},
      {"CAL. JUN 1850", "ABT JUN 1850"},  {"BET 1794 AND 1795", "ABT 1794"},
      {"FROM 1850 TO 1855", "ABT 1850"},  {"BET MAR 1850 AND MAR 1850", "ABT MAR 1850"},
      {"1720/21", "1720/21"},             {"BEF 5 FEB 1720/21", "BEF 5 FEB 1720/21"},
      {"FROM 1850", "AFT 1850"},          {"TO 1850", "BEF 1850"},
  };
  for (const Case& c : cases) {
    const PafDate stored = encodePafDate(readGedcomDate(c.value).fields);
    EXPECT_EQ(gedcomDateText(stored), c.exported) << c.value;
    EXPECT_EQ(encodePafDate(readGedcomDate(c.exported).fields), stored) << c.value;
  }
}

TEST(GedcomDateTextNone, NoDateIsEmpty) { EXPECT_EQ(gedcomDateText(PafDate{}), ""); }

}  // namespace
}  // namespace kinrow::gedcom
