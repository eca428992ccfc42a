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

// Cross-references found by the ordered index the readers make, the first
// of two people with one text winning, and by a search from the start when
// the tree changed after the index was made.
TEST(FamilyTree, CrossReferencesAreFoundThroughTheirOrder) {
  FamilyTree tree;
  for (const char* xref : {"@I10@", "@I2@", "", "@P1@", "@I2@", "@I1@"}) {
    Person p;
    p.rin = tree.size() + 1;
    p.xref = xref;
    tree.people.push_back(p);
  }
  tree.indexCrossReferences();
  ASSERT_EQ(tree.xrefOrder.size(), tree.people.size());
  const struct {
    const char* xref;
    PersonId found;
  } cases[] = {{"@I10@", 0}, {"@I2@", 1}, {"@P1@", 3}, {"@I1@", 5}, {"@I3@", NoPerson}, {"", NoPerson}, {"@I", NoPerson}};
  for (const auto& c : cases) EXPECT_EQ(tree.byXref(c.xref), c.found) << c.xref;

  Person added;
  added.xref = "@I0@";
  tree.people.push_back(added);
  EXPECT_EQ(tree.byXref("@I0@"), 6);
  EXPECT_EQ(tree.byXref("@P1@"), 3);
  EXPECT_EQ(FamilyTree{}.byXref("@I1@"), NoPerson);
}

}  // namespace
}  // namespace kinrow::family
