#include "charts/family/family_sheet.h"

#include <gtest/gtest.h>

#include "charts/family/sheet_fixture.h"

namespace kinrow::family_sheet {
namespace {

using test::smallTree;

std::vector<std::string> childNames(const FamilySheet& sheet) {
  std::vector<std::string> names;
  for (const ChildFacts& c : sheet.children) names.push_back(c.who.name);
  return names;
}

TEST(FamilySheet, ACoupleWithBothSetsOfParentsAndFiveChildren) {
  const test::SmallTree t = smallTree();
  const SheetDocument doc = sheetsOfEveryFamily(t.tree, "All");
  const FamilySheet& s = doc.sheets.at(0);
  EXPECT_EQ(s.number, 1);
  EXPECT_EQ(s.heading, "Richard Ashford and Margaret Clay");
  EXPECT_EQ(familyIdentityText(s), "Family 1, @F1@");

  const PartnerFacts& husband = s.partners[0];
  EXPECT_EQ(husband.role, "Husband");
  EXPECT_EQ(husband.who.name, "Richard Ashford");
  EXPECT_EQ(identityText(husband.who), "RIN 1, @I1@");
  ASSERT_EQ(husband.events.size(), 4u);
  const std::vector<std::pair<std::string, std::string>> events = {{"Born", "5 Jan 1850, Leeds, Yorkshire, England"},
                                                                   {"Christened", "12 Jan 1850, St Peter, Leeds"},
                                                                   {"Died", "2 Mar 1920, York"},
                                                                   {"Buried", "6 Mar 1920"}};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(husband.events[i].label, events[i].first);
    EXPECT_EQ(eventText(husband.events[i]), events[i].second);
  }
  ASSERT_EQ(husband.parents.size(), 2u);
  EXPECT_EQ(husband.parents[0].role, "Father");
  EXPECT_EQ(personText(husband.parents[0].who), "John Ashford (1820-1890)");
  EXPECT_EQ(personText(husband.parents[1].who), "Mary Brown (b. Abt 1822)");
  EXPECT_EQ(husband.parents[0].sheet, 2);  // the parents' own family is sheet 2
  EXPECT_EQ(husband.parents[1].sheet, 2);

  const PartnerFacts& wife = s.partners[1];
  EXPECT_EQ(wife.role, "Wife");
  EXPECT_EQ(personText(wife.parents[1].who), "Sarah Hunt (d. 1900)");
  EXPECT_EQ(wife.parents[1].sheet, 3);
  EXPECT_FALSE(wife.events[1].known());  // no christening: the row stays, empty
  EXPECT_TRUE(wife.otherMarriages.empty());

  EXPECT_EQ(eventText(s.marriage), "12 Jun 1875, St Paul's, London");
  EXPECT_FALSE(s.divorce.has_value());

  // Birth order, George by his christening, Clara undated after Thomas,
  // who was recorded before her.
  EXPECT_EQ(childNames(s), (std::vector<std::string>{"Daniel James Ashford", "George Ashford", "Anne Ashford",
                                                     "Thomas Ashford", "Clara Ashford"}));
  const ChildFacts& daniel = s.children[0];
  EXPECT_EQ(daniel.order, 1);
  EXPECT_EQ(daniel.sex, 'M');
  EXPECT_EQ(daniel.relation, "");
  ASSERT_EQ(daniel.spouses.size(), 2u);
  EXPECT_EQ(marriageText(daniel.spouses[0]), "Jane Doe (b. 1879), m. 1 May 1900");
  EXPECT_EQ(daniel.spouses[0].sheet, 4);
  EXPECT_EQ(marriageText(daniel.spouses[1]), "Ellen Fox (b. 1885), m. 1910");
  EXPECT_EQ(daniel.spouses[1].sheet, 5);
  EXPECT_EQ(s.children[1].events[0].label, "Christened");
  EXPECT_EQ(s.children[2].relation, "adopted");
  EXPECT_EQ(s.children[2].sex, 'F');
  EXPECT_EQ(eventText(s.children[3].events[1]), "1881");
}

TEST(FamilySheet, APartnersOtherMarriageIsNamedAndLinked) {
  const test::SmallTree t = smallTree();
  const SheetDocument doc = sheetsOfEveryFamily(t.tree, "All");
  const PartnerFacts& richard = doc.sheets[0].partners[0];
  ASSERT_EQ(richard.otherMarriages.size(), 1u);
  EXPECT_EQ(marriageText(richard.otherMarriages[0]), "Ann Smith, m. 1895, York");
  EXPECT_EQ(richard.otherMarriages[0].sheet, 6);

  // The wife recorded first (as HUSB): the man is still the husband, shown first.
  const FamilySheet& second = doc.sheets[test::RichardAnn];
  EXPECT_EQ(second.partners[0].role, "Husband");
  EXPECT_EQ(second.partners[0].who.person, t.richard);
  EXPECT_EQ(second.partners[1].role, "Wife");
  EXPECT_EQ(second.partners[1].who.person, t.ann);
  ASSERT_TRUE(second.divorce.has_value());
  EXPECT_EQ(second.divorce->label, "Divorced");
  EXPECT_EQ(eventText(*second.divorce), "1899");
  EXPECT_EQ(second.partners[0].otherMarriages.at(0).sheet, 1);
}

TEST(FamilySheet, PartnersWhereTheSexesSayNoHusbandAndWife) {
  const test::SmallTree t = smallTree();
  const SheetDocument doc = sheetsOfEveryFamily(t.tree, "All");
  const FamilySheet& alone = doc.sheets[test::Mills];
  EXPECT_EQ(alone.partners[0].role, "Partner");
  EXPECT_EQ(alone.partners[0].who.person, t.sarahMills);  // recorded second, shown first
  EXPECT_FALSE(alone.partners[1].who.known());
  EXPECT_EQ(alone.heading, "Sarah Mills");

  const FamilySheet& men = doc.sheets[test::GreenYoung];
  EXPECT_EQ(men.partners[0].role, "Partner");
  EXPECT_EQ(men.partners[1].role, "Partner");
  EXPECT_EQ(men.partners[0].who.person, t.alex);
  EXPECT_EQ(men.heading, "Alex Green and Ben Young");
  ASSERT_EQ(men.children.size(), 1u);
  EXPECT_EQ(men.children[0].relation, "foster");
  EXPECT_EQ(men.children[0].sex, '?');
}

TEST(FamilySheet, TheSheetsOfOnePersonAreHisFamiliesInMarriageOrder) {
  const test::SmallTree t = smallTree();
  const SheetDocument doc = sheetsOfPerson(t.tree, t.richard);
  EXPECT_EQ(doc.title, "Family group sheets of Richard Ashford");
  ASSERT_EQ(doc.sheets.size(), 2u);
  EXPECT_EQ(doc.sheets[0].family, test::Ashford);
  EXPECT_EQ(doc.sheets[1].family, test::RichardAnn);
  EXPECT_EQ(doc.sheets[1].number, 2);
  EXPECT_TRUE(doc.index.empty());
  // Only the sheets of the document are linked: his parents have none here.
  EXPECT_EQ(doc.sheets[0].partners[0].parents[0].sheet, 0);
  EXPECT_EQ(doc.sheets[0].partners[0].otherMarriages[0].sheet, 2);
  EXPECT_EQ(doc.sheets[0].children[0].spouses[0].sheet, 0);

  EXPECT_TRUE(sheetsOfPerson(t.tree, t.anne).sheets.empty());  // never married
}

TEST(FamilySheet, TheIndexNamesEveryPartnerAndChildWithTheirSheets) {
  const test::SmallTree t = smallTree();
  const SheetDocument doc = sheetsOfEveryFamily(t.tree, "All");
  ASSERT_EQ(doc.sheets.size(), 9u);
  // 19 people of the small families and the Large couple with 25 children.
  EXPECT_EQ(doc.index.size(), 19u + 27u);
  const auto entry = [&](const std::string& name) -> const IndexEntry& {
    for (const IndexEntry& e : doc.index)
      if (e.name == name) return e;
    ADD_FAILURE() << name;
    return doc.index.front();
  };
  EXPECT_EQ(entry("Ashford, Richard").sheets, (std::vector<int>{1, 2, 6}));
  EXPECT_EQ(entry("Ashford, Daniel James").sheets, (std::vector<int>{1, 4, 5}));
  EXPECT_EQ(entry("Smith, Ann").sheets, (std::vector<int>{6}));
  EXPECT_EQ(entry("Ashford, Richard").years, "1850-1920");
  EXPECT_EQ(doc.index.front().name, "Ashford, Anne");
  EXPECT_EQ(doc.index.back().name, "Young, Ben");
}

TEST(FamilySheet, NamesAccentsAndDamagedRecords) {
  test::TreeBuilder b;
  const family::PersonId eve = b.person("Ève", "Émond", family::Sex::Female);
  const family::PersonId adam = b.person("Adam", "Eaton", family::Sex::Male);
  const family::PersonId nameless = b.person("", "", family::Sex::Male);
  b.tree.people[static_cast<std::size_t>(nameless)].names.clear();
  family::Name& full = b.tree.people[static_cast<std::size_t>(adam)].names[0];
  full.prefix = "Dr";
  full.nickname = "Ad";
  full.suffix = "Jr";
  const family::FamilyId f = b.family(adam, eve);
  b.child(f, nameless);
  // A child that is no person of the tree is left out, not read.
  b.tree.families[static_cast<std::size_t>(f)].children.push_back({99, family::ChildRelation::Birth});
  const family::FamilyId broken = b.family(family::NoPerson, family::NoPerson);
  b.tree.families[static_cast<std::size_t>(broken)].partner1 = 42;
  b.tree.people[0].birthFamily = 77;

  const SheetDocument doc = sheetsOfEveryFamily(b.tree, "t");
  ASSERT_EQ(doc.sheets.size(), 2u);
  EXPECT_EQ(doc.sheets[0].partners[0].who.name, "Dr Adam \"Ad\" Eaton Jr");
  ASSERT_EQ(doc.sheets[0].children.size(), 1u);
  EXPECT_EQ(doc.sheets[0].children[0].who.name, "(no name)");
  EXPECT_FALSE(doc.sheets[0].partners[1].parents[0].who.known());
  EXPECT_FALSE(doc.sheets[1].partners[0].who.known());
  EXPECT_EQ(doc.sheets[1].heading, "Family 2");
  // Émond orders as Emond: after Eaton; the nameless last.
  ASSERT_EQ(doc.index.size(), 3u);
  EXPECT_EQ(doc.index[0].name, "Eaton, Adam Jr");
  EXPECT_EQ(doc.index[1].name, "Émond, Ève");
  EXPECT_EQ(doc.index[2].name, "(no name)");
}

}  // namespace
}  // namespace kinrow::family_sheet
