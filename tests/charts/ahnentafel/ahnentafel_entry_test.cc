// One entry of the Ahnentafel chart: which events its lines show, the base
// person's spouse, and the printer's pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/ahnentafel/ahnentafel_entry.h"
#include "charts/ahnentafel/ahnentafel_fixture.h"
#include "charts/session_chart.h"
#include "paf/records.h"

namespace kinrow::test {
namespace {

// The lines one entry writes to the chart file.
std::vector<std::string> entryLines(AhnentafelFixture& f, double ahnentafelNumber, float rin) {
  f.paf.writeTo(f.fs, "C:/PAF");
  f.state.outputs = {true, false};
  f.files.open(FileSlot::Individuals, f.state.fileName(PafFile::Individuals), IndividualRecordLength,
               RecordAccess::ReadOnly, Loc::AhnentafelOpenIndividuals);
  f.files.open(FileSlot::Names, f.state.fileName(PafFile::Names), NameRecordLength, RecordAccess::ReadOnly,
               Loc::AhnentafelOpenNames);
  f.files.createText("C:\\PAF\\AHNENTAF.TXT", Loc::AhnentafelCreateChartFile);
  SessionChart chart(f.session);
  {
    AhnentafelPeople people(chart.run);
    writeAhnentafelEntry(chart.run, AncestorIndexEntry{ahnentafelNumber, rin}, people);
  }
  f.files.closeAllQuietly();
  return linesOf(f.chartFile());
}

using Lines = std::vector<std::string>;

TEST(AhnentafelEntry, BirthOrElseChristeningDeathOrElseBurial) {
  struct Case {
    const char* what;
    bool birth, christening, death, burial;
    Lines lines;
  };
  const Case cases[] = {
      {"all four dates", true, true, true, true,
       {" 6  ROE, Ann b: 2 Feb 1801 Leeds, York", "                     d: 4 Apr 1870 Hull"}},
      {"christening and burial", false, true, false, true,
       {" 6  ROE, Ann ch: 3 Mar 1801 Selby", "                     bu: 5 May 1870 Goole, York"}},
      {"no dates, places recorded", false, false, false, false, {" 6  ROE, Ann"}},
  };
  for (const Case& c : cases) {
    AhnentafelFixture f;
    PersonDetails ann = personDetails('F', "Roe", "Ann");
    ann.birthPlace = place("Leeds", "York");
    ann.christeningPlace = place("Selby");
    ann.deathPlace = place("Hull");
    ann.burialPlace = place("Goole", "York");
    if (c.birth) ann.birthDate = pafDate(1801, 2, 2);
    if (c.christening) ann.christeningDate = pafDate(1801, 3, 3);
    if (c.death) ann.deathDate = pafDate(1870, 4, 4);
    if (c.burial) ann.burialDate = pafDate(1870, 5, 5);
    const int rin = f.paf.person(ann);
    EXPECT_EQ(entryLines(f, 6, static_cast<float>(rin)), c.lines) << c.what;
  }
}

// A name and a place keep their accented last letters on the chart line;
// padding of an old piece (255, signs, lines) still goes.
TEST(AhnentafelEntry, AccentedLastLettersArePrinted) {
  AhnentafelFixture f;
  PersonDetails rene = personDetails('M', "Dub\x82\xFF\xFF", "Ren\x82", "Zo\x89\xB3");
  rene.birthPlace = place("Qu\x82" "bec", "Montr\x82" "al\x9C");
  rene.birthDate = pafDate(1850);
  const int rin = f.paf.person(rene);
  EXPECT_EQ(entryLines(f, 6, static_cast<float>(rin)),
            Lines{" 6  DUB\x90, Ren\x82 Zo\x89 b: 1850 Qu\x82" "bec, Montr\x82" "al"});
}

// The base person (number 1) and the spouse of the marriage spouseFamily
// names. The spouse has a birth place but no birth date: "  b:" stands all
// the same, and only three of the place's four levels.
struct SpouseCase {
  const char* what;
  char baseSex;
  bool baseIsHusband;    // the base person's place in the marriage
  bool spouseDied;
  double number;         // the base person's entry
  Lines lines;
};

TEST(AhnentafelEntry, BasePersonsSpouse) {
  const SpouseCase cases[] = {
      {"wife with a death", 'M', true, true, 1,
       {" 1  DOE, Tom (1)", "    Spouse: LEE, Kim (2)  b: Ely, Cambs, England", "                     d: 1901 Ely"}},
      {"husband without events", 'F', false, false, 1, {" 1  DOE, Tom (1)", "    Spouse: LEE, Kim (2)  b: Ely, Cambs, England"}},
      // Neither M nor F: the husband is taken, here the base person again.
      {"base of no sex as husband", '?', true, true, 1, {" 1  DOE, Tom (1)", "    Spouse: DOE, Tom (1)  b: "}},
      {"base of no sex as wife", 'U', false, true, 1,
       {" 1  DOE, Tom (1)", "    Spouse: LEE, Kim (2)  b: Ely, Cambs, England", "                     d: 1901 Ely"}},
      {"only the base person has a spouse line", 'M', true, true, 2, {" 2  DOE, Tom (1)"}},
  };
  for (const SpouseCase& c : cases) {
    AhnentafelFixture f;
    f.state.printRinNumbers = "YES";
    const int tom = f.paf.person(c.baseSex, "Doe", "Tom");
    PersonDetails kim = personDetails('X', "Lee", "Kim");
    kim.birthPlace = place("Ely", "Cambs", "England", "UK");
    if (c.spouseDied) {
      kim.deathDate = pafDate(1901);
      kim.deathPlace = place("Ely");
    }
    const int kimRin = f.paf.person(kim);
    if (c.baseIsHusband) {
      f.paf.family(tom, kimRin);
    } else {
      f.paf.family(kimRin, tom);
    }
    EXPECT_EQ(entryLines(f, c.number, static_cast<float>(tom)), c.lines) << c.what;
  }
}

TEST(AhnentafelEntry, SpouseLineHasThreePlaceLevelsAndNoChristeningAlternative) {
  AhnentafelFixture f;
  const int tom = f.paf.person('M', "Doe", "Tom");
  PersonDetails kim = personDetails('F', "Lee", "Kim");
  kim.birthDate = pafDate(1880, 8, 8);
  kim.birthPlace = place("Ely", "Cambs", "England", "UK");
  kim.christeningDate = pafDate(1880, 9, 9);
  kim.christeningPlace = place("March");
  kim.burialDate = pafDate(1950);
  kim.burialPlace = place("Ely");
  const int kimRin = f.paf.person(kim);
  f.paf.family(tom, kimRin);
  EXPECT_EQ(entryLines(f, 1, static_cast<float>(tom)),
            (Lines{" 1  DOE, Tom", "    Spouse: LEE, Kim  b: 8 Aug 1880 Ely, Cambs, England",
                   "                     bu: 1950 Ely"}));
}

TEST(AhnentafelEntry, MarriageWithoutASpouseWritesNothingMore) {
  AhnentafelFixture f;
  const int tom = f.paf.person('M', "Doe", "Tom");
  f.paf.family(tom, 0);
  EXPECT_EQ(entryLines(f, 1, static_cast<float>(tom)), (Lines{" 1  DOE, Tom"}));
  EXPECT_FALSE(f.files.isOpen(FileSlot::Marriages));
}

// Printer pages. After the heading the printer is on line 7; every banner
// adds one line, every entry one for its main line and one for its event
// line. With one-line entries 1 to 60 the counter stands at 72 after 60.
struct PageFixture : AhnentafelFixture {
  PageFixture(bool sixtyOneDied, int entries) {
    const int plain = paf.person('M', "Plain", "Pat");
    PersonDetails died = personDetails('M', "Died", "Dan");
    died.deathDate = pafDate(1900);
    const int withEvent = paf.person(died);
    for (int a = 1; a <= entries; ++a) add(a, static_cast<float>(a == 61 && sixtyOneDied ? withEvent : plain));
  }
};

const std::string PageBreak = "\f\r\n\r\n" + std::string(60, ' ') + "Page  2 \r\n\r\n";

TEST(AhnentafelEntry, PageBreakFollowsTheEntryThatPassesLine72) {
  struct Case {
    const char* what;
    bool sixtyOneDied;
    std::string beforeBreak;
  };
  const Case cases[] = {
      {"entry 61 ends on line 73", false, " 61  PLAIN, Pat\r\n"},
      {"entry 61 starts on line 73 and ends on 74", true, " 61  DIED, Dan\r\n                     d: 1900 \r\n"},
  };
  for (const Case& c : cases) {
    PageFixture f(c.sixtyOneDied, 62);
    EXPECT_EQ(f.run("P"), Step::EndMenu);
    const std::string& bytes = f.capture.bytes();
    EXPECT_NE(bytes.find(" 60  PLAIN, Pat\r\n" + c.beforeBreak + PageBreak + " 62  PLAIN, Pat\r\n"), std::string::npos)
        << c.what << "\n" << bytes;
    // One break only, the first page unnumbered.
    EXPECT_EQ(bytes.find("Page "), bytes.rfind("Page "));
    // The chart file is not paged.
    EXPECT_EQ(f.chartFile(), "");
  }
}

TEST(AhnentafelEntry, PagesCountOnFromThreeAfterABreak) {
  // Page 2 starts on line 3 after entry 61: entries 62 and 63, banner 7,
  // entries 64 to 127, banner 8, then 128 and 129 reach line 73.
  PageFixture f(false, 131);
  f.state.outputs = {true, false};
  EXPECT_EQ(f.run("B"), Step::EndMenu);
  const std::string& bytes = f.capture.bytes();
  const std::string page3 = "\f\r\n\r\n" + std::string(60, ' ') + "Page  3 \r\n\r\n";
  EXPECT_NE(bytes.find(" 129  PLAIN, Pat\r\n" + page3 + " 130  PLAIN, Pat\r\n"), std::string::npos) << bytes;
  EXPECT_EQ(f.chartFile().find('\f'), std::string::npos);
}

}  // namespace
}  // namespace kinrow::test
