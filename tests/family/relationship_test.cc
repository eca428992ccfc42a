// Relationships between the people of one small hand-made family that holds
// every shape the search must tell apart, then the words at their awkward
// numbers, then a pedigree that collapses on itself in every generation.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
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
      // The loop is cut, and the two are still brother and sister; from
      // Zoe's side, where Zed is her father's father, a quarter more.
      {"Zed", "Zoe", "Zed WU is the brother of Zoe WU", 1, 1, "3/4"},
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
  // Each side cut the loop at another link, and each goes up the link the
  // other left out: the sum of the telling pairs is all there is.
  const Relatedness siblings = relate(t.tree, t["Zed"], t["Zoe"]);
  EXPECT_FALSE(siblings.coefficientExact);
  EXPECT_TRUE(siblings.coefficientLoop);
  EXPECT_NE(relation::relationText(t.tree, t["Zed"], t["Zoe"], siblings, GreatsStyle::Ordinal, false)
                .find("at least 3/4 (75%): a loop in the tree keeps some lines from being added"),
            std::string::npos);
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

// First cousins Dan and Hana, grandchildren of Frank and Fran, have a
// daughter Ivy; Finn is Dan's son by his first wife Gwen. Dan is Ivy's
// father and, through Hana, her first cousin once removed; Finn is her
// half-brother and, through Hana, her second cousin.
TreeMaker cousinsMarried() {
  TreeMaker t;
  for (auto [given, sex] : std::vector<std::pair<const char*, Sex>>{{"Frank", M}, {"Fran", F}, {"Adam", M}, {"Ada", F},
                                                                     {"Gail", F}, {"Gil", M}, {"Dan", M}, {"Hana", F},
                                                                     {"Gwen", F}, {"Finn", M}, {"Ivy", F}})
    t.person(given, "Marsh", sex);
  t.family(t["Frank"], t["Fran"], std::vector<PersonId>{t["Adam"], t["Gail"]});
  t.family(t["Adam"], t["Ada"], std::vector<PersonId>{t["Dan"]});
  t.family(t["Gil"], t["Gail"], std::vector<PersonId>{t["Hana"]});
  t.family(t["Dan"], t["Gwen"], std::vector<PersonId>{t["Finn"]});
  t.family(t["Dan"], t["Hana"], std::vector<PersonId>{t["Ivy"]});
  return t;
}

std::vector<std::string> sentencesOf(const TreeMaker& t, const std::string& a, const std::string& b) {
  std::vector<std::string> out;
  for (const Relationship& r : relate(t.tree, t[a], t[b]).relationships)
    out.push_back(relation::relationshipSentence(t.tree, t[a], t[b], r, GreatsStyle::Ordinal));
  return out;
}

TEST(Relationship, AChildOfCousinsIsRelatedToHerFatherTwice) {
  const TreeMaker t = cousinsMarried();
  struct Pair {
    const char* a;
    const char* b;
    std::vector<std::string> sentences;
    const char* coefficient;
  };
  const std::vector<Pair> pairs = {
      // 1/2 as his daughter, and 2 x (1/2)^5 through Frank and Fran.
      {"Ivy", "Dan", {"Ivy MARSH is the daughter of Dan MARSH", "Ivy MARSH is the first cousin once removed of Dan MARSH"},
       "9/16"},
      {"Dan", "Ivy", {"Dan MARSH is the father of Ivy MARSH", "Dan MARSH is the first cousin once removed of Ivy MARSH"},
       "9/16"},
      // 1/4 through Dan, and 2 x (1/2)^6 through Frank and Fran.
      {"Ivy", "Finn", {"Ivy MARSH is the half-sister of Finn MARSH", "Ivy MARSH is the second cousin of Finn MARSH"},
       "9/32"},
      {"Finn", "Ivy", {"Finn MARSH is the half-brother of Ivy MARSH", "Finn MARSH is the second cousin of Ivy MARSH"},
       "9/32"},
      // Adam is Ivy's grandfather and, through Hana, her great-uncle.
      {"Adam", "Ivy", {"Adam MARSH is the grandfather of Ivy MARSH", "Adam MARSH is the great-uncle of Ivy MARSH"}, "3/8"},
      // Frank reaches Ivy by two lines that meet in her; one meeting, two lines.
      {"Frank", "Ivy", {"Frank MARSH is the great-grandfather of Ivy MARSH"}, "1/4"},
      // Nothing above Dan's own parents joins Dan and Finn a second time by
      // blood; Dan's wife Hana is Finn's cousin.
      {"Dan", "Finn", {"Dan MARSH is the father of Finn MARSH", "Dan MARSH is the first cousin once removed by marriage of Finn MARSH"}, "1/2"},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.a) + " and " + p.b);
    EXPECT_EQ(sentencesOf(t, p.a, p.b), p.sentences);
    EXPECT_EQ(relate(t.tree, t[p.a], t[p.b]).coefficient.text(), p.coefficient);
  }
  // The lines drawn for the second relationship run through Hana, where
  // they meet no line of the other side.
  const Relatedness r = relate(t.tree, t["Ivy"], t["Dan"]);
  ASSERT_EQ(r.relationships.size(), 2u);
  const Relationship& cousins = r.relationships[1];
  EXPECT_EQ(cousins.a, 3);
  EXPECT_EQ(cousins.b, 2);
  EXPECT_FALSE(cousins.half);
  ASSERT_EQ(cousins.ancestors.size(), 2u);
  EXPECT_EQ(cousins.ancestors[0].person, t["Frank"]);
  EXPECT_EQ(cousins.ancestors[0].lineToA, (std::vector<PersonId>{t["Gail"], t["Hana"], t["Ivy"]}));
  EXPECT_EQ(cousins.ancestors[0].lineToB, (std::vector<PersonId>{t["Adam"], t["Dan"]}));
  EXPECT_EQ(cousins.ancestors[0].pairs, PathCount(1));
}

// The sum and the meetings by listing every line up from A and from B: the
// definition itself, for trees small enough to list. A pair counts when its
// two lines meet only at the top and one of them passes no other common
// ancestor; the full sum counts every pair that meets only at the top.
struct Listed {
  std::string coefficient;
  std::string full;
  std::set<std::tuple<PersonId, int, int>> meetings;  // the ancestor, a, b of each telling pair
};

Listed byListing(const FamilyTree& tree, PersonId a, PersonId b) {
  auto linesUp = [&](PersonId from) {
    std::vector<std::vector<PersonId>> lines;
    std::vector<PersonId> line{from};
    std::function<void()> grow = [&] {
      lines.push_back(line);
      for (FamilyId f : tree.person(line.back()).parentFamilies)
        for (PersonId p : {tree.family(f).partner1, tree.family(f).partner2}) {
          line.push_back(p);
          grow();
          line.pop_back();
        }
    };
    grow();
    return lines;
  };
  const auto fromA = linesUp(a), fromB = linesUp(b);
  std::set<PersonId> ofA, ofB;
  for (const auto& l : fromA) ofA.insert(l.back());
  for (const auto& l : fromB) ofB.insert(l.back());
  auto common = [&](PersonId p) { return ofA.count(p) && ofB.count(p); };
  // A line clean: no common ancestor between its two ends.
  auto clean = [&](const std::vector<PersonId>& l) {
    for (std::size_t i = 1; i + 1 < l.size(); ++i)
      if (common(l[i])) return false;
    return true;
  };
  Listed out;
  HalvesSum sum, full;
  for (const auto& p : fromA)
    for (const auto& q : fromB) {
      if (p.back() != q.back()) continue;
      bool apart = true;
      for (std::size_t i = 0; i + 1 < p.size() && apart; ++i)
        for (std::size_t j = 0; j + 1 < q.size() && apart; ++j) apart = p[i] != q[j];
      if (!apart) continue;
      const int la = static_cast<int>(p.size()) - 1, lb = static_cast<int>(q.size()) - 1;
      full.add(PathCount(1), la + lb);
      if (!clean(p) && !clean(q)) continue;
      sum.add(PathCount(1), la + lb);
      out.meetings.insert({p.back(), la, lb});
    }
  out.coefficient = sum.text();
  out.full = full.text();
  return out;
}

// A small closed population: each generation's children come of couples of
// the generation before, any of them married more than once, cousins and
// half-siblings marrying.
TreeMaker closedPopulation(std::mt19937& random) {
  TreeMaker t;
  std::vector<PersonId> previous;
  for (int i = 0; i < 4; ++i) previous.push_back(t.person("G0p" + std::to_string(i), "Pop", i % 2 ? F : M));
  for (int g = 1; g <= 5; ++g) {
    std::vector<PersonId> men, women;
    for (PersonId p : previous) (t.tree.person(p).sex == M ? men : women).push_back(p);
    std::vector<PersonId> born;
    const int couples = 2 + static_cast<int>(random() % 2);
    for (int c = 0; c < couples; ++c) {
      const PersonId father = men[random() % men.size()], mother = women[random() % women.size()];
      std::vector<PersonId> children;
      for (int k = 0; k < 2; ++k) {
        const PersonId child = t.person("G" + std::to_string(g) + "c" + std::to_string(born.size()), "Pop",
                                        born.size() % 2 ? F : M);
        children.push_back(child);
        born.push_back(child);
      }
      t.family(father, mother, children);
    }
    previous = born;
  }
  return t;
}

TEST(Relationship, TheSearchAgreesWithEveryLineListed) {
  std::mt19937 random(1934);
  int inbred = 0, collapsed = 0, lowerBounds = 0;
  for (int round = 0; round < 60; ++round) {
    const TreeMaker t = closedPopulation(random);
    for (int k = 0; k < 20; ++k) {
      const PersonId a = static_cast<PersonId>(random() % static_cast<unsigned>(t.tree.size()));
      const PersonId b = static_cast<PersonId>(random() % static_cast<unsigned>(t.tree.size()));
      if (a == b) continue;
      SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(a) + " and " + std::to_string(b));
      const Listed listed = byListing(t.tree, a, b);
      const Relatedness found = relate(t.tree, a, b);
      EXPECT_TRUE(found.coefficientExact);
      EXPECT_EQ(found.coefficient.text(), listed.full);
      if (listed.full != listed.coefficient) ++collapsed;
      // With no pairs to weigh, the sum of the telling pairs stands, as a
      // lower bound, unless the answer needed no weighing.
      const Relatedness bounded = relate(t.tree, a, b, {.coefficientPairs = 0});
      EXPECT_EQ(bounded.coefficient.text(), bounded.coefficientExact ? listed.full : listed.coefficient);
      if (!bounded.coefficientExact) ++lowerBounds;
      std::set<std::tuple<PersonId, int, int>> meetings;
      for (const Relationship& r : found.relationships)
        if (!r.byMarriage())
          for (const CommonAncestor& c : r.ancestors) meetings.insert({c.person, r.a, r.b});
      EXPECT_EQ(meetings, listed.meetings);
      std::size_t blood = 0;
      for (const Relationship& r : found.relationships) blood += r.byMarriage() ? 0 : 1;
      if (blood > 1) ++inbred;
    }
  }
  // The populations are small enough that many pairs are related twice.
  EXPECT_GT(inbred, 50);
  // And the pedigree collapses above the meetings often enough that the
  // full sum and the telling pairs' sum part.
  EXPECT_GT(collapsed, 20);
  EXPECT_GT(lowerBounds, 100);
}

Event dated(EventKind kind, Date::Kind rough, int year) {
  Event e;
  e.kind = kind;
  e.date.kind = rough;
  e.date.first.year = static_cast<std::int16_t>(year);
  return e;
}

// Mae's husbands: Sam, who died in 1895 before her son Cy was born; Fred,
// Cy's father; Tom, married in 1905, who died in 1930, with a son Tim by
// his first wife; Ugo, of whom nothing is dated. Sam had a son Sid.
TEST(Relationship, StepRelationsNeedAMarriageInTheChildsLifetime) {
  TreeMaker t;
  for (auto [given, sex] : std::vector<std::pair<const char*, Sex>>{{"Mae", F}, {"Sam", M}, {"Sue", F}, {"Sid", M},
                                                                     {"Fred", M}, {"Cy", M}, {"Tom", M}, {"Tess", F},
                                                                     {"Tim", M}, {"Ugo", M}, {"Uma", F}, {"Ulf", M}})
    t.person(given, "Step", sex);
  t.family(t["Sam"], t["Sue"], std::vector<PersonId>{t["Sid"]});
  const FamilyId samAndMae = t.family(t["Sam"], t["Mae"], std::vector<PersonId>{});
  t.family(t["Fred"], t["Mae"], std::vector<PersonId>{t["Cy"]});
  t.family(t["Tom"], t["Tess"], std::vector<PersonId>{t["Tim"]});
  const FamilyId tomAndMae = t.family(t["Tom"], t["Mae"], std::vector<PersonId>{});
  t.family(t["Ugo"], t["Uma"], std::vector<PersonId>{t["Ulf"]});
  t.family(t["Ugo"], t["Mae"], std::vector<PersonId>{});
  auto add = [&](const std::string& who, Event e) { t.tree.people[static_cast<std::size_t>(t[who])].events.push_back(e); };
  t.tree.families[static_cast<std::size_t>(samAndMae)].events.push_back(dated(EventKind::Marriage, Date::Kind::Exact, 1890));
  add("Sam", dated(EventKind::Death, Date::Kind::Exact, 1895));
  add("Cy", dated(EventKind::Birth, Date::Kind::Exact, 1898));
  add("Fred", dated(EventKind::Death, Date::Kind::Exact, 1900));
  t.tree.families[static_cast<std::size_t>(tomAndMae)].events.push_back(dated(EventKind::Marriage, Date::Kind::Exact, 1905));
  add("Tom", dated(EventKind::Death, Date::Kind::Exact, 1930));
  const std::vector<std::tuple<const char*, const char*, std::vector<std::string>>> cases = {
      // Died before the birth: none.
      {"Sam", "Cy", {}},
      {"Cy", "Sam", {}},
      {"Sid", "Cy", {}},
      // Died after it: stepfather, stepson, stepbrother.
      {"Tom", "Cy", {"Tom STEP is the stepfather of Cy STEP"}},
      {"Cy", "Tom", {"Cy STEP is the stepson of Tom STEP"}},
      {"Tim", "Cy", {"Tim STEP is the stepbrother of Cy STEP"}},
      // Nothing dated: as the marriages say.
      {"Ugo", "Cy", {"Ugo STEP is the stepfather of Cy STEP"}},
      {"Ulf", "Cy", {"Ulf STEP is the stepbrother of Cy STEP"}},
      // Whatever the dates, a marriage is a marriage.
      {"Sam", "Mae", {"Sam STEP is the husband of Mae STEP"}},
  };
  for (const auto& [a, b, sentences] : cases) {
    SCOPED_TRACE(std::string(a) + " and " + b);
    EXPECT_EQ(sentencesOf(t, a, b), sentences);
  }

  // A date too rough to tell keeps the step relation: Sam's death about
  // 1895 may be up to five years later, after Cy's birth in 1898, but not
  // by "Bef 1896".
  auto& samsDeath = t.tree.people[static_cast<std::size_t>(t["Sam"])].events.front().date;
  samsDeath.kind = Date::Kind::About;
  EXPECT_EQ(sentencesOf(t, "Sam", "Cy"), (std::vector<std::string>{"Sam STEP is the stepfather of Cy STEP"}));
  samsDeath.kind = Date::Kind::Before;
  samsDeath.first.year = 1896;
  EXPECT_TRUE(sentencesOf(t, "Sam", "Cy").empty());
  // A marriage after the child's death made no stepson either.
  add("Cy", dated(EventKind::Death, Date::Kind::Exact, 1903));
  EXPECT_TRUE(sentencesOf(t, "Tom", "Cy").empty());
  EXPECT_TRUE(sentencesOf(t, "Tim", "Cy").empty());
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
  // Every pair of lines that meet only at their top: each generation more
  // of the ladder adds more of them, the sum nearing 1.
  const std::map<int, std::string> full{{1, "1/4"},
                                        {3, "1/2"},
                                        {6, "47/64"},
                                        {20, "2068495/2097152"},
                                        {40, "2198589761115/2199023255552"}};
  for (const auto& [generations, coefficient] : full) {
    SCOPED_TRACE(generations);
    const TreeMaker t = ladder(generations);
    const PersonId a = t["Last"], b = t["Lasting"];
    if (generations <= 6) {
      const Listed listed = byListing(t.tree, a, b);
      EXPECT_EQ(listed.coefficient, "1/4");
      EXPECT_EQ(listed.full, coefficient);
    }
    const Relatedness near = relate(t.tree, a, b);
    // The four grandparents are the one relationship: everything above
    // them is reached through them on both sides.
    ASSERT_EQ(near.relationships.size(), 1u);
    EXPECT_EQ(relation::relationshipTerm(near.relationships[0], M, GreatsStyle::Ordinal), "double first cousin");
    EXPECT_EQ(near.coefficient.text(), coefficient);
    EXPECT_TRUE(near.coefficientExact);
    // The pairs of persons weighed: a few for each generation (the pairs
    // of each generation's four persons and the next's, the rest unrelated).
    EXPECT_LE(near.pairsWeighed, 20 * (generations + 2));
    // Past a budget of a few pairs the telling pairs' sum is what is left.
    const Relatedness bounded = relate(t.tree, a, b, {.coefficientPairs = 3});
    EXPECT_FALSE(bounded.coefficientExact);
    EXPECT_EQ(bounded.coefficient.text(), "1/4");
    if (generations == 6) {
      const std::string text = relation::relationText(t.tree, a, b, bounded, GreatsStyle::Ordinal, false);
      EXPECT_NE(text.find("Coefficient of relationship: at least 1/4 (25%): the pedigree collapses too often here "
                          "to add every line\n"),
                std::string::npos)
          << text;
      EXPECT_NE(relation::relationJson(t.tree, a, b, bounded, GreatsStyle::Ordinal, false)
                    .find("\"coefficient\": \"1/4\", \"coefficient_exact\": false"),
                std::string::npos);
      EXPECT_NE(relation::relationText(t.tree, a, b, near, GreatsStyle::Ordinal, false)
                    .find("Coefficient of relationship: 47/64 (73.4375%)\n"),
                std::string::npos);
      EXPECT_NE(relation::relationJson(t.tree, a, b, near, GreatsStyle::Ordinal, false)
                    .find("\"coefficient\": \"47/64\", \"coefficient_exact\": true"),
                std::string::npos);
    }
    // Each person a few times: the two ancestries, the walks of each side
    // (every line, the clean lines), one search for each partner; where the
    // lines number 2^(generations - 1) a side.
    EXPECT_LE(near.visited, 8 * t.tree.size() + 40);

    const Relatedness all = relate(t.tree, a, b, {.everySharedAncestor = true});
    EXPECT_EQ(relation::relationshipTerm(all.relationships[0], M, GreatsStyle::Ordinal), "double first cousin");
    EXPECT_EQ(all.coefficient.text(), coefficient);
    EXPECT_LE(all.visited, 8 * t.tree.size() + 40);
    // The first couples are everyone's ancestors by 2^(generations-1)
    // lines from each side at generation + 1: counted, not listed.
    PathCount lines(1);
    lines.shiftLeft(generations - 1);
    bool foundFirst = false;
    for (const SharedAncestor& s : all.sharedAncestors)
      if (s.person == t["X0m"]) {
        foundFirst = true;
        ASSERT_EQ(s.fromA.size(), 1u);
        EXPECT_EQ(s.fromA[0].first, generations + 1);
        EXPECT_EQ(s.fromA[0].second, lines);
        EXPECT_EQ(s.fromB[0].second, lines);
      }
    EXPECT_TRUE(foundFirst);
  }
}

// An ordinary family whose parents each have a full pedigree ten
// generations deep, none of it shared: the coefficient weighs only the
// pairs of persons who share an ancestor, not every ancestor of the one
// against every ancestor of the other (over a million pairs here).
TEST(Relationship, DeepPedigreesThatNeverMeetCostNothing) {
  TreeMaker t;
  int made = 0;
  std::function<PersonId(Sex, int)> pedigree = [&](Sex sex, int depth) {
    const PersonId p = t.person("P" + std::to_string(made++), "Deep", sex);
    if (depth > 0) t.family(pedigree(M, depth - 1), pedigree(F, depth - 1), std::vector<PersonId>{p});
    return p;
  };
  const PersonId father = pedigree(M, 10), mother = pedigree(F, 10);
  const PersonId uncle = t.person("Uncle", "Deep", M), aunt = t.person("Aunt", "Deep", F);
  const Family& grandparents = t.tree.family(t.tree.person(father).parentFamilies.at(0));
  const PersonId grandfather = grandparents.partner1, grandmother = grandparents.partner2;
  t.family(grandfather, grandmother, std::vector<PersonId>{uncle});
  const PersonId ann = t.person("Ann", "Deep", F), bob = t.person("Bob", "Deep", M), cy = t.person("Cy", "Deep", M);
  t.family(father, mother, std::vector<PersonId>{ann, bob});
  t.family(uncle, aunt, std::vector<PersonId>{cy});
  struct Case {
    PersonId a, b;
    const char* coefficient;
  };
  // Siblings; first cousins through the father's parents, recorded as two
  // families of the same couple; the father and his son.
  for (const Case& c : {Case{ann, bob, "1/2"}, Case{ann, cy, "1/8"}, Case{father, bob, "1/2"}}) {
    const Relatedness r = relate(t.tree, c.a, c.b, {.coefficientPairs = 100});
    EXPECT_TRUE(r.coefficientExact);
    EXPECT_EQ(r.coefficient.text(), c.coefficient);
    EXPECT_LE(r.pairsWeighed, 20);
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
