#include "charts/pedigree/pedigree_plan.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace kinrow::pedigree {

namespace {

// A drawn box as the walk up the tree finds it again.
struct Drawn {
  int chart = 0;
  int local = 0;
  BoxKind kind = BoxKind::Person;
  // The chart the person goes on in, once one of the parents was placed.
  int continuation = 0;
};

}  // namespace

class PedigreePlanner::Walk {
 public:
  explicit Walk(const PlanOptions& options) : options_(options) {
    plan_.generationsPerChart = options.generationsPerChart;
  }

  PedigreePlan finish() {
    addEmptyBoxes();
    for (PlannedChart& chart : plan_.charts) {
      std::sort(chart.boxes.begin(), chart.boxes.end(),
                [](const PlannedBox& a, const PlannedBox& b) { return a.local < b.local; });
      for (const PlannedBox& box : chart.boxes) {
        if (box.kind != BoxKind::Empty) plan_.places[box.rin].push_back({chart.number, box.local});
      }
    }
    return std::move(plan_);
  }

  void place(const TreeEntry& entry) {
    if (entry.number == 0 || entry.rin < 1 || drawn_.count(entry.number) > 0) return;
    if (entry.number == 1) {
      newChart(1, {}, entry.rin);
      drawn_[1] = Drawn{1, 1, BoxKind::Person, 0};
      first_[entry.rin] = {1, 1};
      childRin_[1] = entry.rin;
      return;
    }
    placeParent(entry);
  }

 private:
  bool lastColumn(int local) const { return generationOf(static_cast<std::uint64_t>(local)) >= options_.generationsPerChart; }

  PlannedBox& box(BoxPlace at) {
    PlannedChart& chart = plan_.charts[static_cast<std::size_t>(at.chart - 1)];
    return chart.boxes[boxIndex_.at(key(at))];
  }
  static std::uint64_t key(BoxPlace at) {
    return (static_cast<std::uint64_t>(at.chart) << 32) | static_cast<std::uint32_t>(at.local);
  }

  void addBox(int chart, PlannedBox planned) {
    PlannedChart& target = plan_.charts[static_cast<std::size_t>(chart - 1)];
    boxIndex_[key({chart, planned.local})] = target.boxes.size();
    target.boxes.push_back(planned);
  }

  int newChart(std::uint64_t rootNumber, BoxPlace from, int rin) {
    PlannedChart chart;
    chart.number = static_cast<int>(plan_.charts.size()) + 1;
    chart.rootNumber = rootNumber;
    chart.from = from;
    plan_.charts.push_back(std::move(chart));
    addBox(plan_.charts.back().number, PlannedBox{BoxKind::Person, 1, rootNumber, rin, 0, {}});
    return plan_.charts.back().number;
  }

  void placeParent(const TreeEntry& entry) {
    const auto child = drawn_.find(entry.number / 2);
    if (child == drawn_.end() || child->second.kind != BoxKind::Person) return;
    Drawn& c = child->second;
    int chart = c.chart;
    int childLocal = c.local;
    if (lastColumn(c.local)) {
      // The child's line goes on in a chart of its own, made when the
      // first of the parents comes.
      if (c.continuation == 0) {
        c.continuation = newChart(entry.number / 2, {c.chart, c.local}, childRin_.at(entry.number / 2));
        box({c.chart, c.local}).continuedOn = c.continuation;
      }
      chart = c.continuation;
      childLocal = 1;
    }
    const int local = 2 * childLocal + static_cast<int>(entry.number & 1);
    PlannedBox planned{BoxKind::Person, local, entry.number, entry.rin, 0, {}};
    if (const auto full = first_.find(entry.rin); full != first_.end()) {
      planned.kind = BoxKind::Repeat;
      planned.see = full->second;
    } else {
      first_[entry.rin] = {chart, local};
    }
    addBox(chart, planned);
    drawn_[entry.number] = Drawn{chart, local, planned.kind, 0};
    if (planned.kind == BoxKind::Person) childRin_[entry.number] = entry.rin;
  }

  // The unknown parents of every person drawn in full, where the chart has
  // room for them and the index looked for them.
  void addEmptyBoxes() {
    if (options_.compact) return;
    for (PlannedChart& chart : plan_.charts) {
      const std::size_t known = chart.boxes.size();
      for (std::size_t i = 0; i < known; ++i) {
        const PlannedBox person = chart.boxes[i];
        if (person.kind != BoxKind::Person || lastColumn(person.local)) continue;
        if (generationOf(person.number) >= options_.generations) continue;
        for (int side = 0; side < 2; ++side) {
          const int local = 2 * person.local + side;
          if (boxIndex_.count(key({chart.number, local})) > 0) continue;
          addBox(chart.number, PlannedBox{BoxKind::Empty, local, 2 * person.number + static_cast<std::uint64_t>(side), 0, 0, {}});
        }
      }
    }
  }

  PlanOptions options_;
  PedigreePlan plan_;
  std::unordered_map<std::uint64_t, Drawn> drawn_;      // by the number in the tree
  std::unordered_map<std::uint64_t, int> childRin_;     // RIN of each number drawn in full
  std::unordered_map<int, BoxPlace> first_;             // the full box of each RIN
  std::unordered_map<std::uint64_t, std::size_t> boxIndex_;  // chart and local to the box
};

PedigreePlanner::PedigreePlanner(const PlanOptions& options) : walk_(std::make_unique<Walk>(options)) {}
PedigreePlanner::~PedigreePlanner() = default;
void PedigreePlanner::add(const TreeEntry& entry) { walk_->place(entry); }
PedigreePlan PedigreePlanner::finish() { return walk_->finish(); }

int generationOf(std::uint64_t number) { return number == 0 ? 0 : std::bit_width(number); }

PedigreePlan planPedigree(const std::vector<TreeEntry>& entries, const PlanOptions& options) {
  std::vector<TreeEntry> sorted = entries;
  std::stable_sort(sorted.begin(), sorted.end(), [](const TreeEntry& a, const TreeEntry& b) { return a.number < b.number; });
  PedigreePlanner planner(options);
  for (const TreeEntry& entry : sorted) planner.add(entry);
  return planner.finish();
}

}  // namespace kinrow::pedigree
