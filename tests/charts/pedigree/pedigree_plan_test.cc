#include "charts/pedigree/pedigree_plan.h"

#include <gtest/gtest.h>

#include <set>

#include "io/memory_record_file.h"
#include "pedigree_fixture.h"
#include "support/index_file.h"
#include "support/recording_failure_handler.h"

namespace kinrow::pedigree {
namespace {

using kinrow::test::PafBuilder;

// Every number from 1 below 2^generations, each a person of its own.
std::vector<TreeEntry> fullTree(int generations) {
  std::vector<TreeEntry> entries;
  for (std::uint64_t n = 1; n < (std::uint64_t{1} << generations); ++n) entries.push_back({n, static_cast<int>(n)});
  return entries;
}

const PlannedBox* boxAt(const PedigreePlan& plan, BoxPlace at) {
  const PlannedChart& chart = plan.charts.at(static_cast<std::size_t>(at.chart - 1));
  for (const PlannedBox& box : chart.boxes)
    if (box.local == at.local) return &box;
  return nullptr;
}

// What every plan keeps: a "continued on" points at a chart whose no. 1 is
// the same person and which points back; charts come in the order of their
// first persons' numbers; numbers on a chart follow the tree's.
void expectSound(const PedigreePlan& plan) {
  std::set<int> roots;
  for (std::size_t c = 0; c < plan.charts.size(); ++c) {
    const PlannedChart& chart = plan.charts[c];
    ASSERT_EQ(chart.number, static_cast<int>(c) + 1);
    if (c > 0) {
      EXPECT_LT(plan.charts[c - 1].rootNumber, chart.rootNumber);
    }
    ASSERT_FALSE(chart.boxes.empty());
    EXPECT_EQ(chart.boxes.front().local, 1);
    EXPECT_TRUE(roots.insert(chart.boxes.front().rin).second) << "two charts start with RIN " << chart.boxes.front().rin;
    for (const PlannedBox& box : chart.boxes) {
      const int depth = generationOf(static_cast<std::uint64_t>(box.local)) - 1;
      EXPECT_LT(depth, plan.generationsPerChart);
      EXPECT_EQ(box.number >> depth, chart.rootNumber) << "chart " << chart.number << " no. " << box.local;
      if (box.continuedOn > 0) {
        const PlannedChart& next = plan.charts.at(static_cast<std::size_t>(box.continuedOn - 1));
        EXPECT_EQ(next.from, (BoxPlace{chart.number, box.local}));
        EXPECT_EQ(next.boxes.front().rin, box.rin);
        EXPECT_EQ(next.rootNumber, box.number);
        EXPECT_EQ(depth, plan.generationsPerChart - 1) << "only the last column goes on";
      }
      if (box.kind == BoxKind::Repeat) {
        const PlannedBox* full = boxAt(plan, box.see);
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(full->kind, BoxKind::Person);
        EXPECT_EQ(full->rin, box.rin);
      }
    }
  }
}

TEST(PedigreePlan, ThreeGenerationsMakeOneChart) {
  PafBuilder paf;
  const int base = paf.person('M', "Ashford", "Daniel");
  const int father = paf.person('M', "Ashford", "Robert");
  const int mother = paf.person('F', "Ortega", "Sofia");
  const int gf = paf.person('M', "Ashford", "Richard");
  const int gm = paf.person('F', "Bell", "Ann");
  const int mgm = paf.person('F', "Lopez", "Rosa");  // the mother's father is not known
  paf.family(father, mother, {base});
  paf.family(gf, gm, {father});
  paf.family(0, mgm, {mother});
  test::PedigreeFixture f(paf);

  struct Case {
    bool compact;
    std::vector<std::pair<int, BoxKind>> boxes;  // local, kind
  };
  const Case cases[] = {
      {false, {{1, BoxKind::Person}, {2, BoxKind::Person}, {3, BoxKind::Person}, {4, BoxKind::Person},
               {5, BoxKind::Person}, {6, BoxKind::Empty}, {7, BoxKind::Person}}},
      {true, {{1, BoxKind::Person}, {2, BoxKind::Person}, {3, BoxKind::Person}, {4, BoxKind::Person},
              {5, BoxKind::Person}, {7, BoxKind::Person}}},
  };
  for (const Case& c : cases) {
    const PedigreePlan plan = f.plan(base, 3, PlanOptions{5, 0, c.compact});
    ASSERT_EQ(plan.charts.size(), 1u);
    std::vector<std::pair<int, BoxKind>> got;
    for (const PlannedBox& box : plan.charts[0].boxes) {
      got.emplace_back(box.local, box.kind);
      EXPECT_EQ(box.continuedOn, 0);
      EXPECT_EQ(box.number, static_cast<std::uint64_t>(box.local));
    }
    EXPECT_EQ(got, c.boxes) << "compact " << c.compact;
    expectSound(plan);
  }
  // The grandparents are the third generation: with three generations in
  // the index their parents were not looked for, and get no empty boxes.
  const PedigreePlan plan = f.plan(base, 3);
  EXPECT_EQ(plan.places.size(), 6u);
  EXPECT_EQ(plan.places.at(gf), (std::vector<BoxPlace>{{1, 4}}));
}

TEST(PedigreePlan, ALongLineGoesOnChartAfterChart) {
  // Twelve generations of fathers and sons, the mothers unknown.
  PafBuilder paf;
  std::vector<int> line;
  for (int g = 0; g < 12; ++g) line.push_back(paf.person('M', "Ashford", "Son" + std::to_string(g)));
  for (int g = 0; g + 1 < 12; ++g) paf.family(line[static_cast<std::size_t>(g + 1)], 0, {line[static_cast<std::size_t>(g)]});
  test::PedigreeFixture f(paf);

  const PedigreePlan plan = f.plan(line[0], 12, PlanOptions{5, 0, true});
  expectSound(plan);
  // Generations 1-5, 5-9 and 9-12: the last person of each chart begins
  // the next.
  ASSERT_EQ(plan.charts.size(), 3u);
  EXPECT_EQ(plan.charts[1].rootNumber, 16u);
  EXPECT_EQ(plan.charts[1].from, (BoxPlace{1, 16}));
  EXPECT_EQ(plan.charts[2].rootNumber, 256u);
  EXPECT_EQ(plan.charts[2].from, (BoxPlace{2, 16}));
  EXPECT_EQ(boxAt(plan, {1, 16})->continuedOn, 2);
  EXPECT_EQ(boxAt(plan, {2, 16})->continuedOn, 3);
  EXPECT_EQ(boxAt(plan, {3, 8})->rin, line[11]);
  EXPECT_EQ(boxAt(plan, {3, 8})->continuedOn, 0);
  // The son of generation 5 stands on chart 1 as no. 16 and begins chart 2.
  EXPECT_EQ(plan.places.at(line[4]), (std::vector<BoxPlace>{{1, 16}, {2, 1}}));

  // Without --compact every unknown mother is an empty box, but none past
  // the twelfth generation.
  const PedigreePlan full = f.plan(line[0], 12);
  expectSound(full);
  int empty = 0;
  for (const PlannedChart& chart : full.charts)
    for (const PlannedBox& box : chart.boxes)
      if (box.kind == BoxKind::Empty) {
        ++empty;
        EXPECT_EQ(box.local % 2, 1);
        EXPECT_LE(generationOf(box.number), 12);
      }
  // Mothers of generations 1-4, 5-8 and 9-11.
  EXPECT_EQ(empty, 11);
}

TEST(PedigreePlan, ChartsComeBreadthFirst) {
  // Seven full generations three to a chart: chart 1, then one chart for
  // each of its four last persons, then one for each of theirs.
  const PedigreePlan plan = planPedigree(fullTree(7), PlanOptions{3, 7, false});
  expectSound(plan);
  ASSERT_EQ(plan.charts.size(), 1u + 4u + 16u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(plan.charts[static_cast<std::size_t>(1 + i)].rootNumber, 4u + static_cast<unsigned>(i));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(plan.charts[static_cast<std::size_t>(5 + i)].rootNumber, 16u + static_cast<unsigned>(i));
  EXPECT_EQ(boxAt(plan, {2, 4})->continuedOn, 6);  // number 16, the first of the third row
  for (const PlannedChart& chart : plan.charts)
    for (const PlannedBox& box : chart.boxes) EXPECT_NE(box.kind, BoxKind::Empty);
}

TEST(PedigreePlan, CousinsMarriedAreDrawnOnce) {
  // The parents are first cousins: the father's father and the mother's
  // mother are brother and sister, children of one couple, whose parents
  // are known too.
  PafBuilder paf;
  const int base = paf.person('M', "Ashford", "Daniel");        // 1
  const int father = paf.person('M', "Ashford", "Robert");      // 2
  const int mother = paf.person('F', "Bell", "Mary");           // 3
  const int ff = paf.person('M', "Ashford", "Richard");         // 4
  const int fm = paf.person('F', "Cole", "Jane");               // 5
  const int mf = paf.person('M', "Bell", "Thomas");             // 6
  const int mm = paf.person('F', "Ashford", "Ellen");           // 7: Richard's sister
  const int g = paf.person('M', "Ashford", "George");           // 14 and 8
  const int h = paf.person('F', "Dale", "Hannah");              // 15 and 9
  const int gg = paf.person('M', "Ashford", "William");         // 28 and 16
  paf.family(father, mother, {base});
  paf.family(ff, fm, {father});
  paf.family(mf, mm, {mother});
  paf.family(g, h, {ff, mm});
  paf.family(gg, 0, {g});
  test::PedigreeFixture f(paf);

  for (int perChart : {5, 3}) {
    const PedigreePlan plan = f.plan(base, 10, PlanOptions{perChart, 0, true});
    expectSound(plan);
    // George and Hannah in full under 8 and 9 (the father's side comes
    // first in the tree's order), then under 14 and 15 as repeats.
    const std::vector<BoxPlace>& georges = plan.places.at(g);
    int full = 0, repeats = 0;
    for (const BoxPlace& at : georges) {
      const PlannedBox* box = boxAt(plan, at);
      ASSERT_NE(box, nullptr);
      if (box->kind == BoxKind::Person) ++full;
      if (box->kind == BoxKind::Repeat) {
        ++repeats;
        EXPECT_EQ(box->number, 14u);
        EXPECT_EQ(boxAt(plan, box->see)->number, 8u);
      }
    }
    EXPECT_EQ(full, 1) << perChart;
    EXPECT_EQ(repeats, 1) << perChart;
    // William stands once, over George's full box (16); never over the
    // repeat (28).
    for (const PlannedChart& chart : plan.charts)
      for (const PlannedBox& box : chart.boxes) EXPECT_NE(box.number, 28u);
    std::size_t williams = 0;
    for (const BoxPlace& at : plan.places.at(gg)) williams += boxAt(plan, at)->number == 16 ? 1 : 0;
    EXPECT_GE(williams, 1u);
  }
}

TEST(PedigreePlan, AnAncestorWhoIsHisOwnParentEndsTheWalk) {
  // A damaged data set: RIN 1 is his own father through forty generations
  // of the index. He is drawn once, and his father's box points back.
  std::vector<TreeEntry> entries;
  for (std::uint64_t n = 1; n < (std::uint64_t{1} << 20); n *= 2) entries.push_back({n, 1});
  const PedigreePlan plan = planPedigree(entries, PlanOptions{5, 40, true});
  expectSound(plan);
  ASSERT_EQ(plan.charts.size(), 1u);
  ASSERT_EQ(plan.charts[0].boxes.size(), 2u);
  EXPECT_EQ(plan.charts[0].boxes[1].kind, BoxKind::Repeat);
  EXPECT_EQ(plan.charts[0].boxes[1].see, (BoxPlace{1, 1}));
}

}  // namespace
}  // namespace kinrow::pedigree

namespace kinrow::pedigree {
namespace {

TEST(PedigreePlan, ADamagedIndexDrawsWhatIsSound) {
  // A fractional number, a RIN of 0 and one past 65535, a number out of
  // order and a father whose child is missing: each left out, the rest
  // drawn.
  const std::string bytes = kinrow::test::indexFileBytes({{1, 1}, {2, 2}, {2.5, 9}, {3, 0}, {3, 70000}, {3, 3},
                                                          {12, 12}, {5, 5}, {1e300, 4}});
  auto file = std::make_shared<std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  kinrow::test::RecordingFailureHandler handler;
  RecordChannel index(std::make_unique<MemoryRecordFile>(file, false), AncestorIndexRecordLength, handler);
  const PedigreePlan plan = planFromIndex(index, PlanOptions{5, 10, true});
  ASSERT_EQ(plan.charts.size(), 1u);
  std::vector<std::pair<int, int>> boxes;
  for (const PlannedBox& box : plan.charts[0].boxes) boxes.emplace_back(box.local, box.rin);
  EXPECT_EQ(boxes, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {5, 5}}));
}

}  // namespace
}  // namespace kinrow::pedigree
