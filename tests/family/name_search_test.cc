#include "family/name_search.h"

#include <gtest/gtest.h>

#include "family/name_keys.h"

namespace kinrow::family {
namespace {

// A tree of people with names alone; RINs from 1 in the order added.
class Tree {
 public:
  Tree& add(const std::string& surname, const std::string& given, const std::string& suffix = "") {
    Person person;
    person.rin = tree_.size() + 1;
    Name name;
    name.given = given;
    name.surname = surname;
    name.suffix = suffix;
    person.names.push_back(name);
    tree_.people.push_back(std::move(person));
    return *this;
  }
  // A further name of the last person added (a married name).
  Tree& alsoNamed(const std::string& surname, const std::string& given) {
    Name name;
    name.given = given;
    name.surname = surname;
    tree_.people.back().names.push_back(name);
    return *this;
  }
  const FamilyTree& tree() const { return tree_; }

 private:
  FamilyTree tree_;
};

std::vector<int> rins(const FamilyTree& tree, const std::vector<PersonId>& ids) {
  std::vector<int> found;
  for (PersonId id : ids) found.push_back(tree.person(id).rin);
  return found;
}

// Cyrillic, Greek, Japanese and Latin names with and without accents.
Tree manyScripts() {
  Tree t;
  t.add("Зыков", "John")                       // 1
      .add("Зыков", "Иван", "Jr")             // 2
      .add("Зыков", "Пётр")                   // 3
      .add("Жуков", "Георгий")                // 4
      .add("Тихонов", "Николай")              // 5
      .add("Зайцев", "Олег")                  // 6
      .add("Зуев", "Андрей")                  // 7
      .add("Παπαδόπουλος", "Γιώργος")         // 8
      .add("渡辺", "健")                      // 9
      .add("ワタナベ", "ケン")                // 10
      .add("ワダ", "ケン")                    // 11: ダ is not タ
      .add("Ortega", "Sofía")                 // 12
      .add("Marín", "José Antonio")           // 13
      .add("MARÍN", "Ana")                    // 14
      .add("Marinetti", "Luca")               // 15
      .add("Jiménez", "George Henry", "Jr.")  // 16
      .add("Jiménez", "George Henry", "III")  // 17
      .add("Łukasiewicz", "Jan")              // 18
      .add("Straße", "Karl")                  // 19
      .add("van der Berg", "Anna")            // 20
      .add("", "Maria")                       // 21: no surname
      .add("Smith", "Mary")                   // 22
      .alsoNamed("Jones", "Mary")
      .add("Long", "A B C D E F G H I J K L M N O P Q");  // 23: more given names than a name has words to try
  return t;
}

TEST(NameSearch, FindsEveryScriptAsItselfExactThenAlikeThenNear) {
  struct Case {
    std::string name;
    std::vector<int> exact, alike, near;
  } cases[] = {
      // Cyrillic: the three Зыковs and nobody else; Жуков is not Зыков.
      {"Зыков", {1, 2, 3}, {}, {}},
      {"зыков", {1, 2, 3}, {}, {}},
      {"ЗЫКОВ, Иван", {2}, {}, {}},
      {"Жуков, John", {}, {}, {}},
      {"Зык", {}, {}, {1, 2, 3}},
      {"Петр Зыков", {}, {3}, {}},  // ё with its dots set aside
      // Greek: case and tonos aside.
      {"ΠΑΠΑΔΌΠΟΥΛΟΣ", {8}, {}, {}},
      {"Γιωργος Παπαδοπουλος", {}, {8}, {}},
      // Japanese: the surname first, kana marks kept.
      {"渡辺", {9}, {}, {}},
      {"渡辺 健", {9}, {}, {}},
      {"ワタナベ ケン", {10}, {}, {}},
      {"ワタ", {}, {}, {10}},
      {"タ", {}, {}, {}},
      // Latin with and without accents.
      {"Ortega, Sofia", {}, {12}, {}},
      {"Ortega, Sofía", {12}, {}, {}},
      {"marin", {}, {13, 14}, {15}},
      {"Marín", {13, 14}, {}, {15}},
      {"Marín, José", {13}, {}, {}},
      {"José Antonio Marín", {13}, {}, {}},
      {"Marín, Antonio", {}, {}, {}},  // the first given name comes first
      {"Marin, Jos", {}, {}, {13}},
      {"lukasiewicz", {}, {18}, {}},
      {"STRASSE", {19}, {}, {}},
      {"Anna van der Berg", {20}, {}, {}},
      {"van der berg", {20}, {}, {}},
      // The suffix tells a Jr. from a III.
      {"Jiménez, George Henry", {16, 17}, {}, {}},
      {"Jiménez, George Henry, III", {17}, {}, {}},
      {"Jiménez, George Henry, Jr", {16}, {}, {}},
      {"George Henry Jiménez III", {17}, {}, {}},
      {"Jimenez, George Henry III", {}, {17}, {}},
      // No surname; a married name.
      {"Maria", {21}, {}, {}},
      {"Jones, Mary", {22}, {}, {}},
      {"Nobody", {}, {}, {}},
      {" , ", {}, {}, {}},
  };
  const Tree t = manyScripts();
  for (const Case& c : cases) {
    const NameMatches found = searchNames(t.tree(), c.name);
    EXPECT_EQ(rins(t.tree(), found.exact), c.exact) << c.name;
    EXPECT_EQ(rins(t.tree(), found.alike), c.alike) << c.name;
    EXPECT_EQ(rins(t.tree(), found.near), c.near) << c.name;
  }
}

TEST(NameSearch, WhoTakesTheExactMatchesElseTheAlikeOnes) {
  const Tree t = manyScripts();
  EXPECT_EQ(searchNames(t.tree(), "Jones").byOtherName, (std::unordered_map<PersonId, std::size_t>{{21, 1}}));
  EXPECT_TRUE(searchNames(t.tree(), "Smith").byOtherName.empty());
  EXPECT_EQ(rins(t.tree(), peopleNamed(t.tree(), "Marín")), (std::vector<int>{13, 14}));
  EXPECT_EQ(rins(t.tree(), peopleNamed(t.tree(), "marin, ana")), (std::vector<int>{14}));
  EXPECT_EQ(rins(t.tree(), peopleNamed(t.tree(), "Ortega, Sofia")), (std::vector<int>{12}));
  EXPECT_TRUE(peopleNamed(t.tree(), "Marinet").empty()) << "a near match is never WHO";
  EXPECT_TRUE(peopleNamed(t.tree(), "Жуков, John").empty());
}

TEST(NameSearch, BrokenUtf8AndControlsFindNobodyAndDoNotFail) {
  const Tree t = manyScripts();
  // Thousands of words: read as given names and a surname, found at once.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "Maria ";
  EXPECT_TRUE(searchNames(t.tree(), many + "Smith").empty());
  EXPECT_EQ(rins(t.tree(), searchNames(t.tree(), "A B C D E F G H I J K L M N O P Q Long").exact),
            std::vector<int>{23});
  for (const std::string& name : {std::string("\xff\xfe"), std::string("Mar\xc3"), std::string("\x1b[2J"),
                                 std::string("Zy\0kov", 6)})
    EXPECT_TRUE(searchNames(t.tree(), name).empty()) << name;
}

TEST(NameKeys, FoldAndSetAsideByUnicodesRules) {
  struct Case {
    std::string text, folded, plain, capitals;
  } cases[] = {
      {"Marín", "marín", "marin", "MARÍN"},
      {"Mari\xcc\x81n", "marín", "marin", "MARÍN"},  // e and its accent apart
      {"Straße", "strasse", "strasse", "STRASSE"},
      {"Łódź", "łódź", "lodz", "ŁÓDŹ"},
      {"Ørsted", "ørsted", "orsted", "ØRSTED"},
      {"Тихонов", "тихонов", "тихонов", "ТИХОНОВ"},
      {"Σοφία", "σοφία", "σοφια", "ΣΟΦΊΑ"},
      {"ガ", "ガ", "ガ", "ガ"},
      {"van der Berg", "van der berg", "van der berg", "VAN DER BERG"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(foldedKey(c.text), c.folded) << c.text;
    EXPECT_EQ(plainKey(c.text), c.plain) << c.text;
    EXPECT_EQ(capitals(c.text), c.capitals) << c.text;
  }
  EXPECT_TRUE(surnameFirstScript("渡辺 健"));
  EXPECT_TRUE(surnameFirstScript("김 민준"));
  EXPECT_FALSE(surnameFirstScript("Тихонов"));
}

}  // namespace
}  // namespace kinrow::family
