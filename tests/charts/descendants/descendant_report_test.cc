#include "charts/descendants/descendant_report.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "charts/descendants/descendants_fixture.h"
#include "charts/descendants/report_paragraphs.h"

namespace kinrow::descendants {
namespace {

using test::ableFamily;
using test::TreeMaker;

// The number a person has in a report: its entry's, else the one its list
// gives it ("" when neither).
std::string numberIn(const DescendantReport& report, family::PersonId person) {
  const int entry = report.entryOf[static_cast<std::size_t>(person)];
  if (entry != NoEntry) return entryNumber(report, entry);
  for (const ReportEntry& e : report.entries)
    for (const MarriagePlace& m : e.marriages)
      for (const ChildPlace& c : m.children)
        if (c.person == person && c.here) return numberOf(report, c);
  return "";
}

TEST(DescendantNumbering, EverySystemNumbersTheFamilyAsItsDefinitionGives) {
  const TreeMaker m = ableFamily();
  const std::vector<Numbering> systems{Numbering::DAboville, Numbering::Henry,    Numbering::HenryLetters,
                                       Numbering::ModifiedHenry, Numbering::Villiers, Numbering::Meurgey,
                                       Numbering::Ngsq,      Numbering::Register};
  // One row a person, one column a system; "" where the system gives none.
  struct Row {
    std::string person;
    std::vector<std::string> numbers;
  };
  const std::vector<Row> table{
      {"Adam", {"1", "1", "1", "1", "a", "I", "1", "1"}},
      {"Bob", {"1.1", "11", "11", "11", "b1", "II-1", "2", "2"}},
      {"Cara", {"1.2", "12", "12", "12", "b2", "II-2", "3", "3"}},
      {"Eve", {"1.3", "13", "13", "13", "b3", "II-3", "4", "4"}},
      {"Ann", {"1.1.1", "111", "111", "111", "b1c1", "III-1", "5", "5"}},
      {"Ben", {"1.1.2", "112", "112", "112", "b1c2", "III-2", "6", ""}},
      {"Ida", {"1.1.9", "119", "119", "119", "b1c9", "III-9", "13", ""}},
      {"Jo", {"1.1.10", "11X", "11A", "11(10)", "b1c10", "III-10", "14", ""}},
      {"Kit", {"1.1.11", "11A", "11B", "11(11)", "b1c11", "III-11", "15", ""}},
      {"Lou", {"1.2.1", "121", "121", "121", "b2c1", "III-12", "16", "6"}},
      {"Max", {"1.2.2", "122", "122", "122", "b2c2", "III-13", "17", ""}},
      {"Pat", {"1.3.1", "131", "131", "131", "b3c1", "III-14", "18", ""}},
      {"Ned", {"1.1.1.1", "1111", "1111", "1111", "b1c1d1", "IV-1", "19", "7"}},
      {"Ola", {"1.1.1.2", "1112", "1112", "1112", "b1c1d2", "IV-2", "20", ""}},
      {"Sam", {"1.1.1.1.1", "11111", "11111", "11111", "b1c1d1e1", "V-1", "21", ""}},
  };
  for (std::size_t s = 0; s < systems.size(); ++s) {
    const DescendantReport report = buildReport(m.tree, m["Adam"], ReportOptions{MostGenerations, systems[s]});
    for (const Row& row : table)
      EXPECT_EQ(numberIn(report, m[row.person]), row.numbers[s]) << row.person << " in " << numberingName(systems[s]);
    // Every descendant once: 21 of them, spouses never.
    std::set<family::PersonId> held;
    for (const ReportEntry& e : report.entries) EXPECT_TRUE(held.insert(e.person).second);
    EXPECT_EQ(report.people(), 21) << numberingName(systems[s]);
    for (const char* spouse : {"Bea", "Dora", "Fay", "Gil", "Rita", "Hugh"})
      EXPECT_EQ(report.entryOf[static_cast<std::size_t>(m[spouse])], NoEntry);
  }
}

TEST(DescendantNumbering, DepthFirstAndGenerationOrders) {
  const TreeMaker m = ableFamily();
  const auto order = [&m](Numbering n) {
    std::vector<std::string> names;
    for (const ReportEntry& e : buildReport(m.tree, m["Adam"], ReportOptions{MostGenerations, n}).entries)
      names.push_back(m.tree.person(e.person).names[0].given);
    return names;
  };
  const std::vector<std::string> depthFirst{"Adam", "Bob", "Ann", "Ned", "Sam", "Ola", "Ben", "Cid", "Deb", "Eli", "Fen",
                                            "Gus",  "Hal", "Ida", "Jo",  "Kit", "Cara", "Lou", "Max", "Eve", "Pat"};
  EXPECT_EQ(order(Numbering::DAboville), depthFirst);
  EXPECT_EQ(order(Numbering::Villiers), depthFirst);
  EXPECT_EQ(order(Numbering::Meurgey),
            (std::vector<std::string>{"Adam", "Bob", "Cara", "Eve", "Ann", "Ben", "Cid", "Deb", "Eli", "Fen", "Gus",
                                      "Hal", "Ida", "Jo", "Kit", "Lou", "Max", "Pat", "Ned", "Ola", "Sam"}));
  // Ngsq and register enter only the lines carried on.
  EXPECT_EQ(order(Numbering::Ngsq), (std::vector<std::string>{"Adam", "Bob", "Cara", "Eve", "Ann", "Lou", "Ned"}));
  EXPECT_EQ(order(Numbering::Register), order(Numbering::Ngsq));
}

TEST(DescendantNumbering, SignsBeyondTheirRange) {
  struct Case {
    Numbering form;
    int place;
    std::string sign;
  };
  for (const Case& c : std::vector<Case>{{Numbering::Henry, 9, "9"},
                                         {Numbering::Henry, 10, "X"},
                                         {Numbering::Henry, 11, "A"},
                                         {Numbering::Henry, 23, "M"},
                                         {Numbering::Henry, 34, "Y"},  // X is the tenth, never the 24th
                                         {Numbering::Henry, 35, "Z"},
                                         {Numbering::Henry, 36, "(36)"},
                                         {Numbering::HenryLetters, 10, "A"},
                                         {Numbering::HenryLetters, 33, "X"},
                                         {Numbering::HenryLetters, 35, "Z"},
                                         {Numbering::HenryLetters, 36, "(36)"},
                                         {Numbering::ModifiedHenry, 9, "9"},
                                         {Numbering::ModifiedHenry, 10, "(10)"},
                                         {Numbering::ModifiedHenry, 120, "(120)"}})
    EXPECT_EQ(henrySign(c.form, c.place), c.sign) << numberingName(c.form) << " " << c.place;
  EXPECT_EQ(villiersLetters(1), "a");
  EXPECT_EQ(villiersLetters(26), "z");
  EXPECT_EQ(villiersLetters(27), "aa");
  EXPECT_EQ(villiersLetters(53), "ba");
  EXPECT_EQ(romanNumeral(4, true), "iv");
  EXPECT_EQ(romanNumeral(14, true), "xiv");
  EXPECT_EQ(romanNumeral(49, false), "XLIX");
  EXPECT_EQ(romanNumeral(53, false), "LIII");
  for (Numbering n : {Numbering::DAboville, Numbering::Register, Numbering::ModifiedHenry})
    EXPECT_EQ(numberingNamed(numberingName(n)), n);
  EXPECT_FALSE(numberingNamed("henry-modified"));
}

TEST(DescendantCollapse, ChildrenOfCousinsAreEnteredOnceAndPointedToAfter) {
  const TreeMaker m = ableFamily();
  struct Case {
    Numbering numbering;
    std::string ned, ola;  // what Lou's list says of them
  };
  for (const Case& c : std::vector<Case>{{Numbering::DAboville, "Ned Gray, see no. 1.1.1.1", "Ola Gray, see no. 1.1.1.2"},
                                         {Numbering::Henry, "Ned Gray, see no. 1111", "Ola Gray, see no. 1112"},
                                         {Numbering::Meurgey, "Ned Gray, see no. IV-1", "Ola Gray, see no. IV-2"},
                                         {Numbering::Ngsq, "Ned Gray, see no. 19", "Ola Gray, see no. 20"},
                                         {Numbering::Register, "Ned Gray, see no. 7", "Ola Gray, see under no. 5"}}) {
    const DescendantReport report = buildReport(m.tree, m["Adam"], ReportOptions{MostGenerations, c.numbering});
    const int lou = report.entryOf[static_cast<std::size_t>(m["Lou"])];
    ASSERT_NE(lou, NoEntry);
    std::vector<std::string> louChildren, marriages;
    bool inLou = false;
    forEachParagraph(m.tree, report, {}, [&](const Paragraph& p) {
      if (p.kind == ParagraphKind::EntryHead) inLou = p.anchor == entryAnchor(report, lou);
      if (inLou && p.kind == ParagraphKind::Child) louChildren.push_back(p.plainText());
      if (inLou && p.kind == ParagraphKind::Marriage) marriages.push_back(p.plainText());
    });
    EXPECT_EQ(louChildren, (std::vector<std::string>{c.ned, c.ola})) << numberingName(c.numbering);
    // The cousin he married is a descendant too, and named by her number.
    ASSERT_EQ(marriages.size(), 1u);
    EXPECT_EQ(marriages[0], "m. Ann Able (no. " + numberIn(report, m["Ann"]) + "), 1874");
    // Ned's own place is under Ann, who comes first.
    const ReportEntry& ned = report.entries[static_cast<std::size_t>(report.entryOf[static_cast<std::size_t>(m["Ned"])])];
    EXPECT_EQ(report.entries[static_cast<std::size_t>(ned.parentEntry)].person, m["Ann"]);
  }
}

TEST(DescendantCollapse, AnEndogamousTreeIsAsLongAsItsDistinctDescendants) {
  // Forty generations of two couples whose son and daughter marry across,
  // the son of one the daughter of the other: from the third generation on
  // everyone descends from A0 through more lines than there are people
  // (2^g of them); the report holds each person once.
  TreeMaker m;
  const family::PersonId root = test::crossMarriedCouples(m, 40);
  for (Numbering n : {Numbering::DAboville, Numbering::Ngsq, Numbering::Meurgey}) {
    const DescendantReport report = buildReport(m.tree, root, ReportOptions{MostGenerations, n});
    std::set<family::PersonId> held;
    for (const ReportEntry& e : report.entries) EXPECT_TRUE(held.insert(e.person).second);
    // A0, his two children, then all four of each of the 38 generations after.
    EXPECT_EQ(report.people(), 1 + 2 + 4 * 38) << numberingName(n);
    int seeAlso = 0;
    forEachParagraph(m.tree, report, {}, [&](const Paragraph& p) {
      seeAlso += p.plainText().find("see no.") != std::string::npos;
    });
    // Each of the 37 generations whose couples are both descendants names
    // its four children a second time.
    EXPECT_EQ(seeAlso, 4 * 37) << numberingName(n);
  }
}

TEST(DescendantReport, GenerationsAndTheMostThereAre) {
  const TreeMaker m = ableFamily();
  const DescendantReport two = buildReport(m.tree, m["Adam"], ReportOptions{2, Numbering::DAboville});
  // Adam's entry lists his children; theirs list spouses but no children.
  EXPECT_EQ(two.entries.size(), 4u);
  EXPECT_EQ(two.generations, 2);
  for (std::size_t i = 1; i < two.entries.size(); ++i)
    for (const MarriagePlace& mp : two.entries[i].marriages) EXPECT_TRUE(mp.children.empty());
  // In the record systems the last generation's lines are not carried on.
  const DescendantReport three = buildReport(m.tree, m["Adam"], ReportOptions{3, Numbering::Register});
  EXPECT_EQ(three.entries.size(), 4u);  // Adam, Bob, Cara, Eve
  const DescendantReport one = buildReport(m.tree, m["Sam"], ReportOptions{});
  EXPECT_EQ(one.entries.size(), 1u);
  EXPECT_EQ(entryNumber(one, 0), "1");
  // None who is not in the tree: an empty report.
  EXPECT_TRUE(buildReport(m.tree, family::NoPerson, {}).entries.empty());
}

}  // namespace
}  // namespace kinrow::descendants
