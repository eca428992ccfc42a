// Which person goes in which box on which chart of a pictured pedigree.
// Chart 1 holds the base person and the generations of ancestors a chart
// holds; a person in a chart's last column whose parents are in the index
// goes on as no. 1 of a chart of his or her own. Charts are numbered in the
// order their first persons come in the tree (breadth first), which is the
// order a reader turns to them.
//
// The index repeats an ancestor reached through two lines under both
// numbers; here the first box of a RIN (in the tree's own order) is drawn in
// full with its ancestry, every later one only names the person and says
// where the full box is, and its ancestry is left out. So each chart starts
// with a person no other chart starts with, and there are never more charts
// than distinct ancestors.
//
// Only numbers and RINs: the texts and the geometry come afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kinrow::pedigree {

// One entry of the ancestor index: the Ahnentafel number in the whole tree
// and the RIN.
struct TreeEntry {
  std::uint64_t number = 0;
  int rin = 0;
};

enum class BoxKind {
  Person,  // drawn in full
  Repeat,  // a person drawn in full elsewhere: the name and "see chart C, no. N"
  Empty,   // an unknown parent of a person drawn in full
};

// Where a box stands: the chart and its number on that chart.
struct BoxPlace {
  int chart = 0;
  int local = 0;
  bool operator==(const BoxPlace&) const = default;
  auto operator<=>(const BoxPlace&) const = default;
};

struct PlannedBox {
  BoxKind kind = BoxKind::Person;
  int local = 0;               // 1 to 2^K - 1 on its chart
  std::uint64_t number = 0;    // in the whole tree
  int rin = 0;                 // 0 for an empty box
  int continuedOn = 0;         // the chart this person's line goes on in, or 0
  BoxPlace see;                // for a repeat: the full box
};

struct PlannedChart {
  int number = 0;
  std::uint64_t rootNumber = 0;  // the whole tree's number of its no. 1
  BoxPlace from;                 // where its no. 1 stands on the chart before; chart 0 for chart 1
  std::vector<PlannedBox> boxes;  // in the order of their numbers on the chart
};

struct PlanOptions {
  int generationsPerChart = 5;  // 2 or more
  // The generations the index holds: a parent beyond them is not unknown,
  // only not looked for, and gets no empty box.
  int generations = 10;
  bool compact = false;  // no empty boxes at all
};

struct PedigreePlan {
  int generationsPerChart = 0;
  std::vector<PlannedChart> charts;
  // Every place each RIN stands, in chart order, its full box among them.
  std::map<int, std::vector<BoxPlace>> places;
};

// The generation of a number on a chart or in the tree, counted from 1.
int generationOf(std::uint64_t number);

// Plans the charts of index entries taken one at a time in increasing
// order of their numbers, as the index holds them, so that an index of
// millions of entries (most of them the repeated ancestry of a collapsed
// pedigree) is never held whole. An entry whose child is not drawn in full
// (a repeat's ancestry, or a hole or disorder of a damaged index) is left
// out.
class PedigreePlanner {
 public:
  explicit PedigreePlanner(const PlanOptions& options);
  ~PedigreePlanner();
  PedigreePlanner(const PedigreePlanner&) = delete;
  PedigreePlanner& operator=(const PedigreePlanner&) = delete;

  void add(const TreeEntry& entry);
  // The plan of every entry added; the planner is spent.
  PedigreePlan finish();

 private:
  class Walk;
  std::unique_ptr<Walk> walk_;
};

// The same for entries at hand, in any order.
PedigreePlan planPedigree(const std::vector<TreeEntry>& entries, const PlanOptions& options);

}  // namespace kinrow::pedigree
