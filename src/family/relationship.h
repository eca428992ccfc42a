// How two people of a family tree are related: by blood through the
// ancestors their lines meet in, one marriage away, or as step relations;
// with the coefficient of relationship, exactly.
//
// The lines are followed up through every family a person is a child of,
// an adoptive or foster one too (a line through one is marked so). A
// family's partner who is not recorded is still there: its children are
// full siblings. A person recorded as his own ancestor is a loop; the link
// that closes it is left out, and the loop is told.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "family/family.h"
#include "family/path_count.h"

namespace kinrow::family {

// How a line of descent runs: by birth all the way, or through an adoption
// or a fostering somewhere (a fostering before an adoption).
enum class Descent : std::uint8_t { Blood, Adoption, Foster };

// An ancestor in whom a line down to A and a line down to B meet, and
// meet only there, one of them running through no nearer common ancestor.
struct CommonAncestor {
  PersonId person = NoPerson;  // NoPerson: the partner `family` implies but does not record
  FamilyId family = NoFamily;  // that family, for an unrecorded partner
  PathCount pairs;             // such pairs of lines, of the relationship's generations
  std::vector<PersonId> lineToA;  // one such pair: from the ancestor's child down to A; empty when the ancestor is A
  std::vector<PersonId> lineToB;
};

enum class MarriageLink : std::uint8_t {
  None,          // by blood
  Spouses,       // A and B are the partners of one family
  SpouseOfA,     // A's partner `through` is a blood relative of B
  SpouseOfB,     // A is a blood relative of B's partner `through`
  StepSiblings,  // a parent of A and a parent of B are partners, and A and B share no parent
};

struct Relationship {
  // Generations from A and from B up to the common ancestors; for
  // SpouseOfA from the partner `through` and from B, for SpouseOfB from A
  // and from `through`.
  int a = 0;
  int b = 0;
  bool half = false;   // the lines meet in single ancestors, not in a couple
  int lines = 1;       // disjoint couples (single ancestors when half) they meet in: 2 is double
  Descent descent = Descent::Blood;
  MarriageLink link = MarriageLink::None;
  PersonId through = NoPerson;  // the partner of a relationship by marriage
  // A couple's two partners stand next to each other. For step siblings:
  // the two parents who are partners, with no paths.
  std::vector<CommonAncestor> ancestors;

  bool byMarriage() const { return link != MarriageLink::None; }
};

// A loop: `person` is recorded as an ancestor of `child` and as a parent of
// `child` too, so the link from `child` up to `person` would bring the walk
// back to where it was; that link is left out on the side that found it.
struct AncestorLoop {
  PersonId person = NoPerson;
  PersonId child = NoPerson;
};

// An ancestor of both, by every line: the generations it is reached at
// from each side and by how many lines of descent at each.
struct SharedAncestor {
  PersonId person = NoPerson;  // NoPerson: the unrecorded partner of `family`
  FamilyId family = NoFamily;
  std::vector<std::pair<int, PathCount>> fromA;  // by generation, the nearest first
  std::vector<std::pair<int, PathCount>> fromB;
};

// Every person's links up to his parents (the partners of each family he
// is a child of, an unrecorded partner standing in its family's place),
// laid out for the search. Made once for a tree, it serves every relate()
// on it; relate() without one makes its own.
class ParentLinks {
 public:
  explicit ParentLinks(const FamilyTree& tree);

  struct Link {
    std::int32_t to;  // a person, or tree.size() + 2 * family + slot for an unrecorded partner
    Descent descent;
  };
  // The links of `node`, from `begin` to `end`; none for an unrecorded partner.
  const Link* begin(std::int32_t node) const { return node < persons_ ? links_.data() + first_[static_cast<std::size_t>(node)] : nullptr; }
  const Link* end(std::int32_t node) const { return node < persons_ ? links_.data() + first_[static_cast<std::size_t>(node) + 1] : nullptr; }
  // Persons and the places of the families' partners.
  std::size_t nodes() const { return nodes_; }

 private:
  int persons_ = 0;
  std::size_t nodes_ = 0;
  std::vector<std::int32_t> first_;
  std::vector<Link> links_;
};

// The pairs of persons the full coefficient may weigh before it gives up:
// an ordinary family takes a few dozen, a pedigree that collapses in every
// generation some twenty a generation (785 for forty); a pair weighs about
// a third of a microsecond, so two people of a closed population, where it
// would take every ancestor against every other, give up within some 20 ms.
constexpr std::int64_t DefaultCoefficientPairs = 50000;

struct RelationshipOptions {
  bool everySharedAncestor = false;  // list every ancestor of both (sharedAncestors)
  std::int64_t coefficientPairs = DefaultCoefficientPairs;  // see DefaultCoefficientPairs
};

struct Relatedness {
  std::vector<Relationship> relationships;  // the nearest first; empty when not related
  // The sum, over the pairs of lines of descent by birth that join A and B
  // in a common ancestor and meet only there, of (1/2) to their length.
  // When that takes more pairs of persons than the options allow,
  // coefficientExact is false and the figure is a lower bound: the sum over
  // the pairs of lines where one line at least passes no nearer common
  // ancestor (the pairs that tell the relationships found).
  HalvesSum coefficient;
  bool coefficientExact = true;
  // Not exact because a loop was cut at different links from A's side and
  // from B's, not for the pairs it would take.
  bool coefficientLoop = false;
  std::vector<AncestorLoop> loops;
  std::vector<SharedAncestor> sharedAncestors;  // with everySharedAncestor, the nearest first
  std::int64_t visited = 0;                     // persons and families looked at: the work done
  std::int64_t pairsWeighed = 0;                // pairs of persons the full coefficient weighed
};

// How A is related to B ("A is the ... of B"). A and B are people of `tree`.
Relatedness relate(const FamilyTree& tree, PersonId a, PersonId b, const RelationshipOptions& options = {});
// The same on the tree's links made before.
Relatedness relate(const FamilyTree& tree, const ParentLinks& links, PersonId a, PersonId b,
                   const RelationshipOptions& options = {});

}  // namespace kinrow::family
