#include "family/read_paf.h"

#include <gtest/gtest.h>

#include "text/cp437_text.h"
#include "paf/decode_date.h"
#include "paf/load_individual.h"
#include "support/memory_file_system.h"
#include "support/paf_builder.h"
#include "support/recording_failure_handler.h"

namespace kinrow::family {
namespace {

using test::PafBuilder;
using test::PersonDetails;
using test::PlaceDetails;

// A data set written by the builder, opened as the commands open it, and
// read into the model.
class PafReader : public ::testing::Test {
 protected:
  FamilyTree read(const PafBuilder& builder, std::string_view rinList = {}) {
    PafBuilder::writeFiles(builder.build(), fs_, "/data");
    individuals_ = &files_.open(FileSlot::Individuals, "/data/INDIV2.DAT", IndividualRecordLength,
                                RecordAccess::ReadOnly, Loc::PafOpenIndividuals);
    marriages_ = &files_.open(FileSlot::Marriages, "/data/MARR2.DAT", MarriageRecordLength, RecordAccess::ReadOnly,
                              Loc::PafOpenMarriages);
    names_ = &files_.open(FileSlot::Names, "/data/NAME2.DAT", NameRecordLength, RecordAccess::ReadOnly,
                          Loc::PafOpenNames);
    return readPaf(*individuals_, *marriages_, *names_, builder.individualCount(), rinList);
  }

  test::MemoryFileSystem fs_;
  test::RecordingFailureHandler failures_;
  FileTable files_{fs_, failures_};
  RecordChannel* individuals_ = nullptr;
  RecordChannel* marriages_ = nullptr;
  RecordChannel* names_ = nullptr;
};

PersonDetails someone(char sex, std::string surname, std::string given1, std::string given2 = "") {
  PersonDetails d;
  d.sex = sex;
  d.surname = std::move(surname);
  d.given1 = std::move(given1);
  d.given2 = std::move(given2);
  return d;
}

TEST_F(PafReader, ReadsThePeopleTheLoaderReads) {
  PafBuilder b;
  PersonDetails father = someone('M', "Dub\x82", "Andr\x82", "Louis");
  father.given3 = "Marie Joseph";
  father.birthDate = pafDate(1850, 1, 5, test::Qualifier::About);
  father.birthPlace = {"Qu\x82" "bec", "Qu\x82" "bec", "", "Canada"};
  father.deathDate = pafDate(1901, 0, 0, test::Qualifier::Before);
  father.deathPlace = {"Montr\x82" "al", "", "", ""};
  father.burialDate = pafDate(1901, 6);
  father.burialPlace = {"Montr\x82" "al", "", "", ""};
  PersonDetails mother = someone('F', "Tremblay", "Marie");
  mother.christeningDate = pafDate(1852, 3, 7);
  mother.christeningPlace = {"L\x82vis", "", "Qu\x82" "bec", ""};
  PersonDetails child = someone('F', "Dub\x82", "Emma");
  child.birthDate = pafDate(2024, 3, 3);
  child.birthPlace = {"Oslo", "", "", "Norway"};
  PersonDetails late = someone('M', "UNKNOWN", "Zed");
  late.birthDate = pafDate(4095, 12, 31, test::Qualifier::After);
  late.deathDate = pafDate(1720, 2, 5, test::Qualifier::Exact, 1);
  const int f = b.person(father), m = b.person(mother), c = b.person(child);
  b.person(late);
  b.family(f, m, {c}, pafDate(2015, 6, 12), {"Bergen", "", "", "Norway"});
  const FamilyTree tree = read(b);
  ASSERT_EQ(tree.size(), 4);
  ASSERT_TRUE(failures_.failures.empty());

  for (int rin = 1; rin <= tree.size(); ++rin) {
    const LoadedIndividual loaded = loadIndividual(*individuals_, *names_, rin);
    const Person& p = tree.person(tree.byRin(rin));
    EXPECT_EQ(p.rin, rin);
    ASSERT_NE(p.name(), nullptr);
    const std::string surname = readNamePiece(*names_, loaded.record.surnamePiece);
    EXPECT_EQ(p.name()->surname, surname.starts_with("UNKNOWN") ? "" : cp437ToUtf8(surname)) << rin;
    std::string given;
    for (int piece : {loaded.record.givenPiece1, loaded.record.givenPiece2, loaded.record.givenPiece3}) {
      const std::string text = readNamePiece(*names_, piece);
      if (!text.empty()) given += (given.empty() ? "" : " ") + cp437ToUtf8(text);
    }
    EXPECT_EQ(p.name()->given, given) << rin;
    EXPECT_EQ(p.sex, loaded.record.sex == 'M' ? Sex::Male : Sex::Female);
    // Every date the loader prints (years to 2010) is the model's, which
    // writes a dual year as its last two digits.
    const std::pair<EventKind, const std::string*> dated[] = {{EventKind::Birth, &loaded.summary.birthDateText},
                                                             {EventKind::Christening, &loaded.summary.christeningDateText},
                                                             {EventKind::Death, &loaded.summary.deathDateText},
                                                             {EventKind::Burial, &loaded.summary.burialDateText}};
    for (const auto& [kind, text] : dated) {
      const Event* e = p.event(kind);
      if (text->empty()) continue;
      ASSERT_NE(e, nullptr) << rin;
      std::string expected = *text;
      if (const auto slash = expected.find('/'); slash != std::string::npos) expected.erase(slash + 1, 2);
      EXPECT_EQ(" " + e->date.text(), expected) << rin;
    }
    const std::pair<EventKind, const PlaceTexts*> placed[] = {{EventKind::Birth, &loaded.summary.birthPlaceText},
                                                             {EventKind::Death, &loaded.summary.deathPlaceText}};
    for (const auto& [kind, levels] : placed) {
      const std::string joined = joinPlace(*levels);
      if (joined.empty()) continue;
      EXPECT_EQ(p.event(kind)->place.text, cp437ToUtf8(joined)) << rin;
    }
  }

  EXPECT_EQ(tree.person(0).name()->given, "Andr\u00e9 Louis Marie Joseph");
  EXPECT_EQ(tree.person(0).name()->surname, "Dub\u00e9");
  // Empty levels are left out of a place.
  EXPECT_EQ(tree.person(0).event(EventKind::Birth)->place.text, "Qu\u00e9bec, Qu\u00e9bec, Canada");
  EXPECT_EQ(tree.person(1).event(EventKind::Christening)->place.text, "L\u00e9vis, Qu\u00e9bec");
  EXPECT_EQ(tree.person(0).event(EventKind::Burial)->date.text(), "Jun 1901");
  // Years past 2010, which the loader does not print, are kept.
  EXPECT_EQ(tree.person(2).event(EventKind::Birth)->date.text(), "3 Mar 2024");
  EXPECT_EQ(tree.person(2).event(EventKind::Birth)->place.text, "Oslo, Norway");
  EXPECT_EQ(tree.person(3).event(EventKind::Birth)->date.text(), "Aft 31 Dec 4095");
  EXPECT_EQ(tree.person(3).event(EventKind::Death)->date.text(), "5 Feb 1720/21");
  EXPECT_EQ(tree.family(0).event(EventKind::Marriage)->date.text(), "12 Jun 2015");
  EXPECT_EQ(tree.family(0).event(EventKind::Marriage)->place.text, "Bergen, Norway");
  EXPECT_EQ(tree.father(2), 0);
  EXPECT_EQ(tree.mother(2), 1);
  EXPECT_TRUE(tree.person(0).xref.empty());
}

TEST_F(PafReader, FindsEveryChildAndEveryMarriage) {
  PafBuilder b;
  const int husband = b.person('M', "Berg", "Ole");
  const int first = b.person('F', "Dahl", "Ane");
  const int second = b.person('F', "Lund", "Kari");
  const int a = b.person('M', "Berg", "Per");
  const int c = b.person('F', "Berg", "Liv");
  const int d = b.person('M', "Berg", "Nils");
  const int m1 = b.family(husband, first, {a, d});
  const int m2 = b.family(husband, second, {c});
  // The record names the second marriage as the husband's own.
  b.setSpouseFamily(husband, m2);
  const FamilyTree tree = read(b);
  ASSERT_EQ(tree.families.size(), 2u);
  EXPECT_EQ(tree.person(husband - 1).spouseFamilies, (std::vector<FamilyId>{m2 - 1, m1 - 1}));
  EXPECT_EQ(tree.person(first - 1).spouseFamilies, std::vector<FamilyId>{m1 - 1});
  ASSERT_EQ(tree.family(m1 - 1).children.size(), 2u);
  EXPECT_EQ(tree.family(m1 - 1).children[0].person, a - 1);
  EXPECT_EQ(tree.family(m1 - 1).children[1].person, d - 1);
  EXPECT_EQ(tree.family(m2 - 1).children.size(), 1u);
  EXPECT_EQ(tree.person(c - 1).birthFamily, m2 - 1);
  EXPECT_EQ(tree.family(m2 - 1).partner1, husband - 1);
}

TEST_F(PafReader, TakesCrossReferencesFromTheRinList) {
  PafBuilder b;
  b.person('M', "Berg", "Ole");
  b.person('F', "Dahl", "Ane");
  b.person('F', "Lund", "Kari");
  const FamilyTree tree = read(b,
                               "  RIN  GEDCOM      NAME (BIRTH-DEATH)\n"
                               "    1  @I7@        BERG, Ole  (1850-1900)\n"
                               "    2              DAHL, Ane\n"
                               "    3  @P-3@       LUND, Kari\n"
                               "    9  @I9@        nobody\n");
  EXPECT_EQ(tree.person(0).xref, "@I7@");
  EXPECT_EQ(tree.person(1).xref, "");
  EXPECT_EQ(tree.person(2).xref, "@P-3@");
  EXPECT_EQ(tree.byXref("@I7@"), 0);
}

TEST_F(PafReader, DamagedReferencesNameNobody) {
  PafBuilder b;
  const int husband = b.person('M', "Berg", "Ole");
  const int child = b.person('M', "Berg", "Per");
  b.family(husband, 0, {child});
  b.setWife(1, 40000);           // past the people there are
  b.setParentFamily(husband, 7);  // past the families
  b.details(child).birthPlace = {"", "", "", ""};
  const FamilyTree tree = read(b);
  EXPECT_EQ(tree.family(0).partner2, NoPerson);
  EXPECT_EQ(tree.person(0).birthFamily, NoFamily);
  EXPECT_TRUE(tree.person(0).parentFamilies.empty());
  EXPECT_EQ(tree.person(1).birthFamily, 0);
}

}  // namespace
}  // namespace kinrow::family
