// A small family tree made by hand for the family group sheet: the Ashford
// couple with both sets of parents and five children (one adopted, one
// married twice), Richard's second marriage (his wife recorded first, as
// HUSB), a mother alone with her son, two men and their foster child, and
// the Large family of 25 children.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "family/family.h"

namespace kinrow::family_sheet::test {

using family::ChildRelation;
using family::EventKind;
using family::FamilyId;
using family::PersonId;
using family::Sex;

inline family::Date year(int y, int month = 0, int day = 0) {
  family::Date d;
  d.kind = family::Date::Kind::Exact;
  d.first.year = y;
  d.first.month = month;
  d.first.day = day;
  return d;
}

inline family::Date about(int y) {
  family::Date d = year(y);
  d.kind = family::Date::Kind::About;
  return d;
}

class TreeBuilder {
 public:
  family::FamilyTree tree;

  PersonId person(std::string given, std::string surname, Sex sex) {
    family::Person p;
    p.rin = tree.size() + 1;
    p.xref = "@I" + std::to_string(p.rin) + "@";
    family::Name name;
    name.given = std::move(given);
    name.surname = std::move(surname);
    p.names.push_back(std::move(name));
    p.sex = sex;
    tree.people.push_back(std::move(p));
    return tree.size() - 1;
  }
  void event(PersonId id, EventKind kind, family::Date date, std::string place = "") {
    family::Event e;
    e.kind = kind;
    e.date = std::move(date);
    e.place.text = std::move(place);
    tree.people[static_cast<std::size_t>(id)].events.push_back(std::move(e));
  }
  FamilyId family(PersonId partner1, PersonId partner2) {
    family::Family f;
    f.number = static_cast<int>(tree.families.size()) + 1;
    f.xref = "@F" + std::to_string(f.number) + "@";
    f.partner1 = partner1;
    f.partner2 = partner2;
    tree.families.push_back(std::move(f));
    const FamilyId id = static_cast<FamilyId>(tree.families.size()) - 1;
    for (PersonId p : {partner1, partner2})
      if (p != family::NoPerson) tree.people[static_cast<std::size_t>(p)].spouseFamilies.push_back(id);
    return id;
  }
  void familyEvent(FamilyId f, EventKind kind, family::Date date, std::string place = "") {
    family::Event e;
    e.kind = kind;
    e.date = std::move(date);
    e.place.text = std::move(place);
    tree.families[static_cast<std::size_t>(f)].events.push_back(std::move(e));
  }
  void child(FamilyId f, PersonId c, ChildRelation relation = ChildRelation::Birth) {
    tree.families[static_cast<std::size_t>(f)].children.push_back({c, relation});
    family::Person& p = tree.people[static_cast<std::size_t>(c)];
    p.parentFamilies.push_back(f);
    if (p.birthFamily == family::NoFamily) p.birthFamily = f;
  }
};

// The families, in record order.
enum Families : FamilyId { Ashford, AshfordParents, ClayParents, DanielJane, DanielEllen, RichardAnn, Mills, GreenYoung, Large };

struct SmallTree {
  family::FamilyTree tree;
  PersonId richard, margaret, daniel, anne, george, thomas, clara, ann, sarahMills, alex, ben, sam;
};

inline SmallTree smallTree() {
  TreeBuilder b;
  SmallTree t;
  t.richard = b.person("Richard", "Ashford", Sex::Male);               // RIN 1
  t.margaret = b.person("Margaret", "Clay", Sex::Female);              // 2
  const PersonId john = b.person("John", "Ashford", Sex::Male);        // 3
  const PersonId mary = b.person("Mary", "Brown", Sex::Female);        // 4
  t.daniel = b.person("Daniel James", "Ashford", Sex::Male);          // 5
  t.anne = b.person("Anne", "Ashford", Sex::Female);                   // 6
  t.thomas = b.person("Thomas", "Ashford", Sex::Male);                 // 7
  t.clara = b.person("Clara", "Ashford", Sex::Female);                 // 8
  t.george = b.person("George", "Ashford", Sex::Male);                 // 9
  const PersonId william = b.person("William", "Clay", Sex::Male);     // 10
  const PersonId sarah = b.person("Sarah", "Hunt", Sex::Female);       // 11
  const PersonId jane = b.person("Jane", "Doe", Sex::Female);          // 12
  const PersonId ellen = b.person("Ellen", "Fox", Sex::Female);        // 13
  t.ann = b.person("Ann", "Smith", Sex::Female);                       // 14
  t.sarahMills = b.person("Sarah", "Mills", Sex::Female);              // 15
  const PersonId peter = b.person("Peter", "Mills", Sex::Male);        // 16
  t.alex = b.person("Alex", "Green", Sex::Male);                       // 17
  t.ben = b.person("Ben", "Young", Sex::Male);                         // 18
  t.sam = b.person("Sam", "Green", Sex::Unknown);                      // 19

  b.event(t.richard, EventKind::Birth, year(1850, 1, 5), "Leeds, Yorkshire, England");
  b.event(t.richard, EventKind::Christening, year(1850, 1, 12), "St Peter, Leeds");
  b.event(t.richard, EventKind::Death, year(1920, 3, 2), "York");
  b.event(t.richard, EventKind::Burial, year(1920, 3, 6));
  b.event(t.margaret, EventKind::Birth, year(1852), "Hull");
  b.event(t.margaret, EventKind::Death, year(1893));
  b.event(john, EventKind::Birth, year(1820));
  b.event(john, EventKind::Death, year(1890));
  b.event(mary, EventKind::Birth, about(1822));
  b.event(william, EventKind::Birth, year(1825));
  b.event(william, EventKind::Death, year(1899));
  b.event(sarah, EventKind::Death, year(1900));
  b.event(t.daniel, EventKind::Birth, year(1876, 4, 1), "Leeds");
  b.event(t.anne, EventKind::Birth, year(1878));
  b.event(t.thomas, EventKind::Birth, year(1880));
  b.event(t.thomas, EventKind::Death, year(1881));
  b.event(t.george, EventKind::Christening, year(1877, 6, 3), "Leeds");
  b.event(jane, EventKind::Birth, year(1879));
  b.event(ellen, EventKind::Birth, year(1885));

  const FamilyId ashford = b.family(t.richard, t.margaret);
  b.familyEvent(ashford, EventKind::Marriage, year(1875, 6, 12), "St Paul's, London");
  // Recorded out of birth order; Clara has no date and stays after Thomas.
  b.child(ashford, t.daniel);
  b.child(ashford, t.anne, ChildRelation::Adopted);
  b.child(ashford, t.thomas);
  b.child(ashford, t.clara);
  b.child(ashford, t.george);
  const FamilyId ashfordParents = b.family(john, mary);
  b.child(ashfordParents, t.richard);
  const FamilyId clayParents = b.family(william, sarah);
  b.child(clayParents, t.margaret);
  const FamilyId danielJane = b.family(t.daniel, jane);
  b.familyEvent(danielJane, EventKind::Marriage, year(1900, 5, 1));
  const FamilyId danielEllen = b.family(t.daniel, ellen);
  b.familyEvent(danielEllen, EventKind::Marriage, year(1910));
  const FamilyId richardAnn = b.family(t.ann, t.richard);
  b.familyEvent(richardAnn, EventKind::Marriage, year(1895), "York");
  b.familyEvent(richardAnn, EventKind::Divorce, year(1899));
  const FamilyId mills = b.family(family::NoPerson, t.sarahMills);
  b.child(mills, peter);
  const FamilyId greenYoung = b.family(t.alex, t.ben);
  b.familyEvent(greenYoung, EventKind::Marriage, year(2015));
  b.child(greenYoung, t.sam, ChildRelation::Foster);
  const PersonId henry = b.person("Henry", "Large", Sex::Male);
  const PersonId ida = b.person("Ida", "Large", Sex::Female);
  const FamilyId large = b.family(henry, ida);
  for (int i = 1; i <= 25; ++i) {
    const PersonId c = b.person("Child" + std::to_string(i), "Large", i % 2 ? Sex::Male : Sex::Female);
    b.event(c, EventKind::Birth, year(1800 + i));
    b.child(large, c);
  }
  t.tree = std::move(b.tree);
  return t;
}

}  // namespace kinrow::family_sheet::test
