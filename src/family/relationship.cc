#include "family/relationship.h"

#include <algorithm>
#include <array>
#include <optional>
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

// Where a walk reached a node: the generation, the lines of each descent,
// and for each descent the first child a line of it came up from, with
// that child's descent, so that one such line can be followed down again.
struct Reach {
  int level = 0;
  Counts counts;
  std::array<Node, DescentKinds> child{-1, -1, -1};
  std::array<std::uint8_t, DescentKinds> childDescent{};
  std::int32_t next = -1;  // the node's next reach in the table
};

// Every reach of a walk, by node. Made once and cleared for the next walk
// by the nodes it touched, so that many short walks on a large tree cost
// what they reach, not the tree.
class ReachTable {
 public:
  void reset(std::size_t nodes) {
    if (head_.size() != nodes) head_.assign(nodes, -1);
    else
      for (Node n : nodes_) head_[static_cast<std::size_t>(n)] = -1;
    nodes_.clear();
    all_.clear();
  }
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
  const Reach* at(Node node, int level) const {
    const Reach* found = nullptr;
    each(node, [&](const Reach& r) {
      if (r.level == level) found = &r;
    });
    return found;
  }
  // The lines of one descent that reach `node` at `level`.
  PathCount count(Node node, int level, int descent) const {
    const Reach* r = at(node, level);
    return r ? r->counts[static_cast<std::size_t>(descent)] : PathCount();
  }
  // Blood lines to `node`, each weighed (1/2) to its length.
  HalvesSum bloodWeight(Node node) const {
    HalvesSum sum;
    each(node, [&](const Reach& r) { sum.add(r.counts[0], r.level); });
    return sum;
  }
  // The nodes in the order first reached.
  const std::vector<Node>& nodes() const { return nodes_; }

 private:
  std::vector<std::int32_t> head_;
  std::vector<Reach> all_;
  std::vector<Node> nodes_;
};

// Walks up from `start` level by level through the links `cut` leaves,
// each node of a level with the number of lines of descent that reach it
// at that level: lines are counted, never listed, so a pedigree that
// collapses on itself costs its nodes and levels, not its paths. A line
// goes no further than a node `stops` names (that node is still reached);
// with `bloodOnly` only links by birth are followed. `slot` is all -1 by
// node, and is left so.
template <class Stop>
void walkUp(const ParentLinks& links, const std::unordered_set<std::uint64_t>& cut, Node start, Stop stops,
            bool bloodOnly, ReachTable& table, std::vector<std::int32_t>& slot, std::int64_t& visited) {
  table.reset(links.nodes());
  std::vector<std::pair<Node, Reach>> level, next;
  Reach first;
  first.counts[0] = PathCount(1);
  level.emplace_back(start, std::move(first));
  std::vector<Edge> edges;
  for (int generation = 0; !level.empty(); ++generation) {
    next.clear();
    for (auto& [node, reach] : level) {
      ++visited;
      reach.level = generation;
      if (node == start || !stops(node)) {
        upEdges(links, cut, node, edges);
        for (const Edge& e : edges) {
          if (bloodOnly && e.descent != Descent::Blood) continue;
          std::int32_t& at = slot[static_cast<std::size_t>(e.to)];
          if (at < 0) {
            at = static_cast<std::int32_t>(next.size());
            next.emplace_back(e.to, Reach{});
          }
          Reach& up = next[static_cast<std::size_t>(at)].second;
          for (int k = 0; k < DescentKinds; ++k) {
            const PathCount& c = reach.counts[static_cast<std::size_t>(k)];
            if (c.isZero()) continue;
            const auto into = static_cast<std::size_t>(joined(static_cast<Descent>(k), e.descent));
            if (up.child[into] < 0) {
              up.child[into] = node;
              up.childDescent[into] = static_cast<std::uint8_t>(k);
            }
            up.counts[into] += c;
          }
        }
      }
      table.add(node, std::move(reach));
    }
    for (const auto& entry : next) slot[static_cast<std::size_t>(entry.first)] = -1;
    std::swap(level, next);
  }
}

// One search between two people by blood, on their ancestries.
//
// A common ancestor is a person both descend from, A or B himself when he
// is the other's ancestor. A pair of lines, one down to A and one down to
// B, joins them through a common ancestor C when the two share no one but
// C. Such a pair tells a relationship of its own when one of its lines
// at least runs through no other common ancestor: otherwise both lines
// pass a nearer meeting, and what it tells is told there. A line that runs
// through no other common ancestor is "clean": the walk that stops at every
// meeting counts those. A clean line to A meets no line to B on the way,
// for the persons on it are no ancestors of B; only A himself can be on a
// line to B, when A is B's ancestor. So the pairs that tell C's
// relationship are the clean lines to A with the lines to B that avoid A,
// and the clean lines to B with the lines to A that avoid B, the pairs of
// two clean lines counted once.
//
// The coefficient adds the telling pairs by birth. A pair whose lines both
// pass a nearer common ancestor (the pedigree collapsing above the
// meetings, again and again in an endogamous tree) is left out: it is
// reached through those nearer meetings on both sides, and counting such
// pairs without listing them takes every common ancestor against every
// other, some 28,000 squared for two people of a closed population of
// 65,000. So the figure stays a sum over the relationships told.
class BloodSearch {
 public:
  BloodSearch(const FamilyTree& tree, const ParentLinks& links, PersonId a, const Ancestry& ofA, PersonId b,
              const Ancestry& ofB, bool everyShared, HalvesSum* coefficient, std::int64_t& visited)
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
    slot_.assign(links_.nodes(), -1);
    auto common = [this](Node node) { return isCommon(node); };
    for (int side = 0; side < 2; ++side)
      walkUp(links_, ancestry_[static_cast<std::size_t>(side)]->cut, start_[static_cast<std::size_t>(side)], common,
             false, clean_[static_cast<std::size_t>(side)], slot_, visited_);
    for (int side = 0; side < 2; ++side) {
      const auto s = static_cast<std::size_t>(side);
      const Node other = start_[1 - s];
      // Every line is wanted only as far as the meetings the other side
      // reaches by clean lines, unless every ancestor of both is listed:
      // in an endogamous tree most of the ancestry lies above them.
      std::vector<std::uint8_t> below;
      if (!everyShared) below = belowCleanMeetings(side);
      auto beyond = [&below](Node node) { return !below.empty() && below[static_cast<std::size_t>(node)] != Below; };
      walkUp(links_, ancestry_[s]->cut, start_[s], beyond, false, all_[s], slot_, visited_);
      // The lines that avoid the other person differ from all lines only
      // when he is this side's ancestor.
      avoidsOther_[s] = &all_[s];
      if (isCommon(other)) {
        walkUp(links_, ancestry_[s]->cut, start_[s], [&](Node node) { return node == other || beyond(node); }, false,
               avoiding_[s], slot_, visited_);
        avoidsOther_[s] = &avoiding_[s];
      }
    }
    if (coefficient) addCoefficient(*coefficient);
    if (everyShared) collectShared();
  }

  bool isAncestorOfA(Node node) const { return ancestry_[0]->mark[static_cast<std::size_t>(node)] != 0; }
  bool isAncestorOfB(Node node) const { return ancestry_[1]->mark[static_cast<std::size_t>(node)] != 0; }

  std::vector<Relationship> relationships() const;
  std::vector<SharedAncestor> shared() const { return shared_; }

 private:
  bool isCommon(Node node) const { return isAncestorOfA(node) && isAncestorOfB(node); }
  Node unrecorded(FamilyId family, int slot) const { return n_ + 2 * family + slot; }
  static constexpr std::uint8_t Below = 1, NotBelow = 2;
  // By node of `side`'s ancestry: Below where the node is, or has among
  // its ancestors, a common ancestor the other side reaches by a clean line.
  std::vector<std::uint8_t> belowCleanMeetings(int side);
  // Each common ancestor that a clean line of either side reaches, once.
  template <class Visit>
  void forEachCleanMeeting(Visit visit) const {
    for (Node node : clean_[0].nodes())
      if (isCommon(node)) visit(node);
    for (Node node : clean_[1].nodes())
      if (isCommon(node) && !clean_[0].has(node)) visit(node);
  }
  void addCoefficient(HalvesSum& coefficient);
  void collectShared();
  // The pairs of lines of descents `da` (to A) and `db` (to B) and lengths
  // a and b that join A and B at `node` and tell its relationship.
  PathCount tellingPairs(Node node, int a, int b, int da, int db) const;
  CommonAncestor ancestorAt(Node node, int a, int b, Descent descent) const;
  Node partnerIn(Node node, FamilyId family) const;

  const FamilyTree& tree_;
  const ParentLinks& links_;
  const int n_;
  std::int64_t& visited_;
  std::array<PersonId, 2> start_{};
  std::array<const Ancestry*, 2> ancestry_{};
  // By side: every line up; the clean lines; the lines that avoid the
  // other person (all_ unless he is this side's ancestor).
  std::array<ReachTable, 2> all_, clean_, avoiding_;
  std::array<const ReachTable*, 2> avoidsOther_{};
  std::vector<std::int32_t> slot_;  // a node's place in the next level of a walk, -1 when none
  std::vector<SharedAncestor> shared_;
};

// Whether `ancestry` holds a child of `family`: its person descends from it.
bool descendsFrom(const FamilyTree& tree, const Ancestry& ancestry, FamilyId family) {
  for (const Child& c : tree.family(family).children)
    if (c.person >= 0 && c.person < tree.size() && ancestry.mark[static_cast<std::size_t>(c.person)] != 0) return true;
  return false;
}

// One line of descent from `node` at `level` of a walk down to where it
// began, following the first child each descent came up from.
std::vector<PersonId> lineDown(const ReachTable& table, Node node, int level, int descent) {
  std::vector<PersonId> line;
  for (int l = level; l > 0; --l) {
    const Reach* r = table.at(node, l);
    if (!r) break;
    const Node child = r->child[static_cast<std::size_t>(descent)];
    if (child < 0) break;
    descent = r->childDescent[static_cast<std::size_t>(descent)];
    line.push_back(child);
    node = child;
  }
  return line;
}

PathCount BloodSearch::tellingPairs(Node node, int a, int b, int da, int db) const {
  const PathCount cleanA = clean_[0].count(node, a, da), cleanB = clean_[1].count(node, b, db);
  if (cleanA.isZero() && cleanB.isZero()) return PathCount();
  PathCount pairs = cleanA * avoidsOther_[1]->count(node, b, db) + avoidsOther_[0]->count(node, a, da) * cleanB;
  pairs.subtract(cleanA * cleanB);
  return pairs;
}

std::vector<std::uint8_t> BloodSearch::belowCleanMeetings(int side) {
  const auto s = static_cast<std::size_t>(side);
  const ReachTable& otherClean = clean_[1 - s];
  std::vector<std::uint8_t> state(links_.nodes(), 0);
  // Depth first, each node once, a node settled after its parents.
  struct Frame {
    Node node;
    std::size_t next;
  };
  std::vector<Frame> path{{start_[s], 0}};
  std::vector<std::vector<Edge>> parents(1);
  upEdges(links_, ancestry_[s]->cut, start_[s], parents[0]);
  bool below = false;
  std::vector<bool> found{false};
  while (!path.empty()) {
    Frame& top = path.back();
    const std::size_t depth = path.size() - 1;
    if (top.next < parents[depth].size()) {
      const Node up = parents[depth][top.next++].to;
      const std::uint8_t seen = state[static_cast<std::size_t>(up)];
      if (seen == Below) found[depth] = true;
      if (seen != 0) continue;
      state[static_cast<std::size_t>(up)] = NotBelow;  // until settled; the cut links keep it from coming round
      ++visited_;
      path.push_back({up, 0});
      if (parents.size() <= depth + 1) parents.emplace_back();
      upEdges(links_, ancestry_[s]->cut, up, parents[depth + 1]);
      if (found.size() <= depth + 1) found.push_back(false);
      found[depth + 1] = false;
      continue;
    }
    below = found[depth] || (isCommon(top.node) && otherClean.has(top.node));
    state[static_cast<std::size_t>(top.node)] = below ? Below : NotBelow;
    path.pop_back();
    if (below && !path.empty()) found[path.size() - 1] = true;
  }
  return state;
}

void BloodSearch::addCoefficient(HalvesSum& coefficient) {
  // The telling pairs by blood, each weighed (1/2) to its length, summed
  // by the weighed counts of each side's lines: the clean lines to A with
  // the lines to B that avoid A, the clean lines to B with the lines to A
  // that avoid B, less the pairs of clean lines counted twice.
  forEachCleanMeeting([&](Node node) {
    const HalvesSum cleanA = clean_[0].bloodWeight(node), cleanB = clean_[1].bloodWeight(node);
    coefficient.add(cleanA * avoidsOther_[1]->bloodWeight(node));
    coefficient.add(avoidsOther_[0]->bloodWeight(node) * cleanB);
    coefficient.subtract(cleanA * cleanB);
  });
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
  // The lines drawn are one telling pair: a clean line to one side with a
  // line to the other that avoids him.
  bool drawn = false;
  for (int da = 0; da < DescentKinds; ++da)
    for (int db = 0; db < DescentKinds; ++db) {
      if (joined(static_cast<Descent>(da), static_cast<Descent>(db)) != descent) continue;
      const PathCount pairs = tellingPairs(node, a, b, da, db);
      if (pairs.isZero()) continue;
      c.pairs += pairs;
      if (drawn) continue;
      drawn = true;
      const bool cleanToA = !clean_[0].count(node, a, da).isZero() && !avoidsOther_[1]->count(node, b, db).isZero();
      c.lineToA = lineDown(cleanToA ? clean_[0] : *avoidsOther_[0], node, a, da);
      c.lineToB = lineDown(cleanToA ? *avoidsOther_[1] : clean_[1], node, b, db);
    }
  return c;
}

std::vector<Relationship> BloodSearch::relationships() const {
  // The meetings, by the generations on each side and how the lines run.
  struct Meeting {
    Node node;
    int a, b;
    Descent descent;
  };
  std::vector<Meeting> meetings;
  auto meet = [&](Node node, const ReachTable& fromA, const ReachTable& fromB) {
    fromA.each(node, [&](const Reach& ra) {
      fromB.each(node, [&](const Reach& rb) {
        for (int da = 0; da < DescentKinds; ++da)
          for (int db = 0; db < DescentKinds; ++db)
            if (!ra.counts[static_cast<std::size_t>(da)].isZero() && !rb.counts[static_cast<std::size_t>(db)].isZero())
              meetings.push_back({node, ra.level, rb.level, joined(static_cast<Descent>(da), static_cast<Descent>(db))});
      });
    });
  };
  forEachCleanMeeting([&](Node node) {
    // A pair tells where one of its lines is clean (all counts being whole
    // numbers, the pairs of two clean lines taken out cannot undo that).
    meet(node, clean_[0], *avoidsOther_[1]);
    meet(node, *avoidsOther_[0], clean_[1]);
  });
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
  for (Node node : all_[0].nodes()) {
    if (node == start_[0] && node == start_[1]) continue;
    if (!all_[1].has(node)) continue;
    SharedAncestor s;
    if (node < n_) s.person = node;
    else s.family = (node - n_) / 2;
    for (int side = 0; side < 2; ++side) {
      auto& into = side == 0 ? s.fromA : s.fromB;
      all_[static_cast<std::size_t>(side)].each(node, [&](const Reach& r) {
        PathCount every;
        for (const PathCount& c : r.counts) every += c;
        into.emplace_back(r.level, every);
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

// When a date's day can have been at the earliest and at the latest, as
// day numbers; none where the date leaves that side open. "Abt", "Cal" and
// "Est" are taken as five years either way.
constexpr int RoughYears = 5;

std::int64_t firstDayOf(DatePoint point) { return point.dayNumber(); }

std::int64_t lastDayOf(DatePoint point) {
  const bool ours = point.calendar == Calendar::Gregorian || point.calendar == Calendar::Julian;
  if (point.month == 0) {
    if (!ours) return point.dayNumber() + 385;  // the longest year of any calendar
    point.dualYear = 0;
    point.year = static_cast<std::int16_t>(point.year == -1 ? 1 : point.year + 1);
    return point.dayNumber() - 1;
  }
  if (point.day == 0) {
    if (!ours || point.month == 12) return point.dayNumber() + 30;
    point.month = static_cast<std::int16_t>(point.month + 1);
    return point.dayNumber() - 1;
  }
  return point.dayNumber();
}

DatePoint yearsAway(DatePoint point, int years) {
  point.year = static_cast<std::int16_t>(point.year + years);
  if (point.dualYear != 0) point.dualYear = static_cast<std::int16_t>(point.dualYear + years);
  return point;
}

std::optional<std::int64_t> earliestDay(const Date& date) {
  if (!date.first.known()) return std::nullopt;
  switch (date.kind) {
    case Date::Kind::Exact:
    case Date::Kind::Interpreted:
    case Date::Kind::After:
    case Date::Kind::Between:
    case Date::Kind::Period:
    case Date::Kind::From:
      return firstDayOf(date.first);
    case Date::Kind::About:
    case Date::Kind::Calculated:
    case Date::Kind::Estimated:
      return firstDayOf(yearsAway(date.first, -RoughYears));
    default:
      return std::nullopt;
  }
}

std::optional<std::int64_t> latestDay(const Date& date) {
  if (!date.first.known()) return std::nullopt;
  switch (date.kind) {
    case Date::Kind::Exact:
    case Date::Kind::Interpreted:
    case Date::Kind::Before:
    case Date::Kind::To:
      return lastDayOf(date.first);
    case Date::Kind::Between:
    case Date::Kind::Period:
      return date.second.known() ? std::optional<std::int64_t>(lastDayOf(date.second)) : std::nullopt;
    case Date::Kind::About:
    case Date::Kind::Calculated:
    case Date::Kind::Estimated:
      return lastDayOf(yearsAway(date.first, RoughYears));
    default:
      return std::nullopt;
  }
}

std::optional<std::int64_t> latestDayOf(const Event* event) {
  return event ? latestDay(event->date) : std::nullopt;
}

// Whether the dates say that the marriage `family` and the life of
// `person` never overlapped: it ended (a partner's death, a divorce)
// before he was born, or began after he died. Dates that are missing or
// too rough to tell leave it possible.
bool marriageMissedLife(const FamilyTree& tree, FamilyId family, PersonId person) {
  const Family& f = tree.family(family);
  const Person& p = tree.person(person);
  // A christening says only that the birth was no later.
  const Event* birth = p.event(EventKind::Birth);
  if (const std::optional<std::int64_t> born = birth ? earliestDay(birth->date) : std::nullopt) {
    std::optional<std::int64_t> ended = latestDayOf(f.event(EventKind::Divorce));
    for (PersonId partner : {f.partner1, f.partner2}) {
      if (partner == NoPerson || partner < 0 || partner >= tree.size()) continue;
      // A burial is no earlier than the death.
      const std::optional<std::int64_t> died = latestDayOf(tree.person(partner).deathOrBurial());
      if (died && (!ended || *died < *ended)) ended = died;
    }
    if (ended && *ended < *born) return true;
  }
  const Event* married = f.event(EventKind::Marriage);
  const std::optional<std::int64_t> began = married ? earliestDay(married->date) : std::nullopt;
  const std::optional<std::int64_t> died = latestDayOf(p.deathOrBurial());
  return began && died && *died < *began;
}

// A partner of one's ancestor is a step-parent (step-grandparent ...) only
// through a marriage that was one in the life of the ancestor's child on
// the line: a man who died before the child was born was never his
// stepfather. `found` is what a search by blood found from the partner
// (`partnerIsB`: from A to B's partner) in `family`; the step relations
// whose marriage missed that child's life are left out.
std::vector<Relationship> stepsInTheirTime(const FamilyTree& tree, std::vector<Relationship> found, FamilyId family,
                                           bool partnerIsB) {
  std::erase_if(found, [&](const Relationship& r) {
    if ((partnerIsB ? r.b : r.a) != 0 || r.ancestors.empty()) return false;
    const std::vector<PersonId>& line = partnerIsB ? r.ancestors.front().lineToA : r.ancestors.front().lineToB;
    return !line.empty() && line.front() != NoPerson && marriageMissedLife(tree, family, line.front());
  });
  return found;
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

// The coefficient in full, every pair of lines that meet only at their top,
// those whose lines both pass nearer meetings too. With the persons in an
// order that puts parents before their children, psi(X, X) = 1, and for X
// later than Y (so no ancestor of Y) psi(X, Y) is half the sum of psi(P, Y)
// over X's parents by birth: a line from X goes up through one of them. An
// unrecorded partner is the one node its family implies, shared by its
// children. Each pair of persons is weighed once; past `budget` pairs the
// answer is none, for a closed population would take every ancestor
// against every other.
std::optional<HalvesSum> fullCoefficient(const ParentLinks& links, Node a, const Ancestry& ofA, Node b,
                                         const Ancestry& ofB, std::int64_t budget, std::int64_t& weighed,
                                         bool& loop) {
  const std::size_t nodes = links.nodes();
  // A loop is cut where each side's walk came round to it; where the two
  // cut it at different links, and one side goes up a link the other left
  // out, there is no one order of parents before children for both, and
  // the sum is not to be had.
  auto crosses = [](const Ancestry& cutter, const Ancestry& other) {
    for (std::uint64_t key : cutter.cut)
      if (!other.cut.count(key) && other.mark[static_cast<std::size_t>(key >> 32)] != 0) return true;
    return false;
  };
  if (crosses(ofA, ofB) || crosses(ofB, ofA)) {
    loop = true;
    return std::nullopt;
  }
  auto bloodParents = [&](Node node, std::vector<Node>& out) {
    out.clear();
    for (const ParentLinks::Link* l = links.begin(node); l != links.end(node); ++l) {
      if (l->descent != Descent::Blood) continue;
      const std::uint64_t key = edgeKey(node, l->to);
      if (ofA.cut.count(key) || ofB.cut.count(key)) continue;
      out.push_back(l->to);
    }
  };
  // Depth first from A and from B: a node is numbered when its parents are.
  std::vector<std::int32_t> order(nodes, -1);
  std::vector<Node> byOrder;
  {
    std::vector<std::uint8_t> entered(nodes, 0);
    struct Frame {
      Node node;
      std::size_t first, next;
    };
    std::vector<Frame> path;
    std::vector<Node> waiting, parents;
    for (Node start : {a, b}) {
      if (entered[static_cast<std::size_t>(start)]) continue;
      auto enter = [&](Node node) {
        entered[static_cast<std::size_t>(node)] = 1;
        bloodParents(node, parents);
        path.push_back({node, waiting.size(), waiting.size()});
        waiting.insert(waiting.end(), parents.begin(), parents.end());
      };
      enter(start);
      while (!path.empty()) {
        Frame& top = path.back();
        if (top.next == waiting.size()) {
          order[static_cast<std::size_t>(top.node)] = static_cast<std::int32_t>(byOrder.size());
          byOrder.push_back(top.node);
          waiting.resize(top.first);
          path.pop_back();
          continue;
        }
        const Node up = waiting[top.next++];
        if (!entered[static_cast<std::size_t>(up)]) enter(up);
      }
    }
  }
  // Each node's parents by its place in the order; a link up to a node not
  // numbered before it would close a loop, and is left out.
  const std::size_t count = byOrder.size();
  std::vector<std::int32_t> first(count + 1, 0), up;
  {
    std::vector<Node> parents;
    for (std::size_t i = 0; i < count; ++i) {
      first[i] = static_cast<std::int32_t>(up.size());
      bloodParents(byOrder[i], parents);
      for (Node p : parents) {
        const std::int32_t o = order[static_cast<std::size_t>(p)];
        if (o >= 0 && static_cast<std::size_t>(o) < i) up.push_back(o);
      }
    }
    first[count] = static_cast<std::int32_t>(up.size());
  }
  // Two persons are related only if some ancestor (or self) of both is:
  // then so is one of the first ancestors above it, and that one is an
  // ancestor of A and of B. Each person keeps the set of those first
  // ancestors it descends from, as bits, unless they would take too much.
  std::vector<std::int32_t> founder(count, -1);
  std::int32_t founders = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto node = static_cast<std::size_t>(byOrder[i]);
    if (first[i] == first[i + 1] && ofA.mark[node] != 0 && ofB.mark[node] != 0) founder[i] = founders++;
  }
  const std::size_t words = (static_cast<std::size_t>(founders) + 63) / 64;
  constexpr std::size_t MostWords = std::size_t{1} << 22;  // 32 MB of bits
  std::vector<std::uint64_t> bits;
  const bool pruned = words * count <= MostWords;
  if (pruned) {
    bits.assign(words * count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      std::uint64_t* mine = bits.data() + i * words;
      if (founder[i] >= 0) mine[founder[i] / 64] |= std::uint64_t{1} << (founder[i] % 64);
      for (std::int32_t k = first[i]; k < first[i + 1]; ++k) {
        const std::uint64_t* theirs = bits.data() + static_cast<std::size_t>(up[static_cast<std::size_t>(k)]) * words;
        for (std::size_t w = 0; w < words; ++w) mine[w] |= theirs[w];
      }
    }
  }
  auto related = [&](std::int32_t x, std::int32_t y) {
    if (!pruned) return true;
    const std::uint64_t* p = bits.data() + static_cast<std::size_t>(x) * words;
    const std::uint64_t* q = bits.data() + static_cast<std::size_t>(y) * words;
    for (std::size_t w = 0; w < words; ++w)
      if (p[w] & q[w]) return true;
    return false;
  };

  HalvesSum one, zero;
  one.add(PathCount(1), 0);
  auto keyOf = [](std::int32_t x, std::int32_t y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
  };
  std::unordered_map<std::uint64_t, HalvesSum> memo;
  // The value of a pair when it is known without weighing: x == y,
  // unrelated, or weighed before.
  auto known = [&](std::int32_t x, std::int32_t y) -> const HalvesSum* {
    if (x == y) return &one;
    if (x < y) std::swap(x, y);
    if (!related(x, y)) return &zero;
    const auto it = memo.find(keyOf(x, y));
    return it == memo.end() ? nullptr : &it->second;
  };
  const std::int32_t oa = order[static_cast<std::size_t>(a)], ob = order[static_cast<std::size_t>(b)];
  if (const HalvesSum* v = known(oa, ob)) return *v;
  // Depth first, a pair weighed once its parents' pairs are; the later of
  // each pair is the one that goes up, so the later one's place falls with
  // every step and the stack stays shorter than the order.
  std::vector<std::pair<std::int32_t, std::int32_t>> stack{{std::max(oa, ob), std::min(oa, ob)}};
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    const std::uint64_t key = keyOf(x, y);
    if (memo.count(key)) {
      stack.pop_back();
      continue;
    }
    bool ready = true;
    for (std::int32_t k = first[static_cast<std::size_t>(x)]; k < first[static_cast<std::size_t>(x) + 1]; ++k) {
      const std::int32_t p = up[static_cast<std::size_t>(k)];
      if (!known(p, y)) {
        ready = false;
        stack.emplace_back(std::max(p, y), std::min(p, y));
      }
    }
    if (!ready) continue;
    HalvesSum sum;
    for (std::int32_t k = first[static_cast<std::size_t>(x)]; k < first[static_cast<std::size_t>(x) + 1]; ++k) {
      const HalvesSum* v = known(up[static_cast<std::size_t>(k)], y);
      sum.add(v->numerator(), v->exponent() + 1);
    }
    memo.emplace(key, std::move(sum));
    ++weighed;
    stack.pop_back();
    if (static_cast<std::int64_t>(memo.size()) > budget) return std::nullopt;
  }
  return memo.at(keyOf(std::max(oa, ob), std::min(oa, ob)));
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
    c.pairs = PathCount(1);
    self.ancestors.push_back(std::move(c));
    result.relationships.push_back(std::move(self));
    result.coefficient.add(PathCount(1), 0);
    return result;
  }
  const Ancestry ofA = ancestryOf(links, a, result.visited, result.loops);
  const Ancestry ofB = ancestryOf(links, b, result.visited, result.loops);
  {
    const BloodSearch blood(tree, links, a, ofA, b, ofB, options.everySharedAncestor, &result.coefficient,
                            result.visited);
    result.relationships = blood.relationships();
    if (options.everySharedAncestor) result.sharedAncestors = blood.shared();
  }
  if (std::optional<HalvesSum> full =
          fullCoefficient(links, a, ofA, b, ofB, options.coefficientPairs, result.pairsWeighed,
                          result.coefficientLoop)) {
    result.coefficient = std::move(*full);
  } else {
    result.coefficientExact = false;  // the telling pairs' sum stands, a lower bound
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
    const BloodSearch search(tree, links, x, ofX, b, ofB, false, nullptr, result.visited);
    addByMarriage(married, stepsInTheirTime(tree, search.relationships(), f, false), MarriageLink::SpouseOfA, x);
  }
  for (FamilyId f : tree.person(b).spouseFamilies) {
    if (!validFamily(tree, f)) continue;
    const PersonId y = tree.family(f).otherPartner(b);
    if (y == NoPerson || y == a) continue;
    if (descendsFrom(tree, ofA, f)) continue;
    const Ancestry ofY = ancestryOf(links, y, result.visited, partnersLoops);
    const BloodSearch search(tree, links, a, ofA, y, ofY, false, nullptr, result.visited);
    addByMarriage(married, stepsInTheirTime(tree, search.relationships(), f, true), MarriageLink::SpouseOfB, y);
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
        // Their parents' marriage makes them step siblings only if it was
        // a marriage in the lifetime of each.
        if (marriageMissedLife(tree, f, a) || marriageMissedLife(tree, f, b)) continue;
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
  // before half, birth before adoption, more common ancestors (a couple)
  // before fewer.
  std::stable_sort(result.relationships.begin(), result.relationships.end(),
                   [](const Relationship& x, const Relationship& y) {
                     auto key = [](const Relationship& r) {
                       return std::make_tuple(r.a + r.b + (r.byMarriage() ? 1 : 0), r.byMarriage(), r.half,
                                              static_cast<int>(r.descent), -static_cast<int>(r.ancestors.size()), r.a);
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
