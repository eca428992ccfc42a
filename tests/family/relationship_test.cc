// Relationships between the people of one small hand-made family that holds
// every shape the search must tell apart, then the words at their awkward
// numbers, then a pedigree that collapses on itself in every generation.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "charts/relation/relation_report.h"
#include "charts/relation/relation_words.h"
#include "family/relationship.h"

namespace kinrow::family {
namespace {

using relation::GreatsStyle;

// A tree built by name: people first, then families of them.
class TreeMaker {
 public:
  PersonId person(const std::string& given, const std::string& surname, Sex sex) {
    Person p;
    p.rin = tree.size() + 1;
    p.xref = "@I" + std::to_string(p.rin) + "@";
    p.names.push_back(Name{given, surname, "", "", ""});
    p.sex = sex;
    tree.people.push_back(p);
    ids[given] = tree.size() - 1;
    return tree.size() - 1;
  }
  FamilyId family(PersonId one, PersonId two, const std::vector<Child>& children) {
    Family f;
    f.number = static_cast<int>(tree.families.size()) + 1;
    f.partner1 = one;
    f.partner2 = two;
    f.children = children;
    const FamilyId id = static_cast<FamilyId>(tree.families.size());
    tree.families.push_back(f);
    for (PersonId p : {one, two})
      if (p != NoPerson) tree.people[static_cast<std::size_t>(p)].spouseFamilies.push_back(id);
    for (const Child& c : children) {
      Person& child = tree.people[static_cast<std::size_t>(c.person)];
      child.parentFamilies.push_back(id);
      if (child.birthFamily == NoFamily) child.birthFamily = id;
    }
    return id;
  }
  FamilyId family(PersonId one, PersonId two, const std::vector<PersonId>& children) {
    std::vector<Child> born;
    for (PersonId c : children) born.push_back({c, ChildRelation::Birth});
    return family(one, two, born);
  }
  PersonId operator[](const std::string& given) const { return ids.at(given); }

  FamilyTree tree;
  std::map<std::string, PersonId> ids;
};

constexpr Sex M = Sex::Male, F = Sex::Female;

// Rufus and Rose ROOT's descendants by their children Ann and Ben five
// generations down; Ben's second marriage to Bia, a widow with a son; two
// brothers and sisters married crosswise; a family with no mother recorded;
// an adopted son; and a man recorded as his own grandfather.
TreeMaker handMadeFamily() {
  TreeMaker t;
  for (auto [given, surname, sex] : std::vector<std::tuple<const char*, const char*, Sex>>{
           {"Rufus", "Root", M}, {"Rose", "Root", F}, {"Ann", "Root", F}, {"Ben", "Root", M}, {"Al", "Oak", M},
           {"Bea", "Elm", F}, {"Carl", "Oak", M}, {"Cora", "Ash", F}, {"Cid", "Root", M}, {"Cat", "Fir", F},
           {"Dora", "Oak", F}, {"Dan", "Yew", M}, {"Dee", "Root", F}, {"Dov", "Bay", M}, {"Ed", "Yew", M},
           {"Eva", "Ivy", F}, {"Eli", "Bay", M}, {"Ela", "Gum", F}, {"Fay", "Yew", F}, {"Gus", "Bay", M},
           {"Bia", "Lee", F}, {"Bob", "Lee", M}, {"Sid", "Lee", M}, {"Hal", "Root", M}, {"Hoa", "Box", F},
           {"Ivy", "Root", F}, {"Kurt", "Kay", M}, {"Kim", "Kay", F}, {"Kai", "Kay", M}, {"Kia", "Kay", F},
           {"Lou", "Low", M}, {"Lea", "Low", F}, {"Leo", "Low", M}, {"Lia", "Low", F}, {"Max", "Kay", M},
           {"Mia", "Low", F}, {"Ned", "Nye", M}, {"Nat", "Nye", M}, {"Nan", "Nye", F}, {"Otto", "Orr", M},
           {"Ola", "Orr", F}, {"Pam", "Orr", F}, {"Pip", "Orr", M}, {"Pat", "Pye", M}, {"Quy", "Pye", F},
           {"Pia", "Paz", F}, {"Rex", "Orr", M}, {"Wil", "Wu", F}, {"Yan", "Wu", M}, {"Yu", "Wu", F},
           {"Zed", "Wu", M}, {"Zoe", "Wu", F}})
    t.person(given, surname, sex);
  t.family(t["Rufus"], t["Rose"], std::vector<PersonId>{t["Ann"], t["Ben"]});
  t.family(t["Al"], t["Ann"], std::vector<PersonId>{t["Carl"]});
  t.family(t["Ben"], t["Bea"], std::vector<PersonId>{t["Cid"]});
  t.family(t["Carl"], t["Cora"], std::vector<PersonId>{t["Dora"]});
  t.family(t["Cid"], t["Cat"], std::vector<PersonId>{t["Dee"]});
  t.family(t["Dan"], t["Dora"], std::vector<PersonId>{t["Ed"]});
  t.family(t["Dov"], t["Dee"], std::vector<PersonId>{t["Eli"]});
  t.family(t["Ed"], t["Eva"], std::vector<PersonId>{t["Fay"]});
  t.family(t["Eli"], t["Ela"], std::vector<PersonId>{t["Gus"]});
  // Bia's first marriage, then hers with Ben.
  t.family(t["Bob"], t["Bia"], std::vector<PersonId>{t["Sid"]});
  t.family(t["Ben"], t["Bia"], std::vector<PersonId>{t["Hal"]});
  t.family(t["Hal"], t["Hoa"], std::vector<PersonId>{t["Ivy"]});
  // Kai and Kia KAY married Lia and Leo LOW.
  t.family(t["Kurt"], t["Kim"], std::vector<PersonId>{t["Kai"], t["Kia"]});
  t.family(t["Lou"], t["Lea"], std::vector<PersonId>{t["Leo"], t["Lia"]});
  t.family(t["Kai"], t["Lia"], std::vector<PersonId>{t["Max"]});
  t.family(t["Leo"], t["Kia"], std::vector<PersonId>{t["Mia"]});
  t.family(t["Ned"], NoPerson, std::vector<PersonId>{t["Nat"], t["Nan"]});
  t.family(t["Otto"], t["Ola"], std::vector<Child>{{t["Pam"], ChildRelation::Birth}, {t["Pip"], ChildRelation::Adopted}});
  t.family(t["Pat"], t["Pam"], std::vector<PersonId>{t["Quy"]});
  t.family(t["Pip"], t["Pia"], std::vector<PersonId>{t["Rex"]});
  // Zed is Yan's father and Yan Zed's.
  t.family(t["Zed"], t["Wil"], std::vector<PersonId>{t["Yan"]});
  t.family(t["Yan"], t["Yu"], std::vector<PersonId>{t["Zed"], t["Zoe"]});
  return t;
}

struct Case {
  const char* a;
  const char* b;
  const char* sentence;  // the first relationship, the nearest
  int genA, genB;
  const char* coefficient;
};

TEST(Relationship, EveryShapeOfTheHandMadeFamily) {
  const TreeMaker t = handMadeFamily();
  const std::vector<Case> cases = {
      // Brothers and sisters, cousins to the third degree, removed both ways.
      {"Ann", "Ben", "Ann ROOT is the sister of Ben ROOT", 1, 1, "1/2"},
      {"Carl", "Cid", "Carl OAK is the first cousin of Cid ROOT", 2, 2, "1/8"},
      {"Dora", "Dee", "Dora OAK is the second cousin of Dee ROOT", 3, 3, "1/32"},
      {"Ed", "Eli", "Ed YEW is the third cousin of Eli BAY", 4, 4, "1/128"},
      {"Carl", "Dee", "Carl OAK is the first cousin once removed of Dee ROOT", 2, 3, "1/16"},
      {"Dee", "Carl", "Dee ROOT is the first cousin once removed of Carl OAK", 3, 2, "1/16"},
      {"Carl", "Eli", "Carl OAK is the first cousin twice removed of Eli BAY", 2, 4, "1/32"},
      {"Fay", "Cid", "Fay YEW is the first cousin three times removed of Cid ROOT", 5, 2, "1/64"},
      {"Ed", "Dee", "Ed YEW is the second cousin once removed of Dee ROOT", 4, 3, "1/64"},
      // Aunts and nephews with their greats; ancestors to the 3rd great.
      {"Ann", "Dee", "Ann ROOT is the great-aunt of Dee ROOT", 1, 3, "1/8"},
      {"Ann", "Eli", "Ann ROOT is the 2nd great-aunt of Eli BAY", 1, 4, "1/16"},
      {"Eli", "Ann", "Eli BAY is the 2nd great-nephew of Ann ROOT", 4, 1, "1/16"},
      {"Rose", "Dee", "Rose ROOT is the great-grandmother of Dee ROOT", 0, 3, "1/8"},
      {"Rufus", "Eli", "Rufus ROOT is the 2nd great-grandfather of Eli BAY", 0, 4, "1/16"},
      {"Rufus", "Gus", "Rufus ROOT is the 3rd great-grandfather of Gus BAY", 0, 5, "1/32"},
      {"Gus", "Rufus", "Gus BAY is the 3rd great-grandson of Rufus ROOT", 5, 0, "1/32"},
      // A second marriage: half-brothers, a half-uncle, half first cousins,
      // the stepmother, the stepson, the stepbrother.
      {"Cid", "Hal", "Cid ROOT is the half-brother of Hal ROOT", 1, 1, "1/4"},
      {"Hal", "Dee", "Hal ROOT is the half-uncle of Dee ROOT", 1, 2, "1/8"},
      {"Dee", "Ivy", "Dee ROOT is the half first cousin of Ivy ROOT", 2, 2, "1/16"},
      {"Sid", "Hal", "Sid LEE is the half-brother of Hal ROOT", 1, 1, "1/4"},
      {"Bia", "Cid", "Bia LEE is the stepmother of Cid ROOT", 0, 1, "0"},
      {"Cid", "Bia", "Cid ROOT is the stepson of Bia LEE", 1, 0, "0"},
      {"Sid", "Cid", "Sid LEE is the stepbrother of Cid ROOT", 1, 1, "0"},
      // Two married two: double first cousins, in-laws both ways.
      {"Max", "Mia", "Max KAY is the double first cousin of Mia LOW", 2, 2, "1/4"},
      {"Kai", "Leo", "Kai KAY is the brother-in-law of Leo LOW", 1, 1, "0"},
      {"Kai", "Lou", "Kai KAY is the son-in-law of Lou LOW", 1, 0, "0"},
      {"Lou", "Kai", "Lou LOW is the father-in-law of Kai KAY", 0, 1, "0"},
      {"Lia", "Kurt", "Lia LOW is the daughter-in-law of Kurt KAY", 1, 0, "0"},
      {"Kim", "Lia", "Kim KAY is the mother-in-law of Lia LOW", 0, 1, "0"},
      {"Kai", "Lia", "Kai KAY is the husband of Lia LOW", 0, 0, "0"},
      {"Kai", "Mia", "Kai KAY is the uncle of Mia LOW", 1, 2, "1/4"},
      // No mother recorded: still full brother and sister.
      {"Nat", "Nan", "Nat NYE is the brother of Nan NYE", 1, 1, "1/2"},
      // An adopted son.
      {"Otto", "Pip", "Otto ORR is the adoptive father of Pip ORR", 0, 1, "0"},
      {"Pip", "Otto", "Pip ORR is the adoptive son of Otto ORR", 1, 0, "0"},
      {"Pip", "Pam", "Pip ORR is the brother (by adoption) of Pam ORR", 1, 1, "0"},
      {"Quy", "Rex", "Quy PYE is the first cousin (by adoption) of Rex ORR", 2, 2, "0"},
      // The loop is cut, and the two are still brother and sister.
      {"Zed", "Zoe", "Zed WU is the brother of Zoe WU", 1, 1, "1/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " and " + c.b);
    const Relatedness r = relate(t.tree, t[c.a], t[c.b]);
    ASSERT_FALSE(r.relationships.empty());
    const Relationship& first = r.relationships.front();
    EXPECT_EQ(relation::relationshipSentence(t.tree, t[c.a], t[c.b], first, GreatsStyle::Ordinal), c.sentence);
    EXPECT_EQ(first.a, c.genA);
    EXPECT_EQ(first.b, c.genB);
    EXPECT_EQ(r.coefficient.text(), c.coefficient);
  }
}

TEST(Relationship, DoubleCousinsMeetInTwoCouplesAndInLawsComeTwice) {
  const TreeMaker t = handMadeFamily();
  const Relatedness cousins = relate(t.tree, t["Max"], t["Mia"]);
  ASSERT_EQ(cousins.relationships.size(), 1u);
  EXPECT_EQ(cousins.relationships[0].lines, 2);
  EXPECT_FALSE(cousins.relationships[0].half);
  ASSERT_EQ(cousins.relationships[0].ancestors.size(), 4u);
  // The couples as recorded, each with its line down to both.
  EXPECT_EQ(cousins.relationships[0].ancestors[0].person, t["Kurt"]);
  EXPECT_EQ(cousins.relationships[0].ancestors[1].person, t["Kim"]);
  EXPECT_EQ(cousins.relationships[0].ancestors[0].lineToA, (std::vector<PersonId>{t["Kai"], t["Max"]}));
  EXPECT_EQ(cousins.relationships[0].ancestors[0].lineToB, (std::vector<PersonId>{t["Kia"], t["Mia"]}));
  EXPECT_NEAR(cousins.coefficient.percent(), 25.0, 1e-12);

  // Kai is Leo's brother-in-law through his wife and through Leo's.
  const Relatedness inLaws = relate(t.tree, t["Kai"], t["Leo"]);
  ASSERT_EQ(inLaws.relationships.size(), 2u);
  EXPECT_EQ(inLaws.relationships[0].link, MarriageLink::SpouseOfA);
  EXPECT_EQ(inLaws.relationships[0].through, t["Lia"]);
  EXPECT_EQ(inLaws.relationships[1].link, MarriageLink::SpouseOfB);
  EXPECT_EQ(inLaws.relationships[1].through, t["Kia"]);
}

TEST(Relationship, NotRelatedAndTheSamePerson) {
  const TreeMaker t = handMadeFamily();
  const Relatedness none = relate(t.tree, t["Ned"], t["Otto"]);
  EXPECT_TRUE(none.relationships.empty());
  EXPECT_EQ(none.coefficient.text(), "0");
  EXPECT_EQ(relation::relationText(t.tree, t["Ned"], t["Otto"], none, GreatsStyle::Ordinal, false),
            "Ned NYE and Otto ORR are not related in this tree\n");
  const Relatedness self = relate(t.tree, t["Ned"], t["Ned"]);
  ASSERT_EQ(self.relationships.size(), 1u);
  EXPECT_EQ(self.coefficient.text(), "1");
}

TEST(Relationship, TheLoopIsToldAndCut) {
  const TreeMaker t = handMadeFamily();
  const Relatedness r = relate(t.tree, t["Zed"], t["Yan"]);
  // Each side's walk up cuts the link that closes the loop on its way:
  // Yan's up to Zed from Zed's side, Zed's up to Yan from Yan's.
  ASSERT_EQ(r.loops.size(), 2u);
  EXPECT_EQ(r.loops[0].person, t["Yan"]);
  EXPECT_EQ(r.loops[0].child, t["Zed"]);
  EXPECT_EQ(r.loops[1].person, t["Zed"]);
  EXPECT_EQ(r.loops[1].child, t["Yan"]);
  // What is left on each side is what the data says, both ways.
  std::vector<std::string> sentences;
  for (const Relationship& rel : r.relationships)
    sentences.push_back(relation::relationshipSentence(t.tree, t["Zed"], t["Yan"], rel, GreatsStyle::Ordinal));
  EXPECT_EQ(sentences, (std::vector<std::string>{"Zed WU is the father of Yan WU", "Zed WU is the son of Yan WU"}));
  const std::string text = relation::relationText(t.tree, t["Zed"], t["Yan"], r, GreatsStyle::Ordinal, false);
  EXPECT_NE(text.find("A loop in the tree: Zed WU is recorded as an ancestor of Yan WU"), std::string::npos) << text;
}

TEST(Relationship, AWomanWhoIsMotherAndHalfSisterIsBoth) {
  // A damaged tree: Sal is Tom's daughter and the mother of his son Ray.
  TreeMaker t;
  t.person("Tom", "Vale", M);
  t.person("Una", "Vale", F);
  t.person("Sal", "Vale", F);
  t.person("Ray", "Vale", M);
  t.family(t["Tom"], t["Una"], std::vector<PersonId>{t["Sal"]});
  t.family(t["Tom"], t["Sal"], std::vector<PersonId>{t["Ray"]});
  const Relatedness r = relate(t.tree, t["Sal"], t["Ray"]);
  std::vector<std::string> sentences;
  for (const Relationship& rel : r.relationships)
    sentences.push_back(relation::relationshipSentence(t.tree, t["Sal"], t["Ray"], rel, GreatsStyle::Ordinal));
  EXPECT_EQ(sentences, (std::vector<std::string>{"Sal VALE is the mother of Ray VALE",
                                                 "Sal VALE is the half-sister of Ray VALE"}));
  // 1/2 as his mother and 1/4 through their father.
  EXPECT_EQ(r.coefficient.text(), "3/4");
}

TEST(Relationship, AGreatUncleWhoMarriedTheGreatAuntIsBoth) {
  // Brothers Abe and Cal married sisters Dot and Eve; Gil is Abe's grandson.
  TreeMaker t;
  for (auto [given, sex] : std::vector<std::pair<const char*, Sex>>{
           {"Old", M}, {"Ma", F}, {"Abe", M}, {"Cal", M}, {"Pa", M}, {"Mum", F}, {"Dot", F}, {"Eve", F}, {"Fay", F}, {"Gil", M}})
    t.person(given, "Hay", sex);
  t.family(t["Old"], t["Ma"], std::vector<PersonId>{t["Abe"], t["Cal"]});
  t.family(t["Pa"], t["Mum"], std::vector<PersonId>{t["Dot"], t["Eve"]});
  t.family(t["Abe"], t["Dot"], std::vector<PersonId>{t["Fay"]});
  t.family(t["Cal"], t["Eve"], std::vector<PersonId>{});
  t.family(NoPerson, t["Fay"], std::vector<PersonId>{t["Gil"]});
  const Relatedness r = relate(t.tree, t["Cal"], t["Gil"]);
  std::vector<std::string> sentences;
  for (const Relationship& rel : r.relationships)
    sentences.push_back(relation::relationshipSentence(t.tree, t["Cal"], t["Gil"], rel, GreatsStyle::Ordinal));
  EXPECT_EQ(sentences, (std::vector<std::string>{"Cal HAY is the great-uncle of Gil HAY",
                                                 "Cal HAY is the great-uncle by marriage of Gil HAY"}));
  EXPECT_EQ(r.relationships[1].through, t["Eve"]);
  // Only the line by blood counts: 2 x (1/2)^4.
  EXPECT_EQ(r.coefficient.text(), "1/8");
  // And the other way round: Gil is the great-nephew of Eve's husband.
  const Relatedness back = relate(t.tree, t["Gil"], t["Cal"]);
  ASSERT_EQ(back.relationships.size(), 2u);
  EXPECT_EQ(relation::relationshipSentence(t.tree, t["Gil"], t["Cal"], back.relationships[1], GreatsStyle::Hyphen),
            "Gil HAY is the great-nephew by marriage of Cal HAY");
}

TEST(RelationWords, NumbersAndOrdinalsByRule) {
  const std::vector<std::pair<int, const char*>> ordinals = {
      {1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
      {22, "22nd"}, {23, "23rd"}, {101, "101st"}, {111, "111th"}, {112, "112th"}, {1001, "1001st"}};
  for (const auto& [n, text] : ordinals) EXPECT_EQ(relation::ordinalNumber(n), text) << n;
  const std::vector<std::pair<int, const char*>> words = {
      {1, "first"},           {2, "second"},          {3, "third"},       {5, "fifth"},
      {8, "eighth"},          {9, "ninth"},           {11, "eleventh"},   {12, "twelfth"},
      {20, "twentieth"},      {21, "twenty-first"},   {40, "fortieth"},   {99, "ninety-ninth"},
      {100, "one hundredth"}, {101, "one hundred and first"},             {111, "one hundred and eleventh"},
      {1000, "one thousandth"}, {1002, "one thousand and second"}};
  for (const auto& [n, text] : words) EXPECT_EQ(relation::ordinalWords(n), text) << n;
  const std::vector<std::pair<int, const char*>> removed = {
      {1, "once removed"}, {2, "twice removed"}, {3, "three times removed"}, {11, "eleven times removed"},
      {21, "twenty-one times removed"}, {115, "one hundred and fifteen times removed"}};
  for (const auto& [n, text] : removed) EXPECT_EQ(relation::removedWords(n), text) << n;
}

TEST(RelationWords, TermsInBothStylesAndForEverySex) {
  struct Term {
    int a, b;
    Sex sex;
    const char* ordinal;
    const char* hyphen;
  };
  const std::vector<Term> terms = {
      {0, 4, M, "2nd great-grandfather", "great-great-grandfather"},
      {5, 0, F, "3rd great-granddaughter", "great-great-great-granddaughter"},
      {0, 13, Sex::Unknown, "11th great-grandparent", "great-great-great-great-great-great-great-great-great-great-great-grandparent"},
      {1, 1, Sex::Unknown, "sibling", "sibling"},
      {1, 2, Sex::Unknown, "aunt or uncle", "aunt or uncle"},
      {3, 1, Sex::Unknown, "great-niece or nephew", "great-niece or nephew"},
      {1, 5, F, "3rd great-aunt", "great-great-great-aunt"},
      {1, 0, Sex::Unknown, "child", "child"},
      {13, 2, M, "first cousin eleven times removed", "first cousin eleven times removed"},
      {22, 23, M, "twenty-first cousin once removed", "twenty-first cousin once removed"},
  };
  for (const Term& t : terms) {
    Relationship r;
    r.a = t.a;
    r.b = t.b;
    EXPECT_EQ(relation::relationshipTerm(r, t.sex, GreatsStyle::Ordinal), t.ordinal);
    EXPECT_EQ(relation::relationshipTerm(r, t.sex, GreatsStyle::Hyphen), t.hyphen);
  }
  Relationship halfGreatUncle;
  halfGreatUncle.a = 1;
  halfGreatUncle.b = 4;
  halfGreatUncle.half = true;
  EXPECT_EQ(relation::relationshipTerm(halfGreatUncle, M, GreatsStyle::Ordinal), "half 2nd great-uncle");
  EXPECT_EQ(relation::relationshipTerm(halfGreatUncle, M, GreatsStyle::Hyphen), "half-great-great-uncle");
}

// Two families whose son and daughter marry crosswise in every generation:
// the children of the last are double first cousins, whose lines of descent
// to the first couples double with every generation.
TreeMaker ladder(int generations) {
  TreeMaker t;
  PersonId x1 = t.person("X0m", "Ex", M), x2 = t.person("X0f", "Ex", F);
  PersonId y1 = t.person("Y0m", "Why", M), y2 = t.person("Y0f", "Why", F);
  for (int g = 1; g <= generations; ++g) {
    const std::string n = std::to_string(g);
    const PersonId xs = t.person("Xs" + n, "Ex", M), xd = t.person("Xd" + n, "Ex", F);
    const PersonId ys = t.person("Ys" + n, "Why", M), yd = t.person("Yd" + n, "Why", F);
    t.family(x1, x2, std::vector<PersonId>{xs, xd});
    t.family(y1, y2, std::vector<PersonId>{ys, yd});
    x1 = xs;
    x2 = yd;
    y1 = ys;
    y2 = xd;
  }
  t.person("Last", "Ex", M);
  t.person("Lasting", "Why", F);
  t.family(x1, x2, std::vector<PersonId>{t["Last"]});
  t.family(y1, y2, std::vector<PersonId>{t["Lasting"]});
  return t;
}

TEST(Relationship, TheLadderIsDoubleFirstCousinsWithBoundedWork) {
  for (int generations : {1, 20, 40}) {
    SCOPED_TRACE(generations);
    const TreeMaker t = ladder(generations);
    const PersonId a = t["Last"], b = t["Lasting"];
    const Relatedness near = relate(t.tree, a, b);
    ASSERT_FALSE(near.relationships.empty());
    EXPECT_EQ(relation::relationshipTerm(near.relationships[0], M, GreatsStyle::Ordinal), "double first cousin");
    EXPECT_EQ(near.coefficient.text(), "1/4");
    // Each person at most a few times: the two ancestries, the walks that
    // stop where they meet, and one search for each partner.
    EXPECT_LE(near.visited, 8 * t.tree.size() + 40);

    const Relatedness all = relate(t.tree, a, b, {.everySharedAncestor = true});
    EXPECT_EQ(relation::relationshipTerm(all.relationships[0], M, GreatsStyle::Ordinal), "double first cousin");
    EXPECT_EQ(all.coefficient.text(), "1/4");
    EXPECT_LE(all.visited, 16 * t.tree.size() + 80);
    // The first couples are everyone's ancestors by 2^(generations-1)
    // lines from each side at generation + 1: counted, not listed.
    PathCount expected(1);
    expected.shiftLeft(generations - 1);
    bool foundFirst = false;
    for (const SharedAncestor& s : all.sharedAncestors)
      if (s.person == t["X0m"]) {
        foundFirst = true;
        ASSERT_EQ(s.fromA.size(), 1u);
        EXPECT_EQ(s.fromA[0].first, generations + 1);
        EXPECT_EQ(s.fromA[0].second, expected);
        EXPECT_EQ(s.fromB[0].second, expected);
      }
    EXPECT_TRUE(foundFirst);
  }
}

TEST(PathCount, SumsOfHalvesStayExact) {
  HalvesSum sum;
  for (int k = 1; k <= 200; ++k) sum.add(PathCount(1), k);  // 1 - 2^-200
  EXPECT_EQ(sum.exponent(), 200);
  PathCount big(1);
  big.shiftLeft(200);
  EXPECT_EQ(big.text(), "1606938044258990275541962092341162602522202993782792835301376");
  EXPECT_EQ((PathCount(4294967295u) * PathCount(4294967297u)).text(), "18446744073709551615");
  // Past 64 bits and back.
  PathCount carried(18446744073709551615u);
  carried += PathCount(1);
  EXPECT_EQ(carried.text(), "18446744073709551616");
  PathCount shifted(1);
  shifted.shiftLeft(64);
  EXPECT_EQ(carried, shifted);
  EXPECT_EQ(carried.trailingZeros(), 64);
  EXPECT_TRUE(PathCount(18446744073709551615u) < carried);
  carried.shiftRight(1);
  EXPECT_EQ(carried, PathCount(9223372036854775808u));
  HalvesSum whole;
  whole.add(PathCount(3), 1);
  whole.add(PathCount(1), 1);
  EXPECT_EQ(whole.text(), "2");
  EXPECT_NEAR(sum.percent(), 100.0, 1e-9);
}

}  // namespace
}  // namespace kinrow::family
