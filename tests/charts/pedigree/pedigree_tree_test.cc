// The pedigree read from the family model: the walk up the tree follows
// only the people drawn in full, and the names come in Unicode's capitals
// and the collation's order.
#include "charts/pedigree/pedigree_tree.h"

#include <gtest/gtest.h>

#include "charts/pedigree/pedigree_layout.h"
#include "pedigree_fixture.h"

namespace kinrow::pedigree {
namespace {

using test::TreeBuilder;

TEST(PedigreeTree, TheWalkFollowsOnlyThePeopleDrawnInFull) {
  // Cousins married over twenty generations: each generation's couple are
  // the children of one couple of the generation before, so the tree's
  // numbers double each generation while its people grow by two.
  TreeBuilder t;
  family::PersonId child = t.man("Base", "Person");
  family::PersonId father = t.man("Line", "Father 1");
  family::PersonId mother = t.woman("Line", "Mother 1");
  t.family(father, mother, {child});
  for (int g = 2; g <= 20; ++g) {
    const auto f = t.man("Line", "Father " + std::to_string(g));
    const auto m = t.woman("Line", "Mother " + std::to_string(g));
    t.family(f, m, {father, mother});
    father = f;
    mother = m;
  }
  const PedigreePlan plan = t.plan(0, 53, PlanOptions{5, 0, true});
  EXPECT_EQ(plan.places.size(), 41u);  // every person once, nobody twice in full
  std::size_t boxes = 0;
  for (const PlannedChart& chart : plan.charts) boxes += chart.boxes.size();
  EXPECT_LT(boxes, 200u);  // of 2^21 numbers in the tree

  // A person recorded as his own grandfather ends the walk.
  TreeBuilder loop;
  const auto a = loop.man("Loop", "A");
  const auto b = loop.man("Loop", "B");
  loop.family(b, family::NoPerson, {a});
  loop.family(a, family::NoPerson, {b});
  const PedigreePlan looped = loop.plan(a, 53, PlanOptions{5, 0, true});
  EXPECT_EQ(looped.places.size(), 2u);
}

TEST(PedigreeTree, SurnamesInUnicodesCapitalsAndTheIndexInTheCollationsOrder) {
  TreeBuilder t;
  const auto base = t.man("Mar\xC3\xADn", "Jos\xC3\xA9 Antonio", "Jr");
  const auto father = t.man("Garc\xC3\xAD" "a L\xC3\xB3pez", "Juan");
  const auto mother = t.woman("\xD0\xA2\xD0\xB8\xD1\x85\xD0\xBE\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xB0", "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0");
  const auto ff = t.man("\xC3\x81" "balos", "Pedro");  // Ábalos
  const auto fm = t.woman("Baker", "Ann");
  const auto mf = t.man("Abalos", "Luis");
  t.family(father, mother, {base});
  t.family(ff, fm, {father});
  t.family(mf, family::NoPerson, {mother});
  const PedigreePlan plan = t.plan(base, 5);
  const PeopleFacts facts = factsFromTree(plan, t.tree, NameStyle::unicode(""));
  EXPECT_EQ(facts.at(planKey(base)).name, "MAR\xC3\x8DN, Jos\xC3\xA9 Antonio, Jr");
  EXPECT_EQ(facts.at(planKey(father)).name, "GARC\xC3\x8D" "A L\xC3\x93PEZ, Juan");
  EXPECT_EQ(facts.at(planKey(mother)).surname, "\xD0\xA2\xD0\x98\xD0\xA5\xD0\x9E\xD0\x9D\xD0\x9E\xD0\x92\xD0\x90");
  std::vector<std::string> order;
  for (const NameIndexEntry& entry : nameIndex(plan, facts)) order.push_back(entry.name);
  // Ábalos beside Abalos, both before Baker; Latin before Cyrillic.
  EXPECT_EQ(order, (std::vector<std::string>{"ABALOS, Luis", "\xC3\x81" "BALOS, Pedro", "BAKER, Ann",
                                             "GARC\xC3\x8D" "A L\xC3\x93PEZ, Juan", "MAR\xC3\x8DN, Jos\xC3\xA9 Antonio, Jr",
                                             "\xD0\xA2\xD0\x98\xD0\xA5\xD0\x9E\xD0\x9D\xD0\x9E\xD0\x92\xD0\x90, "
                                             "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0"}));
}

}  // namespace
}  // namespace kinrow::pedigree
