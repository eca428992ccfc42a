#include "charts/pedigree/pedigree_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pedigree_fixture.h"

namespace kinrow::pedigree {
namespace {

using family::EventKind;
using test::A4;
using test::FixedMeasure;
using test::TreeBuilder;

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// What every page keeps: no two boxes overlap, every text of a box stays in
// it, every text stays on the paper inside its margins.
void expectTidy(const PedigreeDocument& document, const TextMeasure& measure) {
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
            << "chart " << page.boxes[i].chart << ": no. " << page.boxes[i].local << " and chart "
            << page.boxes[j].chart << ", no. " << page.boxes[j].local;
    }
    for (const TextRun& run : page.texts) {
      const double top = run.baseline - run.size * Ascent, bottom = run.baseline + run.size * Descent;
      EXPECT_NEAR(run.width, measure.width(run.text, picture::Font{run.size, run.bold}), 1e-9);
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

// The page holding chart `chart`, and the texts of its box no. `local`.
const PedigreePage& pageOf(const PedigreeDocument& document, int chart) {
  for (const PedigreePage& page : document.pages)
    if (std::find(page.charts.begin(), page.charts.end(), chart) != page.charts.end()) return page;
  ADD_FAILURE() << "no page holds chart " << chart;
  return document.pages.front();
}

std::vector<std::string> textsOf(const PedigreeDocument& document, int chart, int local) {
  std::vector<std::string> texts;
  const PedigreePage& page = pageOf(document, chart);
  for (const TextRun& run : page.texts) {
    if (run.box < 0) continue;
    const DrawnBox& box = page.boxes[static_cast<std::size_t>(run.box)];
    if (box.chart == chart && box.local == local) texts.push_back(run.text);
  }
  return texts;
}

const TextRun* runOf(const PedigreeDocument& document, int chart, const std::string& text) {
  for (const TextRun& run : pageOf(document, chart).texts)
    if (run.text == text) return &run;
  return nullptr;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string joined(const std::vector<std::string>& lines, std::size_t from = 0, std::size_t count = 99) {
  std::string all;
  for (std::size_t i = from; i < lines.size() && i < from + count; ++i) all += (all.empty() ? "" : " ") + lines[i];
  return all;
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

// Cousins who married: Ellen Ashford (7) is George's daughter, as is
// Richard (4); with dates and places, and one person in no chart.
struct Cousins : TreeBuilder {
  family::PersonId base, father, mother, ff, fm, mf, mm, g, h;
  Cousins() {
    base = man("Ashford", "Daniel James");
    father = man("Ashford", "Robert");
    mother = woman("Bell", "Mary");
    ff = man("Ashford", "Richard");
    fm = woman("Cole", "Jane");
    mf = man("Bell", "Thomas");
    mm = woman("Ashford", "Ellen");
    g = man("Ashford", "George");
    h = woman("Dub\xC3\xA9", "Hannah");
    man("Dube", "Paul");  // in no chart
    event(base, EventKind::Birth, date(1950, 3, 12), "Springfield, Sangamon, Illinois, USA");
    event(father, EventKind::Christening, date(1921, 6), "Boston");
    event(father, EventKind::Death, date(1990));
    event(g, EventKind::Birth, date(1850));
    event(g, EventKind::Death, date(1920));
    event(h, EventKind::Burial, date(1931, 2, 2));
    family(father, mother, {base}, date(1948, 5, 1), "Salem");
    family(ff, fm, {father});
    family(mf, mm, {mother});
    family(g, h, {ff, mm});
  }
};

TEST(PedigreeLayout, BoxesShowTheFactsWholeAndTheReferencesAsLinks) {
  const Cousins t;
  const FixedMeasure measure;
  for (int perChart : {5, 3}) {
    const PedigreePlan plan = t.plan(t.base, 10, PlanOptions{perChart, 0, false});
    const PedigreeDocument document = layOutPedigree(plan, t.facts(plan), A4, measure);
    expectTidy(document, measure);
    const std::vector<std::string> base = textsOf(document, 1, 1);
    EXPECT_EQ(base.at(0), "1. ASHFORD, Daniel James") << perChart;
    EXPECT_TRUE(has(base, "RIN 1"));
    // The place whole, over as many lines as it takes.
    EXPECT_EQ(joined(base, 2), "b: 12 Mar 1950 Springfield, Sangamon, Illinois, USA") << joined(base);
    // The couple's marriage in the father's box, and not in the mother's.
    const std::vector<std::string> father = textsOf(document, 1, 2);
    EXPECT_TRUE(has(father, "ch: Jun 1921 Boston"));
    EXPECT_TRUE(has(father, "m: 1 May 1948 Salem"));
    EXPECT_TRUE(has(father, "d: 1990"));
    EXPECT_FALSE(has(textsOf(document, 1, 3), "m: 1 May 1948 Salem"));
    if (perChart == 5) {
      EXPECT_EQ(document.charts, 1);
      EXPECT_TRUE(has(textsOf(document, 1, 8), "8. ASHFORD, George"));
      EXPECT_TRUE(has(textsOf(document, 1, 14), "see chart 1, no. 8"));
      EXPECT_EQ(runOf(document, 1, "see chart 1, no. 8")->link, "chart-1");
      // Richard's mother is known; Jane Cole's parents are not.
      EXPECT_EQ(textsOf(document, 1, 10), (std::vector<std::string>{"10."}));
    } else {
      // Richard (4) and Ellen (7) go on in charts 2 and 3.
      ASSERT_EQ(document.charts, 3);
      EXPECT_TRUE(has(textsOf(document, 1, 4), "continued on chart 2"));
      EXPECT_EQ(runOf(document, 1, "continued on chart 2")->link, "chart-2");
      EXPECT_TRUE(has(textsOf(document, 1, 7), "continued on chart 3"));
      EXPECT_TRUE(has(textsOf(document, 2, 1), "from chart 1, no. 4"));
      EXPECT_EQ(runOf(document, 2, "from chart 1, no. 4")->link, "chart-1");
      EXPECT_TRUE(has(textsOf(document, 2, 2), "RIN 8 \xC2\xB7 tree no. 8"));
      EXPECT_TRUE(has(textsOf(document, 3, 2), "see chart 2, no. 2"));
      EXPECT_EQ(pageOf(document, 3).destinations.at(0).name, "chart-3");
      ASSERT_EQ(document.outline.size(), 4u);
      EXPECT_EQ(document.outline[2].title, "Chart 3: ASHFORD, Ellen");
      EXPECT_EQ(document.outline[2].destination, "chart-3");
      EXPECT_EQ(document.outline[3].destination, "index");
    }
    // Every page names the base person, and every chart its number.
    for (const PedigreePage& page : document.pages) {
      std::vector<std::string> heading;
      for (const TextRun& run : page.texts)
        if (run.box < 0) heading.push_back(run.text);
      EXPECT_TRUE(has(heading, "Pedigree of ASHFORD, Daniel James"));
      for (int chart : page.charts)
        EXPECT_TRUE(has(heading, "Chart " + std::to_string(chart) + " of " + std::to_string(document.charts)));
    }
  }
}

TEST(PedigreeLayout, NamesWholeEveryYearAndAPlaceWithoutADate) {
  TreeBuilder t;
  const auto base = t.man("Garner von Zielinski-Habsburg", "Maximilian Alexander Friedrich Wilhelm", "III");
  const auto father = t.man("Ashford", "John");
  const auto mother = t.woman("Bell", "Mary");
  t.event(base, EventKind::Birth, TreeBuilder::date(2024, 5, 17), "Oslo");
  t.event(father, EventKind::Birth, family::Date{}, "Bergen, Vestland");
  t.family(father, mother, {base}, TreeBuilder::date(2015, 8, 1));
  const FixedMeasure measure;
  const PedigreePlan plan = t.plan(base, 5);
  const PedigreeDocument document = layOutPedigree(plan, t.facts(plan), A4, measure);
  expectTidy(document, measure);
  const std::vector<std::string> texts = textsOf(document, 1, 1);
  // Every given name and the suffix, broken between words only.
  EXPECT_TRUE(joined(texts).starts_with(
      "1. GARNER VON ZIELINSKI-HABSBURG, Maximilian Alexander Friedrich Wilhelm, III RIN 1"))
      << joined(texts);
  for (const std::string& t : texts) EXPECT_EQ(t.find("\xE2\x80\xA6"), std::string::npos) << t;
  EXPECT_TRUE(has(texts, "b: 17 May 2024 Oslo"));
  EXPECT_TRUE(has(textsOf(document, 1, 2), "m: 1 Aug 2015"));
  EXPECT_TRUE(has(textsOf(document, 1, 2), "b: Bergen, Vestland"));
  EXPECT_EQ(document.names.front().years, "");
  EXPECT_EQ(document.names.back().years, "b. 2024");
}

TEST(PedigreeLayout, TheMarriageOfARepeatedFatherStandsInTheMothersBox) {
  // The parents are half-brother and half-sister: their father married
  // twice. He is drawn in full as no. 4, a repeat as no. 6.
  TreeBuilder t;
  const auto base = t.man("Ashford", "Daniel");
  const auto father = t.man("Ashford", "Robert");
  const auto mother = t.woman("Ashford", "Mary");
  const auto x = t.man("Ashford", "John");
  const auto first = t.woman("Cole", "Jane");
  const auto second = t.woman("Bell", "Ann");
  t.family(father, mother, {base});
  t.family(x, first, {father}, TreeBuilder::date(1900), "Salem");
  t.family(x, second, {mother}, TreeBuilder::date(1910), "Boston");
  const PedigreePlan plan = t.plan(base, 3);
  const PedigreeDocument document = layOutPedigree(plan, t.facts(plan), A4, FixedMeasure());
  EXPECT_TRUE(has(textsOf(document, 1, 4), "m: 1900 Salem"));
  EXPECT_FALSE(has(textsOf(document, 1, 5), "m: 1900 Salem"));
  EXPECT_TRUE(has(textsOf(document, 1, 6), "see chart 1, no. 4"));
  EXPECT_FALSE(has(textsOf(document, 1, 6), "m: 1910 Boston"));
  EXPECT_TRUE(has(textsOf(document, 1, 7), "m: 1910 Boston"));
}

TEST(PedigreeLayout, ALongNumberInTheTreeTakesALineOfItsOwn) {
  // A line of fathers through 31 generations: the last charts' numbers in
  // the tree have ten digits.
  std::vector<TreeEntry> entries;
  for (int g = 0; g < 31; ++g) entries.push_back({std::uint64_t{1} << g, g + 1});
  PeopleFacts people;
  for (int rin = 1; rin <= 31; ++rin) {
    people[rin].name = "ASHFORD, John";
    people[rin].rin = rin;
  }
  const PedigreePlan plan = planPedigree(entries, PlanOptions{5, 31, true});
  const PedigreeDocument document = layOutPedigree(plan, people, A4, FixedMeasure());
  expectTidy(document, FixedMeasure());
  const int last = document.charts;
  EXPECT_EQ(textsOf(document, last, 4), (std::vector<std::string>{"4. ASHFORD, John", "RIN 31", "tree no. 1073741824"}));
  // A short one stays on the RIN's line.
  EXPECT_TRUE(has(textsOf(document, 2, 2), "RIN 6 \xC2\xB7 tree no. 32"));
  EXPECT_EQ(document.charts, 8);
  EXPECT_EQ(document.chartPages, 8);  // every chart five generations deep
}

TEST(PedigreeLayout, ShortChartsSharePagesEachWithItsHeading) {
  // Five full generations, and a father of each of the 16 in the last
  // column: 16 charts of two generations after the first, seven a page.
  std::vector<TreeEntry> entries;
  for (std::uint64_t n = 1; n < 32; ++n) entries.push_back({n, static_cast<int>(n)});
  for (std::uint64_t n = 16; n < 32; ++n) entries.push_back({2 * n, static_cast<int>(2 * n)});
  PeopleFacts people;
  for (const TreeEntry& e : entries) {
    people[e.rin].name = "ASHFORD, John " + std::to_string(e.rin);
    people[e.rin].rin = e.rin;
    people[e.rin].birth = "b: 1850 Springfield, Sangamon, Illinois";
  }
  const FixedMeasure measure;
  const PedigreePlan plan = planPedigree(entries, PlanOptions{5, 10, true});
  const PedigreeDocument document = layOutPedigree(plan, people, A4, measure);
  expectTidy(document, measure);
  ASSERT_EQ(document.charts, 17);
  EXPECT_EQ(document.chartPages, 4);
  EXPECT_EQ(document.pages[1].charts, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(document.pages[3].charts, (std::vector<int>{16, 17}));
  for (int chart = 2; chart <= 17; ++chart) {
    const PedigreePage& page = pageOf(document, chart);
    const std::string heading = "Chart " + std::to_string(chart) + " of 17";
    EXPECT_TRUE(std::any_of(page.texts.begin(), page.texts.end(),
                            [&](const TextRun& r) { return r.box < 0 && r.text == heading; }))
        << heading;
    EXPECT_TRUE(std::any_of(page.destinations.begin(), page.destinations.end(),
                            [&](const picture::Destination& d) { return d.name == chartDestination(chart); }));
    EXPECT_TRUE(has(textsOf(document, chart, 1), "from chart 1, no. " + std::to_string(chart + 14)));
  }
  // Laid out a page at a time, the same pages, each page's destinations
  // known before it is laid out.
  const PedigreeLayout layout(plan, people, A4, measure);
  ASSERT_EQ(layout.pageCount(), document.pages.size());
  for (std::size_t p = document.pages.size(); p-- > 0;) {
    const PedigreePage page = layout.page(p);
    EXPECT_EQ(layout.kindOf(p), document.pages[p].kind);
    std::vector<std::string> texts, expected, names;
    for (const TextRun& run : page.texts) texts.push_back(run.text);
    for (const TextRun& run : document.pages[p].texts) expected.push_back(run.text);
    EXPECT_EQ(texts, expected) << p;
    for (const picture::Destination& d : page.destinations) names.push_back(d.name);
    EXPECT_EQ(layout.destinationsOf(p), names) << p;
  }
}

TEST(PedigreeLayout, TheIndexHoldsEveryPersonDrawnWithEveryPlace) {
  const Cousins t;
  const FixedMeasure measure;
  const PedigreePlan plan = t.plan(t.base, 10, PlanOptions{3, 0, false});
  const PedigreeDocument document = layOutPedigree(plan, t.facts(plan), A4, measure);
  std::vector<std::string> names;
  for (const NameIndexEntry& entry : document.names) names.push_back(entry.name);
  // Surname, then given names; Paul Dube, whom no chart draws, not at all.
  EXPECT_EQ(names, (std::vector<std::string>{"ASHFORD, Daniel James", "ASHFORD, Ellen", "ASHFORD, George",
                                             "ASHFORD, Richard", "ASHFORD, Robert", "BELL, Mary", "BELL, Thomas",
                                             "COLE, Jane", "DUB\xC3\xA9, Hannah"}));
  const auto george = std::find_if(document.names.begin(), document.names.end(),
                                   [](const NameIndexEntry& e) { return e.name == "ASHFORD, George"; });
  EXPECT_EQ(george->years, "1850-1920");
  EXPECT_EQ(george->places, (std::vector<BoxPlace>{{2, 2}, {3, 2}}));
  EXPECT_EQ(document.names.back().years, "d. 1931");

  // The index page prints each of them with each place, a link to its chart.
  const PedigreePage& index = document.pages.back();
  EXPECT_EQ(index.kind, PageKind::Index);
  std::vector<std::string> texts;
  for (const TextRun& run : index.texts) {
    texts.push_back(run.text);
    if (run.text.starts_with("chart 3, ")) {
      EXPECT_EQ(run.link, "chart-3");
    }
  }
  for (const std::string& name : names) EXPECT_TRUE(has(texts, name)) << name;
  EXPECT_TRUE(has(texts, "chart 2, no. 2;"));
  EXPECT_TRUE(has(texts, "chart 3, no. 2"));
  expectTidy(document, measure);
}

TEST(PedigreeLayout, AFullChartAndALongIndexStayInside) {
  // Five full generations on every paper and size of chart, and an index
  // of 500 persons running over several pages in two columns.
  std::vector<TreeEntry> entries;
  for (std::uint64_t n = 1; n < 512; ++n) entries.push_back({n, static_cast<int>(n)});
  PeopleFacts people;
  for (int rin = 1; rin < 512; ++rin) {
    PersonFacts& p = people[rin];
    p.rin = rin;
    p.name = "WOLFESCHLEGEL STEINHAUSEN, Hubert Blaine Wolfgang Johann Gottfried " + std::to_string(rin);
    p.sortKey = p.name;
    p.birth = "b: Abt 12 Mar 1750/51 Saint-Jean-sur-Richelieu, Le Haut-Richelieu, Quebec, Canada";
    p.death = "d: 1820 Montr\xC3\xA9" "al, Quebec, Canada";
    p.parentsMarriage = "m: 1 May 1748 Salem, Essex, Massachusetts";
    p.birthYear = 1750;
  }
  const FixedMeasure measure;
  for (PageSize page : {A4, PageSize{612, 792}, PageSize{419.528, 595.276}, PageSize{841.89, 595.276}}) {
    const int perChart = generationsPerChartFor(page);
    const PedigreePlan plan = planPedigree(entries, PlanOptions{perChart, 9, false});
    const PedigreeDocument document = layOutPedigree(plan, people, page, measure);
    expectTidy(document, measure);
    EXPECT_EQ(document.pages.front().boxes.size(), (1u << perChart) - 1);
    // The name whole in every box, whatever else has to give.
    for (int local = 1; local < (1 << perChart); ++local) {
      const std::vector<std::string> texts = textsOf(document, 1, local);
      EXPECT_EQ(joined(texts).find(std::to_string(local) + ". " + people[local].name), 0u)
          << local << ": " << joined(texts);
    }
    // The first column has room for everything, places whole.
    const std::string first = joined(textsOf(document, 1, 1));
    EXPECT_NE(first.find(people[1].birth), std::string::npos) << first;
    EXPECT_NE(first.find("RIN 1"), std::string::npos) << first;
    // The last column keeps the references and a line of each event.
    const int last = 1 << (perChart - 1);
    const std::vector<std::string> father = textsOf(document, 1, last);
    EXPECT_TRUE(has(father, "continued on chart 2")) << page.width;
    EXPECT_TRUE(std::any_of(father.begin(), father.end(), [](const std::string& t) { return t.starts_with("b: "); }));
    EXPECT_GT(document.pages.size(), static_cast<std::size_t>(document.chartPages) + 1) << "the index has pages of its own";
  }
}

TEST(PedigreeLayout, ThePictureDrawsTheBoxesTextsAndLinks) {
  const Cousins t;
  const PedigreePlan plan = t.plan(t.base, 10, PlanOptions{3, 0, false});
  const PedigreeDocument document = layOutPedigree(plan, t.facts(plan), A4, FixedMeasure());
  const picture::Picture picture = pedigreePicture(document);
  ASSERT_EQ(picture.pages.size(), document.pages.size());
  EXPECT_EQ(picture.title, "Pedigree of ASHFORD, Daniel James");
  EXPECT_EQ(picture.outline.size(), 4u);
  std::size_t texts = 0, boxes = 0, links = 0;
  for (std::size_t p = 0; p < picture.pages.size(); ++p) {
    for (const picture::Item& item : picture.pages[p].items) {
      texts += std::holds_alternative<picture::Text>(item);
      boxes += std::holds_alternative<picture::Box>(item);
    }
    links += picture.pages[p].links.size();
    for (const picture::Link& link : picture.pages[p].links) {
      // Each link is over its text, to a destination some page has.
      bool found = false;
      for (const picture::Page& page : picture.pages)
        for (const picture::Destination& d : page.destinations) found = found || d.name == link.destination;
      EXPECT_TRUE(found) << link.destination;
    }
  }
  std::size_t runs = 0, runBoxes = 0, runLinks = 0;
  for (const PedigreePage& page : document.pages) {
    runs += page.texts.size();
    runBoxes += page.boxes.size();
    for (const TextRun& run : page.texts) runLinks += !run.link.empty();
  }
  EXPECT_EQ(texts, runs);
  EXPECT_EQ(boxes, runBoxes);
  EXPECT_EQ(links, runLinks);
  EXPECT_GE(links, 4u);  // continued twice, from twice, the repeats' and the index's
}

}  // namespace
}  // namespace kinrow::pedigree
