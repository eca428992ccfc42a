// Family trees for the descendant report and tree, made in memory from a
// few lines of C++, and the hand-made family most of their tests read:
//
//   Adam Able (1800) m. (1) Bea Cole:   Bob (1826), Cara (1828)
//                    m. (2) Dora Dunn:  Eve (1835)
//   Bob Able m. Fay Gray:   eleven children, Ann (1850) ... Kit (1870)
//   Cara Able m. Gil Gray:  Lou (1851), Max (1854)
//       (Fay and Gil are sister and brother: two siblings married to two)
//   Eve Able (born about 1835), no partner known:  Pat (1860)
//   Ann Able m. Lou Gray (first cousins):  Ned (1875), Ola (1877)
//   Ned Gray m. Rita Ross:  Sam (1900)
#pragma once

#include <map>
#include <string>
#include <vector>

#include "family/family.h"
#include "support/letter_measure.h"

namespace kinrow::descendants::test {

using family::FamilyId;
using family::FamilyTree;
using family::PersonId;

// Every letter 0.55 of the size wide, 0.6 in bold.
class FixedMeasure : public kinrow::test::LetterMeasure {
 public:
  FixedMeasure() : LetterMeasure(0.55, 0.6) {}
};

class TreeMaker {
 public:
  PersonId person(const std::string& given, const std::string& surname, family::Sex sex, int born = 0, int died = 0,
                  const std::string& birthPlace = "") {
    family::Person p;
    p.rin = tree.size() + 1;
    p.xref = "@I" + std::to_string(p.rin) + "@";
    family::Name n;
    n.given = given;
    n.surname = surname;
    p.names.push_back(n);
    p.sex = sex;
    if (born != 0) p.events.push_back(event(family::EventKind::Birth, "BIRT", born, birthPlace));
    if (died != 0) p.events.push_back(event(family::EventKind::Death, "DEAT", died, ""));
    tree.people.push_back(std::move(p));
    const PersonId id = tree.size() - 1;
    byName[given] = id;
    return id;
  }

  FamilyId family(PersonId partner1, PersonId partner2, const std::vector<PersonId>& children, int married = 0,
                  const std::string& place = "") {
    family::Family f;
    f.number = static_cast<int>(tree.families.size()) + 1;
    f.xref = "@F" + std::to_string(f.number) + "@";
    f.partner1 = partner1;
    f.partner2 = partner2;
    if (married != 0 || !place.empty()) f.events.push_back(event(family::EventKind::Marriage, "MARR", married, place));
    const FamilyId id = static_cast<FamilyId>(tree.families.size());
    for (PersonId c : children) {
      f.children.push_back(family::Child{c, family::ChildRelation::Birth});
      tree.people[static_cast<std::size_t>(c)].parentFamilies.push_back(id);
      if (tree.people[static_cast<std::size_t>(c)].birthFamily == family::NoFamily)
        tree.people[static_cast<std::size_t>(c)].birthFamily = id;
    }
    for (PersonId p : {partner1, partner2})
      if (p != family::NoPerson) tree.people[static_cast<std::size_t>(p)].spouseFamilies.push_back(id);
    tree.families.push_back(std::move(f));
    return id;
  }

  static family::Event event(family::EventKind kind, const std::string& tag, int year, const std::string& place) {
    family::Event e;
    e.kind = kind;
    e.tag = tag;
    if (year != 0) {
      e.date.kind = family::Date::Kind::Exact;
      e.date.first.year = year;
      e.date.given = std::to_string(year);
    }
    e.place.text = place;
    return e;
  }

  // The person's birth date made "about" its year.
  void birthAbout(PersonId id) {
    family::Date& date = tree.people[static_cast<std::size_t>(id)].events.front().date;
    date.kind = family::Date::Kind::About;
    date.given = "ABT " + std::string(date.given.view());
  }

  PersonId operator[](const std::string& given) const { return byName.at(given); }

  FamilyTree tree;
  std::map<std::string, PersonId> byName;
};

// `generations` generations of two couples, Left and Right, whose son and
// daughter marry across: the son of one the daughter of the other. A0 of
// the first couple, who is returned, is the first person of the tree.
inline PersonId crossMarriedCouples(TreeMaker& m, int generations) {
  using family::Sex;
  PersonId a = m.person("A0", "Left", Sex::Male, 1000), b = m.person("B0", "Left", Sex::Female, 1000);
  PersonId c = m.person("C0", "Right", Sex::Male, 1000), d = m.person("D0", "Right", Sex::Female, 1000);
  const PersonId first = a;
  for (int g = 1; g < generations; ++g) {
    const std::string n = std::to_string(g);
    const PersonId a2 = m.person("A" + n, "Left", Sex::Male, 1000 + g), d2 = m.person("D" + n, "Left", Sex::Female, 1000 + g);
    const PersonId c2 = m.person("C" + n, "Right", Sex::Male, 1000 + g), b2 = m.person("B" + n, "Right", Sex::Female, 1000 + g);
    m.family(a, b, {a2, d2});
    m.family(c, d, {c2, b2});
    a = a2, b = b2, c = c2, d = d2;
  }
  return first;
}

inline const std::vector<std::string>& elevenNames() {
  static const std::vector<std::string> names{"Ann", "Ben", "Cid", "Deb", "Eli", "Fen",
                                              "Gus", "Hal", "Ida", "Jo",  "Kit"};
  return names;
}

// The hand-made family above; Adam is person 0.
inline TreeMaker ableFamily() {
  using family::Sex;
  TreeMaker m;
  const PersonId adam = m.person("Adam", "Able", Sex::Male, 1800, 1870, "Boston, Massachusetts");
  const PersonId bea = m.person("Bea", "Cole", Sex::Female, 1802, 1830);
  const PersonId dora = m.person("Dora", "Dunn", Sex::Female, 1810);
  const PersonId bob = m.person("Bob", "Able", Sex::Male, 1826, 1890);
  const PersonId cara = m.person("Cara", "Able", Sex::Female, 1828);
  const PersonId eve = m.person("Eve", "Able", Sex::Female, 1835);
  m.birthAbout(eve);
  const PersonId hugh = m.person("Hugh", "Gray", Sex::Male, 1800);
  const PersonId iris = m.person("Iris", "Gray", Sex::Female, 1802);
  const PersonId fay = m.person("Fay", "Gray", Sex::Female, 1827);
  const PersonId gil = m.person("Gil", "Gray", Sex::Male, 1825);
  m.family(hugh, iris, {gil, fay}, 1824);
  std::vector<PersonId> eleven;
  // Recorded out of order: the report puts them in birth order.
  for (int i = 10; i >= 0; --i)
    eleven.insert(eleven.begin(), m.person(elevenNames()[static_cast<std::size_t>(i)], "Able",
                                           i % 2 == 0 ? Sex::Female : Sex::Male, 1850 + 2 * i));
  std::vector<PersonId> recorded(eleven.rbegin(), eleven.rend());
  const PersonId lou = m.person("Lou", "Gray", Sex::Male, 1851);
  const PersonId max = m.person("Max", "Gray", Sex::Male, 1854);
  const PersonId pat = m.person("Pat", "Able", Sex::Male, 1860);
  const PersonId ned = m.person("Ned", "Gray", Sex::Male, 1875);
  const PersonId ola = m.person("Ola", "Gray", Sex::Female, 1877);
  const PersonId rita = m.person("Rita", "Ross", Sex::Female, 1878);
  const PersonId sam = m.person("Sam", "Gray", Sex::Male, 1900);
  m.family(adam, bea, {cara, bob}, 1825, "Boston, Massachusetts");
  m.family(adam, dora, {eve}, 1833);
  m.family(bob, fay, recorded, 1849);
  m.family(gil, cara, {lou, max}, 1850);
  m.family(family::NoPerson, eve, {pat});
  m.family(lou, eleven.front(), {ned, ola}, 1874);
  m.family(ned, rita, {sam}, 1899);
  return m;
}

}  // namespace kinrow::descendants::test
