#include "family/read_gedcom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kinrow::family {
namespace {

struct Read {
  GedcomReading reading;
  gedcom::Reports reports;

  explicit Read(const std::string& records, std::string head = "0 HEAD\n1 CHAR UTF-8\n") {
    const std::string text = head + records + "0 TRLR\n";
    reading = readGedcom(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), reports);
  }
  const FamilyTree& tree() const { return reading.tree; }
  const Person& person(int rin) const { return tree().person(tree().byRin(rin)); }
  // The report texts that contain `part`.
  int reportsWith(std::string_view part) const {
    return static_cast<int>(std::count_if(reports.all().begin(), reports.all().end(),
                                          [part](const gedcom::Report& r) { return r.text.find(part) != std::string::npos; }));
  }
  std::string allReports() const {
    std::string text;
    for (const gedcom::Report& r : reports.all()) text += gedcom::Reports::format(r) + "\n";
    return text;
  }
};

struct NameCase {
  const char* lines;
  const char* given;
  const char* surname;
  const char* suffix;
  const char* prefix;
  const char* nickname;
};

class GedcomNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(GedcomNameTest, TakesEveryPart) {
  const NameCase& c = GetParam();
  const Read r("0 @I1@ INDI\n" + std::string(c.lines));
  ASSERT_FALSE(r.reading.notGedcom) << r.reading.failure;
  const Name* n = r.person(1).name();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->given, c.given);
  EXPECT_EQ(n->surname, c.surname);
  EXPECT_EQ(n->suffix, c.suffix);
  EXPECT_EQ(n->prefix, c.prefix);
  EXPECT_EQ(n->nickname, c.nickname);
}

INSTANTIATE_TEST_SUITE_P(
    Names, GedcomNameTest,
    ::testing::Values(
        NameCase{"1 NAME George Henry  Albert /Jim\u00e9nez/ III\n", "George Henry Albert", "Jim\u00e9nez", "III", "", ""},
        NameCase{"1 NAME George /Jim\u00e9nez/\n2 NSFX Jr.\n", "George", "Jim\u00e9nez", "Jr.", "", ""},
        NameCase{"1 NAME Dr John /Smith/\n2 NPFX Dr\n2 NICK Jack\n", "John", "Smith", "", "Dr", "Jack"},
        NameCase{"1 NAME /Тихонов/\n2 GIVN Иван,Петрович\n", "Иван Петрович", "Тихонов", "", "", ""},
        NameCase{"1 NAME 渡辺 /ひろし/\n", "渡辺", "ひろし", "", "", ""},
        NameCase{"1 NAME Anna\n2 SURN Berg\n2 SPFX van der\n", "Anna", "van der Berg", "", "", ""},
        NameCase{"1 NAME Maximiliana Theodora /Garner von Zielinski-Hohenberg/\n", "Maximiliana Theodora",
                 "Garner von Zielinski-Hohenberg", "", "", ""},
        NameCase{"1 NAME Ana /Mar\u00edn\n", "Ana", "Mar\u00edn", "", "", ""}));

TEST(ReadGedcom, PeopleAndFamiliesInFileOrderWithEveryName) {
  const Read r(
      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 MARR\n2 DATE 12 JUN 2015\n2 PLAC Bergen, Norway\n"
      "1 DIV\n2 DATE 2019\n"
      "0 @I1@ INDI\n1 NAME Kari /Nordmann/\n1 NAME Kari /Hansen/\n2 TYPE birth\n1 SEX F\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Ola /Nordmann/\n1 SEX M\n1 FAMS @F1@\n1 OCCU Fisher\n"
      "0 @I3@ INDI\n1 NAME Emma /Nordmann/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 2024\n2 PLAC Oslo, Norway\n"
      "1 CHR\n2 DATE 5 MAY 2024\n1 EVEN\n2 TYPE Confirmation party\n2 DATE 2038\n1 FAMC @F1@\n");
  ASSERT_FALSE(r.reading.notGedcom);
  const FamilyTree& t = r.tree();
  ASSERT_EQ(t.size(), 3);
  ASSERT_EQ(t.families.size(), 1u);
  EXPECT_EQ(r.person(1).xref, "@I1@");
  EXPECT_EQ(r.person(3).rin, 3);
  EXPECT_EQ(t.byXref("@I3@"), 2);
  ASSERT_EQ(r.person(1).names.size(), 2u);
  EXPECT_EQ(r.person(1).names[1].surname, "Hansen");
  EXPECT_EQ(r.person(1).sex, Sex::Female);

  const Family& f = t.family(0);
  EXPECT_EQ(f.number, 1);
  EXPECT_EQ(f.xref, "@F1@");
  EXPECT_EQ(f.partner1, t.byXref("@I2@"));
  EXPECT_EQ(f.partner2, t.byXref("@I1@"));
  ASSERT_EQ(f.children.size(), 1u);
  EXPECT_EQ(f.children[0].person, 2);
  ASSERT_NE(f.event(EventKind::Marriage), nullptr);
  EXPECT_EQ(f.event(EventKind::Marriage)->date.text(), "12 Jun 2015");
  EXPECT_EQ(f.event(EventKind::Marriage)->place.text, "Bergen, Norway");
  EXPECT_EQ(f.event(EventKind::Divorce)->date.year(), 2019);

  // A birth of 2024 keeps its year and its place.
  const Person& emma = r.person(3);
  ASSERT_NE(emma.event(EventKind::Birth), nullptr);
  EXPECT_EQ(emma.event(EventKind::Birth)->date.text(), "3 Mar 2024");
  EXPECT_EQ(emma.event(EventKind::Birth)->place.text, "Oslo, Norway");
  EXPECT_EQ(emma.event(EventKind::Christening)->tag, "CHR");
  ASSERT_EQ(emma.events.size(), 3u);
  EXPECT_EQ(emma.events[2].kind, EventKind::Other);
  EXPECT_EQ(emma.events[2].tag, "EVEN");
  EXPECT_EQ(emma.events[2].type, "Confirmation party");
  EXPECT_EQ(t.father(2), 1);
  EXPECT_EQ(t.mother(2), 0);
  EXPECT_EQ(emma.parentFamilies, std::vector<FamilyId>{0});
  EXPECT_EQ(r.person(2).spouseFamilies, std::vector<FamilyId>{0});
  EXPECT_TRUE(r.reports.empty()) << r.allReports();
}

TEST(ReadGedcom, PartnersAreKeptAsRecordedWhateverTheirSexes) {
  const Read r(
      "0 @I1@ INDI\n1 NAME Maria /Lopez/\n1 SEX F\n"
      "0 @I2@ INDI\n1 NAME Ana /Ruiz/\n1 SEX F\n"
      "0 @I3@ INDI\n1 NAME Luis /Ruiz/\n1 SEX M\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 WIFE @I3@\n");
  const Family& f = r.tree().family(0);
  EXPECT_EQ(f.partner1, 0);  // a woman recorded as HUSB
  EXPECT_EQ(f.partner2, 1);
  EXPECT_EQ(r.person(1).spouseFamilies, std::vector<FamilyId>{0});
  EXPECT_TRUE(r.person(3).spouseFamilies.empty());
  EXPECT_EQ(r.reportsWith("a further WIFE \"@I3@\" left out"), 1) << r.allReports();
  EXPECT_EQ(r.reportsWith("is a woman"), 1) << r.allReports();
}

TEST(ReadGedcom, TheBirthFamilyIsChosenByPedigreeAndTheOthersKept) {
  const Read r(
      "0 @I1@ INDI\n1 NAME Tom /Child/\n1 FAMC @F1@\n2 PEDI adopted\n1 FAMC @F2@\n2 PEDI birth\n1 FAMC @F3@\n"
      "0 @I2@ INDI\n1 NAME Ann /Child/\n1 FAMC @F3@\n1 FAMC @F4@\n"
      "0 @I3@ INDI\n1 NAME Bo /Child/\n1 FAMC @F1@\n2 PEDI FOSTER\n"
      "0 @P1@ INDI\n0 @P2@ INDI\n0 @P3@ INDI\n0 @P4@ INDI\n"
      "0 @F1@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n1 CHIL @I1@\n1 CHIL @I3@\n"
      "0 @F2@ FAM\n1 WIFE @P3@\n1 CHIL @I1@\n"
      "0 @F3@ FAM\n1 HUSB @P4@\n1 CHIL @I2@\n"
      "0 @F4@ FAM\n1 HUSB @P3@\n1 WIFE @P4@\n1 CHIL @I2@\n");
  const FamilyTree& t = r.tree();
  // PEDI birth goes before the families without PEDI, whatever their order.
  EXPECT_EQ(r.person(1).birthFamily, 1);
  EXPECT_EQ(r.person(1).parentFamilies, (std::vector<FamilyId>{0, 1, 2}));
  EXPECT_EQ(t.childRelation(0, 0), ChildRelation::Adopted);
  EXPECT_EQ(t.childRelation(1, 0), ChildRelation::Birth);
  EXPECT_EQ(t.childRelation(2, 0), ChildRelation::Unspecified);
  // Within a kind, the first family with both partners.
  EXPECT_EQ(r.person(2).birthFamily, 3);
  // Only a foster family: it is the one the charts follow.
  EXPECT_EQ(r.person(3).birthFamily, 0);
  EXPECT_EQ(t.childRelation(0, 2), ChildRelation::Foster);
  // FAMC @F3@ of Tom was not in the family's CHIL lines: Tom is its child all the same.
  ASSERT_EQ(t.family(2).children.size(), 2u);
  EXPECT_EQ(t.family(2).children[1].person, 0);
}

TEST(ReadGedcom, BrokenLinksAreReportedAndLeftOut) {
  const Read r(
      "0 @I1@ INDI\n1 NAME A /B/\n1 FAMS @F9@\n1 FAMS @F1@\n1 FAMC @F1@\n"
      "0 @I1@ INDI\n1 NAME Second /Record/\n"
      "0 @F1@ FAM\n1 HUSB @I7@\n1 CHIL @I8@\n1 CHIL @VOID@\n"
      "0 @N1@ NOTE a note\n0 @S1@ SOUR\n");
  EXPECT_EQ(r.tree().size(), 2);
  EXPECT_EQ(r.person(2).names[0].given, "Second");
  EXPECT_EQ(r.reportsWith("a second INDI @I1@"), 1) << r.allReports();
  EXPECT_EQ(r.reportsWith("FAMS @F9@ names no family"), 1) << r.allReports();
  EXPECT_EQ(r.reportsWith("HUSB @I7@ names no individual"), 1) << r.allReports();
  EXPECT_EQ(r.reportsWith("CHIL @I8@ names no individual"), 1) << r.allReports();
  EXPECT_EQ(r.reportsWith("FAMS @F1@: that family does not name"), 1) << r.allReports();
  EXPECT_EQ(r.reportsWith("1 NOTE record left out"), 1) << r.allReports();
  EXPECT_EQ(r.reportsWith("1 SOUR record left out"), 1) << r.allReports();
  EXPECT_TRUE(r.person(1).spouseFamilies.empty());
  EXPECT_EQ(r.person(1).birthFamily, 0);
  EXPECT_EQ(r.tree().family(0).partner1, NoPerson);
}

TEST(ReadGedcom, DatesOfEveryFormWithTheirReports) {
  const Read r(
      "0 @I1@ INDI\n1 BIRT\n2 DATE @#DHEBREW@ 1 TSH 5600\n1 DEAT\n2 DATE 31 FEB 1850\n1 BURI\n2 DATE ABT 1851\n"
      "0 @I2@ INDI\n1 BIRT\n2 DATE 1850\n3 PHRASE in the year of the comet\n1 DEAT\n2 DATE\n3 PHRASE long ago\n");
  const Person& a = r.person(1);
  EXPECT_EQ(a.event(EventKind::Birth)->date.text(), "1 Tishri 5600");
  EXPECT_EQ(a.event(EventKind::Birth)->date.year(), 1839);
  EXPECT_EQ(a.event(EventKind::Death)->date.text(), "31 Feb 1850");
  EXPECT_EQ(a.event(EventKind::Burial)->date.kind, Date::Kind::About);
  EXPECT_EQ(r.reportsWith("\"31 FEB 1850\" names a day that does not exist"), 1) << r.allReports();
  const Person& b = r.person(2);
  EXPECT_EQ(b.event(EventKind::Birth)->date.kind, Date::Kind::Interpreted);
  EXPECT_EQ(b.event(EventKind::Birth)->date.phrase, "in the year of the comet");
  EXPECT_EQ(b.event(EventKind::Death)->date.text(), "(long ago)");
}

TEST(ReadGedcom, AFileThatIsNoGedcomFileIsRefusedWithoutReports) {
  const Read noHead("0 @I1@ INDI\n", "hello\n");
  EXPECT_TRUE(noHead.reading.notGedcom);
  EXPECT_TRUE(noHead.reading.headMissing);
  EXPECT_TRUE(noHead.reports.empty());
  const Read noIndividual("0 @F1@ FAM\n");
  EXPECT_TRUE(noIndividual.reading.notGedcom);
  EXPECT_FALSE(noIndividual.reading.headMissing);
  EXPECT_EQ(noIndividual.reading.failure, "it holds no individual (INDI)");
}

TEST(ReadGedcom, AnAncestorLoopIsReported) {
  const Read r(
      "0 @I1@ INDI\n1 FAMC @F1@\n0 @I2@ INDI\n1 FAMC @F2@\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n");
  EXPECT_EQ(r.reportsWith("is among his or her own ancestors"), 1) << r.allReports();
}

TEST(ReadGedcom, ReadsAnAnselFileAsAUtf8FileWithTheSameLettersIsRead) {
  // ANSEL's combining marks stand before their letter; the model holds the
  // letters composed, as a UTF-8 file of the same names holds them.
  const Read ansel("0 @I1@ INDI\n1 NAME Sof\xe2ia /M\xe8uller/\n1 BIRT\n2 PLAC \xa1\xe2od\xe2z\n",
                   "0 HEAD\n1 CHAR ANSEL\n");
  const Read utf8("0 @I1@ INDI\n1 NAME Sof\u00eda /M\u00fcller/\n1 BIRT\n2 PLAC \u0141\u00f3d\u017a\n");
  EXPECT_EQ(ansel.person(1).name()->given, "Sof\u00eda");
  EXPECT_EQ(ansel.person(1).name()->surname, utf8.person(1).name()->surname);
  EXPECT_EQ(ansel.person(1).events.at(0).place.text, utf8.person(1).events.at(0).place.text);
}

}  // namespace
}  // namespace kinrow::family
