// The family model's own queries: children in birth order, the undated
// ones where the family lists them; a child that is no person skipped.
#include "family/family.h"

#include <gtest/gtest.h>

namespace kinrow::family {
namespace {

Person bornIn(int rin, int year) {
  Person p;
  p.rin = rin;
  if (year != 0) {
    Event birth;
    birth.kind = EventKind::Birth;
    birth.date.kind = Date::Kind::Exact;
    birth.date.first.year = static_cast<std::int16_t>(year);
    p.events.push_back(birth);
  }
  return p;
}

TEST(FamilyTree, ChildrenComeInBirthOrderTheUndatedWhereTheFamilyListsThem) {
  FamilyTree tree;
  for (const int year : {1850, 0, 1840, 1860, 0}) tree.people.push_back(bornIn(tree.size() + 1, year));
  Family family;
  for (PersonId child : {0, 1, 2, 3, 4, 99, -1}) family.children.push_back({child, ChildRelation::Birth});
  tree.families.push_back(family);
  // 1840 first; 1850 with the undated child listed after it; 1860 with its own.
  EXPECT_EQ(tree.childrenByBirth(0), (std::vector<PersonId>{2, 0, 1, 3, 4}));
}

}  // namespace
}  // namespace kinrow::family
