/*
 * Builds small pedigrees in memory; the order of the person calls fixes the numbers the header
 * promises, so Eve has to be added first.
 */
#include "support/small_families.h"

namespace kinrow::test {

PafBuilder eveAndHerParents() {
  PafBuilder b;
  const int eve = b.person('F', "Smith", "Eve");
  const int john = b.person('M', "Smith", "John");
  const int mary = b.person('F', "Brown", "Mary");
  b.family(john, mary, {eve});
  return b;
}

PafBuilder eveToHerGrandfather() {
  PafBuilder b;
  const int eve = b.person('F', "Smith", "Eve");
  const int john = b.person('M', "Smith", "John");
  const int mary = b.person('F', "Brown", "Mary");
  const int adam = b.person('M', "Smith", "Adam");
  b.family(john, mary, {eve}, pafDate(1878, 6, 1));
  // The 0 in the wife's place leaves Adam without one.
  b.family(adam, 0, {john});
  return b;
}

}  // namespace kinrow::test
