#include "charts/pedigree/pedigree_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pedigree_fixture.h"

namespace kinrow::pedigree {
namespace {

using kinrow::test::PafBuilder;
using kinrow::test::pafDate;
using test::A4;
using test::FixedMeasure;

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// What every page keeps: no two boxes overlap, every text of a box stays in
// it, every text stays on the paper inside its margins.
void expectTidy(const PedigreeDocument& document) {
  const double margin = document.geometry.margin;
  for (const PedigreePage& page : document.pages) {
    for (std::size_t i = 0; i < page.boxes.size(); ++i) {
      const Rect& a = page.boxes[i].rect;
      EXPECT_GE(a.x, margin - 1e-6);
      EXPECT_LE(a.right(), document.page.width - margin + 1e-6);
      EXPECT_GE(a.y, margin);
      EXPECT_LE(a.bottom(), document.page.height - margin + 1e-6);
      for (std::size_t j = i + 1; j < page.boxes.size(); ++j)
        EXPECT_FALSE(overlap(a, page.boxes[j].rect))
            << "chart " << page.chart << ": no. " << page.boxes[i].local << " and no. " << page.boxes[j].local;
    }
    for (const TextRun& run : page.texts) {
      const double top = run.baseline - run.size * Ascent, bottom = run.baseline + run.size * Descent;
      EXPECT_GE(run.x, margin - 1e-6) << run.text;
      EXPECT_LE(run.x + run.width, document.page.width - margin + 1e-6) << run.text;
      EXPECT_GE(top, margin - 1e-6) << run.text;
      EXPECT_LE(bottom, document.page.height - margin + 1e-6) << run.text;
      if (run.box < 0) continue;
      const Rect& box = page.boxes.at(static_cast<std::size_t>(run.box)).rect;
      EXPECT_GE(run.x, box.x) << run.text;
      EXPECT_LE(run.x + run.width, box.right() + 1e-6) << run.text;
      EXPECT_GE(top, box.y) << run.text;
      EXPECT_LE(bottom, box.bottom() + 1e-6) << run.text;
    }
  }
}

// The texts of the box with that number on that page.
std::vector<std::string> textsOf(const PedigreePage& page, int local) {
  std::vector<std::string> texts;
  for (const TextRun& run : page.texts)
    if (run.box >= 0 && page.boxes[static_cast<std::size_t>(run.box)].local == local) texts.push_back(run.text);
  return texts;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(PedigreeLayout, FitTextShortensAtWordsAndNeverInsideALetter) {
  const FixedMeasure measure;  // 6 points a letter at size 10
  struct Case {
    std::string text;
    double width;
    std::string fitted;
  };
  const Case cases[] = {
      {"b: 5 Jan 1850 Springfield", 200, "b: 5 Jan 1850 Springfield"},
      {"b: 5 Jan 1850 Springfield, Sangamon, Illinois", 160, "b: 5 Jan 1850 Springfield\xE2\x80\xA6"},
      // The comma before a dropped word goes with it.
      {"Springfield, Sangamon, Illinois", 140, "Springfield, Sangamon\xE2\x80\xA6"},
      // One long word loses whole letters; é is one letter of two bytes.
      {"Montr\xC3\xA9" "alaise", 42, "Montr\xC3\xA9\xE2\x80\xA6"},
      {"Montr\xC3\xA9" "alaise", 36, "Montr\xE2\x80\xA6"},
      {"Montreal", 6, "\xE2\x80\xA6"},
      {"Montreal", 5, ""},
  };
  for (const Case& c : cases) {
    const std::string fitted = fitText(c.text, c.width, measure, false, 10);
    EXPECT_EQ(fitted, c.fitted) << c.text << " in " << c.width;
    EXPECT_LE(measure.width(fitted, false) * 10, c.width);
  }
}

TEST(PedigreeLayout, FiveGenerationsOnA4AndLetterFourOnSmallerPaper) {
  struct Case {
    PageSize page;
    int generations;
  };
  const Case cases[] = {
      {A4, 5},
      {{612, 792}, 5},           // letter
      {{419.528, 595.276}, 4},   // A5
      {{841.89, 595.276}, 4},    // A4 landscape
      {{297.638, 419.528}, 3},   // A6: four would be too narrow to read
      {{209.764, 297.638}, 3},   // A7
  };
  for (const Case& c : cases) {
    EXPECT_EQ(generationsPerChartFor(c.page), c.generations) << c.page.width << "x" << c.page.height;
    EXPECT_GE(chartGeometry(c.page, generationsPerChartFor(c.page)).fontSize, c.generations == 3 ? SmallestSize : ReadableSize);
  }
}

// The cousins' tree of the plan's tests, with dates and places.
PafBuilder cousins() {
  PafBuilder paf;
  const int base = paf.person('M', "Ashford", "Daniel", "James");
  const int father = paf.person('M', "Ashford", "Robert");
  const int mother = paf.person('F', "Bell", "Mary");
  const int ff = paf.person('M', "Ashford", "Richard");
  const int fm = paf.person('F', "Cole", "Jane");
  const int mf = paf.person('M', "Bell", "Thomas");
  const int mm = paf.person('F', "Ashford", "Ellen");
  const int g = paf.person('M', "Ashford", "George");
  const int h = paf.person('F', "Dub\x82", "Hannah");
  paf.person('M', "Dube", "Paul");  // in no chart
  paf.details(base).birthDate = pafDate(1950, 3, 12);
  paf.details(base).birthPlace = {"Springfield", "Sangamon", "Illinois", "USA"};
  paf.details(father).christeningDate = pafDate(1921, 6);
  paf.details(father).christeningPlace = {"Boston", "", "", ""};
  paf.details(father).deathDate = pafDate(1990);
  paf.details(g).birthDate = pafDate(1850);
  paf.details(g).deathDate = pafDate(1920);
  paf.details(h).burialDate = pafDate(1931, 2, 2);
  paf.family(father, mother, {base}, pafDate(1948, 5, 1), {"Salem", "", "", ""});
  paf.family(ff, fm, {father});
  paf.family(mf, mm, {mother});
  paf.family(g, h, {ff, mm});
  return paf;
}

TEST(PedigreeLayout, BoxesShowTheTextChartsFormsAndTheReferences) {
  test::PedigreeFixture f(cousins());
  const FixedMeasure measure;
  for (int perChart : {5, 3}) {
    const PedigreePlan plan = f.plan(1, 10, PlanOptions{perChart, 0, false});
    const PedigreeDocument document = layOutPedigree(plan, f.facts(plan), A4, measure);
    expectTidy(document);
    const PedigreePage& first = document.pages.at(0);
    const std::vector<std::string> base = textsOf(first, 1);
    EXPECT_TRUE(has(base, "1. ASHFORD, Daniel James")) << perChart;
    EXPECT_TRUE(has(base, "RIN 1"));
    // The place has all four levels; the box shortens it at a word.
    EXPECT_EQ(f.facts(plan).at(1).birth, "b: 12 Mar 1950 Springfield, Sangamon, Illinois, USA");
    EXPECT_TRUE(has(base, "b: 12 Mar 1950 Springfield\xE2\x80\xA6")) << base.at(2);
    // The couple's marriage in the father's box, and not in the mother's.
    const std::vector<std::string> father = textsOf(first, 2);
    EXPECT_TRUE(has(father, "ch: Jun 1921 Boston"));
    EXPECT_TRUE(has(father, "m: 1 May 1948 Salem"));
    EXPECT_TRUE(has(father, "d: 1990"));
    EXPECT_FALSE(has(textsOf(first, 3), "m: 1 May 1948 Salem"));
    if (perChart == 5) {
      EXPECT_EQ(document.chartPages, 1);
      EXPECT_TRUE(has(textsOf(first, 8), "8. ASHFORD, George"));
      EXPECT_TRUE(has(textsOf(first, 14), "see chart 1, no. 8"));
      EXPECT_TRUE(has(textsOf(first, 15), "see chart 1, no. 9"));
      // Richard's mother is known; Jane Cole's parents are not.
      EXPECT_EQ(textsOf(first, 10), (std::vector<std::string>{"10."}));
    } else {
      // Richard (4) and Ellen (7) go on in charts 2 and 3.
      ASSERT_EQ(document.chartPages, 3);
      EXPECT_TRUE(has(textsOf(first, 4), "continued on chart 2"));
      EXPECT_TRUE(has(textsOf(first, 7), "continued on chart 3"));
      EXPECT_TRUE(has(textsOf(document.pages[1], 1), "from chart 1, no. 4"));
      EXPECT_TRUE(has(textsOf(document.pages[1], 2), "RIN 8 \xC2\xB7 tree no. 8"));
      EXPECT_TRUE(has(textsOf(document.pages[2], 2), "see chart 2, no. 2"));
      EXPECT_EQ(document.pages[2].outline, "Chart 3: ASHFORD, Ellen");
    }
    // Every page names its chart and the base person.
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
      std::vector<std::string> heading;
      for (const TextRun& run : document.pages[p].texts)
        if (run.box < 0) heading.push_back(run.text);
      EXPECT_TRUE(has(heading, "Pedigree of ASHFORD, Daniel James"));
      if (document.pages[p].kind == PageKind::Chart) {
        EXPECT_TRUE(has(heading, "Chart " + std::to_string(p + 1) + " of " + std::to_string(document.chartPages)));
      }
    }
  }
}

TEST(PedigreeLayout, TheMarriageOfARepeatedFatherStandsInTheMothersBox) {
  // The parents are half-brother and half-sister: their father married
  // twice. He is drawn in full as no. 4, a repeat as no. 6.
  PafBuilder paf;
  const int base = paf.person('M', "Ashford", "Daniel");
  const int father = paf.person('M', "Ashford", "Robert");
  const int mother = paf.person('F', "Ashford", "Mary");
  const int x = paf.person('M', "Ashford", "John");
  const int first = paf.person('F', "Cole", "Jane");
  const int second = paf.person('F', "Bell", "Ann");
  paf.family(father, mother, {base});
  paf.family(x, first, {father}, pafDate(1900), {"Salem", "", "", ""});
  paf.family(x, second, {mother}, pafDate(1910), {"Boston", "", "", ""});
  test::PedigreeFixture f(paf);
  const PedigreePlan plan = f.plan(base, 3);
  const PedigreeDocument document = layOutPedigree(plan, f.facts(plan), A4, FixedMeasure());
  const PedigreePage& page = document.pages.at(0);
  EXPECT_TRUE(has(textsOf(page, 4), "m: 1900 Salem"));
  EXPECT_FALSE(has(textsOf(page, 5), "m: 1900 Salem"));
  EXPECT_TRUE(has(textsOf(page, 6), "see chart 1, no. 4"));
  EXPECT_FALSE(has(textsOf(page, 6), "m: 1910 Boston"));
  EXPECT_TRUE(has(textsOf(page, 7), "m: 1910 Boston"));
}

TEST(PedigreeLayout, ALongNumberInTheTreeTakesALineOfItsOwn) {
  // A line of fathers through 31 generations: the last charts' numbers in
  // the tree have ten digits.
  std::vector<TreeEntry> entries;
  for (int g = 0; g < 31; ++g) entries.push_back({std::uint64_t{1} << g, g + 1});
  PeopleFacts people;
  for (int rin = 1; rin <= 31; ++rin) people[rin].name = "ASHFORD, John";
  const PedigreePlan plan = planPedigree(entries, PlanOptions{5, 31, true});
  const PedigreeDocument document = layOutPedigree(plan, people, A4, FixedMeasure());
  expectTidy(document);
  const PedigreePage& last = document.pages.at(static_cast<std::size_t>(document.chartPages - 1));
  const std::vector<std::string> top = textsOf(last, 4);  // 2^30, on the chart of 2^28
  EXPECT_EQ(top, (std::vector<std::string>{"4. ASHFORD, John", "RIN 31", "tree no. 1073741824"}));
  // A short one stays on the RIN's line.
  EXPECT_TRUE(has(textsOf(document.pages.at(1), 2), "RIN 6 \xC2\xB7 tree no. 32"));
}

TEST(PedigreeLayout, TheIndexHoldsEveryPersonDrawnWithEveryPlace) {
  test::PedigreeFixture f(cousins());
  const FixedMeasure measure;
  const PedigreePlan plan = f.plan(1, 10, PlanOptions{3, 0, false});
  const PedigreeDocument document = layOutPedigree(plan, f.facts(plan), A4, measure);
  std::vector<std::string> names;
  for (const NameIndexEntry& entry : document.names) names.push_back(entry.name);
  // Surname, then given names; Dubé with the accent set aside, and Paul
  // Dube, whom no chart draws, not at all.
  EXPECT_EQ(names, (std::vector<std::string>{"ASHFORD, Daniel James", "ASHFORD, Ellen", "ASHFORD, George",
                                             "ASHFORD, Richard", "ASHFORD, Robert", "BELL, Mary", "BELL, Thomas",
                                             "COLE, Jane", "DUB\xC3\x89, Hannah"}));
  const auto george = std::find_if(document.names.begin(), document.names.end(),
                                   [](const NameIndexEntry& e) { return e.name == "ASHFORD, George"; });
  EXPECT_EQ(george->years, "1850-1920");
  EXPECT_EQ(george->places, (std::vector<BoxPlace>{{2, 2}, {3, 2}}));
  EXPECT_EQ(document.names.back().years, "d. 1931");
  const auto richard = std::find_if(document.names.begin(), document.names.end(),
                                    [](const NameIndexEntry& e) { return e.name == "ASHFORD, Richard"; });
  EXPECT_EQ(richard->places, (std::vector<BoxPlace>{{1, 4}, {2, 1}}));

  // The index page prints each of them with each place.
  ASSERT_EQ(document.pages.size(), 4u);
  const PedigreePage& index = document.pages.back();
  EXPECT_EQ(index.kind, PageKind::Index);
  std::vector<std::string> texts;
  for (const TextRun& run : index.texts) texts.push_back(run.text);
  for (const std::string& name : names) EXPECT_TRUE(has(texts, name)) << name;
  EXPECT_TRUE(has(texts, "chart 2, no. 2;"));
  EXPECT_TRUE(has(texts, "chart 3, no. 2"));
  expectTidy(document);
}

TEST(PedigreeLayout, AFullChartAndALongIndexStayInside) {
  // Five full generations on every paper and size of chart, and an index
  // of 400 persons running over several pages in two columns.
  std::vector<TreeEntry> entries;
  for (std::uint64_t n = 1; n < 512; ++n) entries.push_back({n, static_cast<int>(n)});
  PeopleFacts people;
  for (int rin = 1; rin < 512; ++rin) {
    PersonFacts& p = people[rin];
    p.name = "WOLFESCHLEGELSTEINHAUSEN, Hubert Blaine " + std::to_string(rin);
    p.sortKey = p.name;
    p.birth = "b: Abt 12 Mar 1750/1751 Saint-Jean-sur-Richelieu, Le Haut-Richelieu, Quebec, Canada";
    p.death = "d: 1820 Montr\xC3\xA9" "al";
    p.parentsMarriage = "m: 1 May 1748 Salem";
  }
  const FixedMeasure measure;
  for (PageSize page : {A4, PageSize{612, 792}, PageSize{419.528, 595.276}, PageSize{841.89, 595.276}}) {
    const int perChart = generationsPerChartFor(page);
    const PedigreePlan plan = planPedigree(entries, PlanOptions{perChart, 9, false});
    const PedigreeDocument document = layOutPedigree(plan, people, page, measure);
    expectTidy(document);
    EXPECT_EQ(document.pages.front().boxes.size(), (1u << perChart) - 1);
    // A name too long keeps its number and as much of the surname as fits;
    // the references are never shortened.
    const std::vector<std::string> first = textsOf(document.pages.front(), 1);
    EXPECT_TRUE(first.at(0).starts_with("1. WOLFESCHLEGEL")) << first.at(0);
    // The base person's box has lines to spare: the given names go on the
    // second; a father's box with a marriage and a continuation has none.
    EXPECT_EQ(first.at(1), "Hubert Blaine 1");
    const std::vector<std::string> father = textsOf(document.pages.front(), 1 << (perChart - 1));
    EXPECT_EQ(father.size(), 6u);
    EXPECT_TRUE(father.at(1).starts_with("RIN ")) << father.at(1);
    const int last = 1 << (perChart - 1);
    EXPECT_TRUE(has(textsOf(document.pages.front(), last), "continued on chart 2")) << page.width;
    EXPECT_GT(document.pages.size(), static_cast<std::size_t>(document.chartPages) + 1) << "the index has pages of its own";
  }
}

}  // namespace
}  // namespace kinrow::pedigree
