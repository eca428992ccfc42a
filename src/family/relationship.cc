#include "family/relationship.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace kinrow::family {

namespace {

// The people of the search are the tree's persons, numbered as in the
// tree, and after them two places for each family, its partners as
// recorded or, where one is not, the partner the family implies.
using Node = std::int32_t;
constexpr int DescentKinds = 3;
using Counts = std::array<PathCount, DescentKinds>;

Descent descentOf(ChildRelation relation) {
  switch (relation) {
    case ChildRelation::Adopted:
      return Descent::Adoption;
    case ChildRelation::Foster:
      return Descent::Foster;
    default:
      return Descent::Blood;
  }
}

Descent joined(Descent x, Descent y) { return std::max(x, y); }

using Edge = ParentLinks::Link;

std::uint64_t edgeKey(Node child, Node parent) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(child)) << 32) | static_cast<std::uint32_t>(parent);
}

// Every ancestor of one person, each once, and the links left out because
// they close a loop: the ancestry a walk from that person follows.
struct Ancestry {
  std::vector<std::uint8_t> mark;  // by node: 0 not an ancestor (the person is one of his own)
  std::unordered_set<std::uint64_t> cut;
};

// The parents of `node` as the search sees them, the cut links left out.
void upEdges(const ParentLinks& links, const std::unordered_set<std::uint64_t>& cut, Node node, std::vector<Edge>& out) {
  out.clear();
  for (const ParentLinks::Link* l = links.begin(node); l != links.end(node); ++l)
    if (cut.empty() || !cut.count(edgeKey(node, l->to))) out.push_back({l->to, l->descent});
}

Ancestry ancestryOf(const ParentLinks& links, PersonId start, std::int64_t& visited, std::vector<AncestorLoop>& loops) {
  // Depth first with the path on a stack: a parent already on it is the
  // person's own ancestor. The parents of the nodes on the path wait in
  // one list, each node's after its child's.
  Ancestry ancestry;
  ancestry.mark.assign(links.nodes(), 0);
  std::vector<std::uint8_t>& mark = ancestry.mark;
  constexpr std::uint8_t OnPath = 1, Done = 2;
  struct Frame {
    Node node;
    std::size_t first, next;  // its parents in `waiting` from `first`; the next to look at
  };
  std::vector<Frame> path;
  std::vector<Edge> waiting, edges;
  auto enter = [&](Node node) {
    mark[static_cast<std::size_t>(node)] = OnPath;
    ++visited;
    upEdges(links, ancestry.cut, node, edges);
    path.push_back({node, waiting.size(), waiting.size()});
    waiting.insert(waiting.end(), edges.begin(), edges.end());
  };
  enter(start);
  while (!path.empty()) {
    Frame& top = path.back();
    if (top.next == waiting.size()) {
      mark[static_cast<std::size_t>(top.node)] = Done;
      waiting.resize(top.first);
      path.pop_back();
      continue;
    }
    const Edge edge = waiting[top.next++];
    const std::uint8_t seen = mark[static_cast<std::size_t>(edge.to)];
    if (seen == OnPath) {
      ancestry.cut.insert(edgeKey(top.node, edge.to));
      loops.push_back({edge.to, top.node});
    } else if (seen == 0) {
      enter(edge.to);
    }
  }
  return ancestry;
}

// Where a side's walk reached a node: the generation, the lines of each
// descent, the first person the line came up from.
struct Reach {
  int level = 0;
  Counts counts;
  Node child = -1;
  std::int32_t next = -1;  // the node's next reach in the table
};

// Every reach of a side's walk, by node.
class ReachTable {
 public:
  void reset(std::size_t nodes) { head_.assign(nodes, -1); }
  void add(Node node, Reach reach) {
    std::int32_t& head = head_[static_cast<std::size_t>(node)];
    if (head < 0) nodes_.push_back(node);
    reach.next = head;
    head = static_cast<std::int32_t>(all_.size());
    all_.push_back(std::move(reach));
  }
  bool has(Node node) const {
    return static_cast<std::size_t>(node) < head_.size() && head_[static_cast<std::size_t>(node)] >= 0;
  }
  template <class Visit>
  void each(Node node, Visit visit) const {
    if (!has(node)) return;
    for (std::int32_t i = head_[static_cast<std::size_t>(node)]; i >= 0; i = all_[static_cast<std::size_t>(i)].next)
      visit(all_[static_cast<std::size_t>(i)]);
  }
  // The nodes in the order first reached.
  const std::vector<Node>& nodes() const { return nodes_; }

 private:
  std::vector<std::int32_t> head_;
  std::vector<Reach> all_;
  std::vector<Node> nodes_;
};

// One search between two people by blood, on their ancestries.
class BloodSearch {
 public:
  BloodSearch(const FamilyTree& tree, const ParentLinks& links, PersonId a, const Ancestry& ofA, PersonId b,
              const Ancestry& ofB, bool everyShared, std::int64_t& visited)
      : tree_(tree), links_(links), n_(tree.size()), visited_(visited) {
    start_[0] = a;
    start_[1] = b;
    ancestry_[0] = &ofA;
    ancestry_[1] = &ofB;
    // Ancestries that do not meet have nothing to walk to.
    const std::vector<std::uint8_t>& x = ofA.mark;
    const std::vector<std::uint8_t>& y = ofB.mark;
    bool meet = false;
    for (std::size_t i = 0; i < x.size() && !meet; ++i) meet = x[i] != 0 && y[i] != 0;
    if (!meet) return;
    walk(0, !everyShared);
    walk(1, !everyShared);
    if (everyShared) collectShared();
  }

  bool isAncestorOfA(Node node) const { return ancestry_[0]->mark[static_cast<std::size_t>(node)] != 0; }
  bool isAncestorOfB(Node node) const { return ancestry_[1]->mark[static_cast<std::size_t>(node)] != 0; }

  std::vector<Relationship> relationships(HalvesSum* coefficient) const;
  std::vector<SharedAncestor> shared() const { return shared_; }

 private:
  bool isCommon(Node node) const { return isAncestorOfA(node) && isAncestorOfB(node); }
  Node unrecorded(FamilyId family, int slot) const { return n_ + 2 * family + slot; }
  void walk(int side, bool stopAtMeetings);
  void collectShared();
  std::vector<PersonId> lineDown(int side, Node from, int level) const;
  CommonAncestor ancestorAt(Node node, int a, int b, Descent descent) const;
  Node partnerIn(Node node, FamilyId family) const;

  const FamilyTree& tree_;
  const ParentLinks& links_;
  const int n_;
  std::int64_t& visited_;
  std::array<PersonId, 2> start_{};
  std::array<const Ancestry*, 2> ancestry_{};
  // Every node a side's walk reached, with the generations and counts.
  std::array<ReachTable, 2> reached_;
  std::vector<std::int32_t> slot_;  // a node's place in the next level of a walk, -1 when none
  std::vector<SharedAncestor> shared_;
};

// Whether `ancestry` holds a child of `family`: its person descends from it.
bool descendsFrom(const FamilyTree& tree, const Ancestry& ancestry, FamilyId family) {
  for (const Child& c : tree.family(family).children)
    if (c.person >= 0 && c.person < tree.size() && ancestry.mark[static_cast<std::size_t>(c.person)] != 0) return true;
  return false;
}

void BloodSearch::walk(int side, bool stopAtMeetings) {
  // Level by level, each node of a level with the number of lines of
  // descent that reach it at that level. A line stops at the first
  // ancestor of the other side it reaches: what lies above is reached
  // through that meeting.
  const std::size_t s = static_cast<std::size_t>(side);
  const Node start = start_[s];
  reached_[s].reset(links_.nodes());
  slot_.assign(links_.nodes(), -1);
  std::vector<std::pair<Node, Reach>> level;
  Reach first;
  first.counts[0] = PathCount(1);
  level.emplace_back(start, std::move(first));
  std::vector<Edge> edges;
  for (int generation = 0; !level.empty(); ++generation) {
    std::vector<std::pair<Node, Reach>> next;
    for (auto& [node, reach] : level) {
      ++visited_;
      reach.level = generation;
      const bool stops = stopAtMeetings && node != start && isCommon(node);
      if (!stops) {
        upEdges(links_, ancestry_[s]->cut, node, edges);
        for (const Edge& e : edges) {
          std::int32_t& at = slot_[static_cast<std::size_t>(e.to)];
          if (at < 0) {
            at = static_cast<std::int32_t>(next.size());
            next.emplace_back(e.to, Reach{});
            next.back().second.child = node;
          }
          Reach& up = next[static_cast<std::size_t>(at)].second;
          for (int k = 0; k < DescentKinds; ++k)
            if (!reach.counts[static_cast<std::size_t>(k)].isZero())
              up.counts[static_cast<std::size_t>(joined(static_cast<Descent>(k), e.descent))] +=
                  reach.counts[static_cast<std::size_t>(k)];
        }
      }
      // The counts are kept where the other side can meet them; elsewhere
      // the way down alone, for the lines drawn.
      if (isCommon(node) || node == start || !stopAtMeetings) reached_[s].add(node, std::move(reach));
      else reached_[s].add(node, Reach{reach.level, {}, reach.child, -1});
    }
    for (const auto& entry : next) slot_[static_cast<std::size_t>(entry.first)] = -1;
    level = std::move(next);
  }
}

std::vector<PersonId> BloodSearch::lineDown(int side, Node from, int level) const {
  std::vector<PersonId> line;
  const auto& reached = reached_[static_cast<std::size_t>(side)];
  Node node = from;
  for (int l = level; l > 0; --l) {
    Node child = -1;
    reached.each(node, [&](const Reach& r) {
      if (r.level == l) child = r.child;
    });
    if (child < 0) break;
    line.push_back(child);
    node = child;
  }
  return line;
}

Node BloodSearch::partnerIn(Node node, FamilyId family) const {
  const Family& f = tree_.family(family);
  const Node first = f.partner1 != NoPerson ? f.partner1 : unrecorded(family, 0);
  const Node second = f.partner2 != NoPerson ? f.partner2 : unrecorded(family, 1);
  if (node == first && second != first) return second;
  if (node == second && second != first) return first;
  return -1;
}

CommonAncestor BloodSearch::ancestorAt(Node node, int a, int b, Descent descent) const {
  CommonAncestor c;
  if (node < n_) {
    c.person = node;
  } else {
    c.family = (node - n_) / 2;
  }
  for (int side = 0; side < 2; ++side) {
    const auto& reached = reached_[static_cast<std::size_t>(side)];
    PathCount& paths = side == 0 ? c.pathsFromA : c.pathsFromB;
    reached.each(node, [&](const Reach& r) {
      if (r.level == (side == 0 ? a : b)) paths += r.counts[static_cast<std::size_t>(descent)];
    });
  }
  c.lineToA = lineDown(0, node, a);
  c.lineToB = lineDown(1, node, b);
  return c;
}

std::vector<Relationship> BloodSearch::relationships(HalvesSum* coefficient) const {
  // The meetings, by the generations on each side and how the lines run.
  struct Meeting {
    Node node;
    int a, b;
    Descent descent;
  };
  std::vector<Meeting> meetings;
  for (Node node : reached_[0].nodes()) {
    if (!isCommon(node) || !reached_[1].has(node)) continue;
    reached_[0].each(node, [&](const Reach& ra) {
      reached_[1].each(node, [&](const Reach& rb) {
        for (int da = 0; da < DescentKinds; ++da)
          for (int db = 0; db < DescentKinds; ++db) {
            const PathCount& ca = ra.counts[static_cast<std::size_t>(da)];
            const PathCount& cb = rb.counts[static_cast<std::size_t>(db)];
            if (ca.isZero() || cb.isZero()) continue;
            const Descent d = joined(static_cast<Descent>(da), static_cast<Descent>(db));
            if (d == Descent::Blood && coefficient) coefficient->add(ca * cb, ra.level + rb.level);
            meetings.push_back({node, ra.level, rb.level, d});
          }
      });
    });
  }
  // One meeting for each node, generations and descent (the counts of the
  // sides' descents were split above).
  std::sort(meetings.begin(), meetings.end(), [](const Meeting& x, const Meeting& y) {
    return std::make_tuple(x.a + x.b, x.a, static_cast<int>(x.descent), x.node) <
           std::make_tuple(y.a + y.b, y.a, static_cast<int>(y.descent), y.node);
  });
  meetings.erase(std::unique(meetings.begin(), meetings.end(),
                             [](const Meeting& x, const Meeting& y) {
                               return x.node == y.node && x.a == y.a && x.b == y.b && x.descent == y.descent;
                             }),
                 meetings.end());

  std::vector<Relationship> out;
  for (std::size_t i = 0; i < meetings.size();) {
    std::size_t j = i;
    while (j < meetings.size() && meetings[j].a == meetings[i].a && meetings[j].b == meetings[i].b &&
           meetings[j].descent == meetings[i].descent)
      ++j;
    const int a = meetings[i].a, b = meetings[i].b;
    const Descent descent = meetings[i].descent;
    // Partners of one family among the meetings make a couple.
    std::vector<Node> group;
    for (std::size_t k = i; k < j; ++k) group.push_back(meetings[k].node);
    std::vector<bool> paired(group.size(), false);
    Relationship couples{a, b, false, 0, descent, MarriageLink::None, NoPerson, {}};
    Relationship singles{a, b, a > 0 && b > 0, 0, descent, MarriageLink::None, NoPerson, {}};
    for (std::size_t x = 0; x < group.size(); ++x) {
      if (paired[x]) continue;
      std::vector<FamilyId> families;
      if (group[x] < n_) families = tree_.person(group[x]).spouseFamilies;
      else families.push_back((group[x] - n_) / 2);
      std::size_t partner = group.size();
      for (FamilyId f : families) {
        if (f < 0 || static_cast<std::size_t>(f) >= tree_.families.size()) continue;
        const Node other = partnerIn(group[x], f);
        for (std::size_t y = x + 1; y < group.size() && partner == group.size(); ++y)
          if (!paired[y] && group[y] == other) partner = y;
        if (partner != group.size()) {
          // The partners as the family records them.
          const Family& fam = tree_.family(f);
          const bool firstIsX = group[x] == (fam.partner1 != NoPerson ? fam.partner1 : unrecorded(f, 0));
          const Node one = firstIsX ? group[x] : group[partner];
          const Node two = firstIsX ? group[partner] : group[x];
          couples.ancestors.push_back(ancestorAt(one, a, b, descent));
          couples.ancestors.push_back(ancestorAt(two, a, b, descent));
          ++couples.lines;
          break;
        }
      }
      paired[x] = true;
      if (partner != group.size()) {
        paired[partner] = true;
      } else {
        singles.ancestors.push_back(ancestorAt(group[x], a, b, descent));
        ++singles.lines;
      }
    }
    if (couples.lines > 0) out.push_back(std::move(couples));
    if (singles.lines > 0) out.push_back(std::move(singles));
    i = j;
  }
  return out;
}

void BloodSearch::collectShared() {
  for (Node node : reached_[0].nodes()) {
    if (node == start_[0] && node == start_[1]) continue;
    if (!reached_[1].has(node)) continue;
    SharedAncestor s;
    if (node < n_) s.person = node;
    else s.family = (node - n_) / 2;
    for (int side = 0; side < 2; ++side) {
      auto& into = side == 0 ? s.fromA : s.fromB;
      reached_[static_cast<std::size_t>(side)].each(node, [&](const Reach& r) {
        PathCount all;
        for (const PathCount& c : r.counts) all += c;
        into.emplace_back(r.level, all);
      });
      std::sort(into.begin(), into.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    }
    shared_.push_back(std::move(s));
  }
  auto nearest = [](const SharedAncestor& s) { return s.fromA.front().first + s.fromB.front().first; };
  std::sort(shared_.begin(), shared_.end(), [&](const SharedAncestor& x, const SharedAncestor& y) {
    return std::make_tuple(nearest(x), x.fromA.front().first, x.person, x.family) <
           std::make_tuple(nearest(y), y.fromA.front().first, y.person, y.family);
  });
}

// Adds what a search of `a` and `b` by blood finds, turned into a
// relationship by marriage through `through`.
void addByMarriage(std::vector<Relationship>& into, std::vector<Relationship> found, MarriageLink link,
                   PersonId through) {
  for (Relationship& r : found) {
    r.link = link;
    r.through = through;
    into.push_back(std::move(r));
  }
}

std::vector<PersonId> parentsOf(const FamilyTree& tree, PersonId person) {
  std::vector<PersonId> parents;
  for (FamilyId f : tree.person(person).parentFamilies) {
    if (f < 0 || static_cast<std::size_t>(f) >= tree.families.size()) continue;
    for (PersonId p : {tree.family(f).partner1, tree.family(f).partner2})
      if (p != NoPerson && std::find(parents.begin(), parents.end(), p) == parents.end()) parents.push_back(p);
  }
  return parents;
}

bool validFamily(const FamilyTree& tree, FamilyId f) {
  return f >= 0 && static_cast<std::size_t>(f) < tree.families.size();
}

}  // namespace

ParentLinks::ParentLinks(const FamilyTree& tree)
    : persons_(tree.size()), nodes_(static_cast<std::size_t>(tree.size()) + 2 * tree.families.size()) {
  const int n = tree.size();
  const auto families = static_cast<FamilyId>(tree.families.size());
  first_.reserve(static_cast<std::size_t>(n) + 1);
  for (PersonId node = 0; node < n; ++node) {
    first_.push_back(static_cast<std::int32_t>(links_.size()));
    const Person& person = tree.person(node);
    for (std::size_t i = 0; i < person.parentFamilies.size(); ++i) {
      const FamilyId f = person.parentFamilies[i];
      if (f < 0 || f >= families) continue;
      if (std::find(person.parentFamilies.begin(), person.parentFamilies.begin() + static_cast<std::ptrdiff_t>(i), f) !=
          person.parentFamilies.begin() + static_cast<std::ptrdiff_t>(i))
        continue;
      const Family& family = tree.family(f);
      const Descent descent = descentOf(tree.childRelation(f, node).value_or(ChildRelation::Unspecified));
      const Node first = family.partner1 != NoPerson ? family.partner1 : n + 2 * f;
      const Node second = family.partner2 != NoPerson ? family.partner2 : n + 2 * f + 1;
      for (int slot = 0; slot < 2; ++slot) {
        const Node parent = slot == 0 ? first : second;
        if (slot == 1 && second == first) continue;  // one person recorded as both partners
        const PersonId recorded = slot == 0 ? family.partner1 : family.partner2;
        if (recorded != NoPerson && (recorded < 0 || recorded >= n)) continue;  // a partner number out of range
        links_.push_back({parent, descent});
      }
    }
  }
  first_.push_back(static_cast<std::int32_t>(links_.size()));
}

Relatedness relate(const FamilyTree& tree, PersonId a, PersonId b, const RelationshipOptions& options) {
  return relate(tree, ParentLinks(tree), a, b, options);
}

Relatedness relate(const FamilyTree& tree, const ParentLinks& links, PersonId a, PersonId b,
                   const RelationshipOptions& options) {
  Relatedness result;
  if (a == b) {
    Relationship self;
    CommonAncestor c;
    c.person = a;
    c.pathsFromA = PathCount(1);
    c.pathsFromB = PathCount(1);
    self.ancestors.push_back(std::move(c));
    result.relationships.push_back(std::move(self));
    result.coefficient.add(PathCount(1), 0);
    return result;
  }
  const Ancestry ofA = ancestryOf(links, a, result.visited, result.loops);
  const Ancestry ofB = ancestryOf(links, b, result.visited, result.loops);
  {
    const BloodSearch blood(tree, links, a, ofA, b, ofB, false, result.visited);
    result.relationships = blood.relationships(&result.coefficient);
  }
  if (options.everySharedAncestor) {
    // A second walk that goes on past the meetings counts every line to
    // every ancestor of both.
    const BloodSearch every(tree, links, a, ofA, b, ofB, true, result.visited);
    result.sharedAncestors = every.shared();
  }

  // One marriage away: the partners of each, and step siblings. A loop
  // above a partner is not theirs to tell.
  std::vector<Relationship> married;
  std::vector<AncestorLoop> partnersLoops;
  for (FamilyId f : tree.person(a).spouseFamilies) {
    if (!validFamily(tree, f)) continue;
    const PersonId x = tree.family(f).otherPartner(a);
    if (x == NoPerson) continue;
    if (x == b) {
      Relationship spouses;
      spouses.link = MarriageLink::Spouses;
      spouses.through = b;
      married.push_back(std::move(spouses));
      continue;
    }
    // B descends from this marriage: A is of B's own line, and the
    // partner's relationship is told by blood.
    if (descendsFrom(tree, ofB, f)) continue;
    const Ancestry ofX = ancestryOf(links, x, result.visited, partnersLoops);
    const BloodSearch search(tree, links, x, ofX, b, ofB, false, result.visited);
    addByMarriage(married, search.relationships(nullptr), MarriageLink::SpouseOfA, x);
  }
  for (FamilyId f : tree.person(b).spouseFamilies) {
    if (!validFamily(tree, f)) continue;
    const PersonId y = tree.family(f).otherPartner(b);
    if (y == NoPerson || y == a) continue;
    if (descendsFrom(tree, ofA, f)) continue;
    const Ancestry ofY = ancestryOf(links, y, result.visited, partnersLoops);
    const BloodSearch search(tree, links, a, ofA, y, ofY, false, result.visited);
    addByMarriage(married, search.relationships(nullptr), MarriageLink::SpouseOfB, y);
  }
  // Step siblings: a parent of A is the partner of a parent of B in another
  // family, and the two have no parent in common.
  const std::vector<PersonId> parentsA = parentsOf(tree, a), parentsB = parentsOf(tree, b);
  bool shareParent = false;
  for (PersonId p : parentsA) shareParent = shareParent || std::find(parentsB.begin(), parentsB.end(), p) != parentsB.end();
  if (!shareParent) {
    bool found = false;
    for (PersonId p : parentsA) {
      for (FamilyId f : tree.person(p).spouseFamilies) {
        if (!validFamily(tree, f) || found) continue;
        const PersonId q = tree.family(f).otherPartner(p);
        if (q == NoPerson || std::find(parentsB.begin(), parentsB.end(), q) == parentsB.end()) continue;
        Relationship step;
        step.a = 1;
        step.b = 1;
        step.link = MarriageLink::StepSiblings;
        step.through = p;
        for (PersonId parent : {tree.family(f).partner1, tree.family(f).partner2}) {
          CommonAncestor c;
          c.person = parent;
          step.ancestors.push_back(std::move(c));
        }
        married.push_back(std::move(step));
        found = true;
      }
    }
  }
  for (Relationship& r : married) result.relationships.push_back(std::move(r));

  // The nearest first: fewer generations, blood before marriage, full
  // before half, birth before adoption.
  std::stable_sort(result.relationships.begin(), result.relationships.end(),
                   [](const Relationship& x, const Relationship& y) {
                     auto key = [](const Relationship& r) {
                       return std::make_tuple(r.a + r.b + (r.byMarriage() ? 1 : 0), r.byMarriage(), r.half,
                                              static_cast<int>(r.descent), r.a);
                     };
                     return key(x) < key(y);
                   });
  // A loop seen from both sides is told once.
  std::sort(result.loops.begin(), result.loops.end(), [](const AncestorLoop& x, const AncestorLoop& y) {
    return std::make_pair(x.person, x.child) < std::make_pair(y.person, y.child);
  });
  result.loops.erase(std::unique(result.loops.begin(), result.loops.end(),
                                 [](const AncestorLoop& x, const AncestorLoop& y) {
                                   return x.person == y.person && x.child == y.child;
                                 }),
                     result.loops.end());
  return result;
}

}  // namespace kinrow::family
