// A pictured pedigree read from the family model: the plan of its charts
// walked up the tree from the base person, and the texts each person
// drawn shows.
//
// The walk goes generation by generation and follows the parents of a
// person only where that person is drawn in full (the first time the tree
// reaches him or her), so it takes time and memory of the people drawn,
// never of the tree's numbers: a pedigree that collapses into a few
// thousand ancestors under millions of numbers is walked over those few
// thousand.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "charts/pedigree/pedigree_people.h"
#include "charts/pedigree/pedigree_plan.h"
#include "family/family.h"

namespace kinrow::pedigree {

// The key a person of the tree has in a plan (TreeEntry::rin): the
// position in the tree plus one, so 0 stays "nobody".
inline int planKey(family::PersonId id) { return id + 1; }
inline family::PersonId personOfKey(int key) { return key - 1; }

// The plan of `base`'s ancestors through `options.generations` generations.
PedigreePlan planFromTree(const family::FamilyTree& tree, family::PersonId base, const PlanOptions& options);

// How names are written and ordered: the surname in capitals by Unicode's
// rules, and the key the index of names sorts by (surname, then given
// names, then the suffix, in the locale's collation). The plain style
// (capitals of a to z, keys of the bytes) serves where no Unicode library
// is at hand.
struct NameStyle {
  std::function<std::string(std::string_view)> upper;
  std::function<std::string(std::string_view surname, std::string_view given, std::string_view suffix)> sortKey;
  static NameStyle plain();
  // Unicode's capitals and the collation of `locale` (a POSIX locale name,
  // empty for the root order) through ICU; throws family::UnicodeUnavailable
  // when ICU cannot be loaded.
  static NameStyle unicode(std::string_view locale);
};

// The texts of every person `plan` draws:
//   name   "MARÍN, José Antonio, Jr" (every given name and the suffix),
//   birth  "b: 5 Jan 1850 Springfield, Sangamon, Illinois" (or "ch:",
//          "bp:"), the place whole, also without a date,
//   death  "d: ..." (or "bu: ..."),
//   the marriage of the person's parents "m: ...", and the years.
PeopleFacts factsFromTree(const PedigreePlan& plan, const family::FamilyTree& tree, const NameStyle& style);

}  // namespace kinrow::pedigree
