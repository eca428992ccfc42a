#include "charts/descendants/descendant_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "charts/descendants/descendants_fixture.h"
#include "printing/canvas.h"

namespace kinrow::descendants {
namespace {

using family::PersonId;
using family::Sex;
using test::ableFamily;
using test::FixedMeasure;
using test::TreeMaker;


constexpr TreePageSize A4{595.276, 841.89};
constexpr TreePageSize A4Landscape{841.89, 595.276};
constexpr double Slack = 1e-6;

bool overlap(const picture::Rect& a, const picture::Rect& b) {
  return a.x < b.right() - Slack && b.x < a.right() - Slack && a.y < b.bottom() - Slack && b.y < a.bottom() - Slack;
}

// Whether an upright or level segment runs through the inside of a box
// (along or up to its edge is not through).
bool crosses(const TreeSegment& s, const picture::Rect& r) {
  const double x1 = std::min(s.from.x, s.to.x), x2 = std::max(s.from.x, s.to.x);
  const double y1 = std::min(s.from.y, s.to.y), y2 = std::max(s.from.y, s.to.y);
  return x1 < r.right() - Slack && x2 > r.x + Slack && y1 < r.bottom() - Slack && y2 > r.y + Slack;
}

TreeDocument drawn(const TreeMaker& m, PersonId root, TreePageSize page, int generations = MostGenerations) {
  const DescendantReport report = buildReport(m.tree, root, ReportOptions{generations, Numbering::DAboville});
  return layOutDescendantTree(m.tree, report, page, FixedMeasure());
}

// What every tree keeps to, from its geometry alone.
void checkTree(const TreeMaker& m, PersonId root, const TreeDocument& doc, int generations = MostGenerations) {
  const DescendantReport report = buildReport(m.tree, root, ReportOptions{generations, Numbering::DAboville});
  std::map<PersonId, std::vector<BoxPlace>> full;  // places drawn in full
  std::map<PersonId, std::set<std::pair<int, int>>> everywhere;
  std::map<std::pair<int, int>, const TreeBox*> at;  // (chart, no.)
  int chartPages = 0, charts = 0;
  const double lineHeight = doc.fontSize * 1.2;
  for (const TreePage& page : doc.pages) {
    if (page.kind != TreePageKind::Chart) continue;
    ++chartPages;
    ASSERT_FALSE(page.charts.empty()) << "page " << chartPages << " holds no chart";
    EXPECT_EQ(page.outline.size(), page.charts.size());
    std::map<int, int> boxesOf;  // of each chart on the page
    for (int chart : page.charts) EXPECT_EQ(chart, ++charts);
    std::map<std::pair<int, double>, double> spareBelow;  // a row's least room under its text
    for (std::size_t i = 0; i < page.boxes.size(); ++i) {
      const TreeBox& b = page.boxes[i];
      EXPECT_TRUE(std::count(page.charts.begin(), page.charts.end(), b.chart)) << "box of chart " << b.chart;
      EXPECT_EQ(b.local, ++boxesOf[b.chart]);
      // Inside the page, never at its edge.
      EXPECT_GE(b.rect.x, 0 + 10);
      EXPECT_LE(b.rect.right(), doc.page.width - 10) << "chart " << b.chart << " box " << b.local;
      EXPECT_GE(b.rect.y, 0 + 10);
      EXPECT_LE(b.rect.bottom(), doc.page.height - 10) << "chart " << b.chart << " box " << b.local;
      // No two boxes of a page overlap, of one chart or of two.
      for (std::size_t j = i + 1; j < page.boxes.size(); ++j)
        EXPECT_FALSE(overlap(b.rect, page.boxes[j].rect)) << "chart " << b.chart << ": " << b.local << " and "
                                                           << page.boxes[j].chart << "/" << page.boxes[j].local;
      for (const TreeSegment& s : page.lines)
        EXPECT_FALSE(crosses(s, b.rect)) << "chart " << b.chart << ": a line through box " << b.local;
      everywhere[b.person].insert({b.chart, b.local});
      at[{b.chart, b.local}] = &b;
      if (b.kind == TreeBoxKind::Descendant || b.kind == TreeBoxKind::Spouse)
        full[b.person].push_back(BoxPlace{b.chart, b.local});
      spareBelow.emplace(std::pair{b.chart, b.rect.y}, b.rect.height);
    }
    for (int chart : page.charts) EXPECT_GT(boxesOf[chart], 0) << "chart " << chart << " is blank";
    std::map<int, double> lastBaseline;
    for (const TreeText& t : page.texts) {
      if (t.box < 0) continue;
      const picture::Rect& r = page.boxes[static_cast<std::size_t>(t.box)].rect;
      EXPECT_GE(t.at.x, r.x);
      EXPECT_LE(t.at.x + t.width, r.right() + Slack) << t.text;
      EXPECT_GE(t.at.y - t.font.size * picture::Ascent, r.y - Slack) << t.text;
      EXPECT_LE(t.at.y + t.font.size * picture::Descent, r.bottom() + Slack) << t.text;
      lastBaseline[t.box] = std::max(lastBaseline[t.box], t.at.y);
    }
    // A box as tall as its text needs: in every row the tallest box's text
    // reaches down to less than a line above its bottom.
    for (const auto& [box, baseline] : lastBaseline) {
      const TreeBox& b = page.boxes[static_cast<std::size_t>(box)];
      double& spare = spareBelow[{b.chart, b.rect.y}];
      spare = std::min(spare, b.rect.bottom() - baseline - doc.fontSize * picture::Descent);
    }
    for (const auto& [row, spare] : spareBelow)
      EXPECT_LT(spare, lineHeight) << "chart " << row.first << ": a row with an empty line in every box";
  }
  EXPECT_EQ(charts, doc.charts);
  EXPECT_EQ(chartPages, doc.chartPages);
  // Each person in full once: every descendant of the report, every spouse.
  for (const ReportEntry& e : report.entries) EXPECT_EQ(full[e.person].size(), 1u) << m.tree.person(e.person).names[0].given;
  for (const auto& [person, places] : full) EXPECT_EQ(places.size(), 1u) << m.tree.person(person).names[0].given;
  // Every other place points to the full one, or back to where a chart
  // goes on from; every "continued on" to a chart whose top is that person.
  for (const auto& [where, box] : at) {
    const TreeBox& b = *box;
    if (b.kind == TreeBoxKind::Reference) {
      ASSERT_EQ(full[b.person].size(), 1u);
      EXPECT_EQ(b.see, full[b.person].front());
    }
    if (b.kind == TreeBoxKind::Continued) {
      const auto seen = at.find({b.see.chart, b.see.local});
      ASSERT_NE(seen, at.end());
      EXPECT_EQ(seen->second->person, b.person);
    }
    if (b.continuedOn > 0) {
      const auto next = at.find({b.continuedOn, 1});
      ASSERT_NE(next, at.end()) << b.continuedOn;
      const TreeBox& top = *next->second;
      EXPECT_EQ(top.kind, TreeBoxKind::Continued);
      EXPECT_EQ(top.person, b.person);
      EXPECT_EQ(top.see, (BoxPlace{b.chart, b.local}));
    }
  }
  // The index names everyone drawn, with every place.
  std::set<PersonId> indexed;
  for (const TreeIndexEntry& e : doc.names) {
    EXPECT_TRUE(indexed.insert(e.person).second);
    std::set<std::pair<int, int>> places;
    for (const BoxPlace& p : e.places) places.insert({p.chart, p.local});
    EXPECT_EQ(places, everywhere[e.person]) << e.name;
    if (full.count(e.person)) {
      EXPECT_EQ(e.places.front(), full[e.person].front()) << e.name;
    }
  }
  EXPECT_EQ(indexed.size(), everywhere.size());
  EXPECT_GE(doc.pages.size(), static_cast<std::size_t>(doc.chartPages) + 1);
}

// A person with four children, each married with ten children of his or
// her own: forty grandchildren, far wider than a page.
TreeMaker wideFamily() {
  TreeMaker m;
  const PersonId root = m.person("Root", "Wide", Sex::Male, 1800);
  const PersonId wife = m.person("Wife", "Wide", Sex::Female, 1802);
  std::vector<PersonId> children;
  for (int c = 0; c < 4; ++c) children.push_back(m.person("C" + std::to_string(c), "Wide", Sex::Male, 1825 + c));
  m.family(root, wife, children, 1824);
  for (int c = 0; c < 4; ++c) {
    const PersonId spouse = m.person("S" + std::to_string(c), "Other", Sex::Female, 1826 + c);
    std::vector<PersonId> grandchildren;
    for (int g = 0; g < 10; ++g)
      grandchildren.push_back(m.person("G" + std::to_string(c) + "-" + std::to_string(g), "Wide", Sex::Female, 1850 + g));
    m.family(children[static_cast<std::size_t>(c)], spouse, grandchildren, 1849);
  }
  return m;
}

const printing::Canvas& canvas() {
  static const printing::Canvas c;
  return c;
}

// Names longer than a box's line, words that break after a hyphen, a word
// wider than a whole box, places that need two lines.
TreeMaker longNames() {
  TreeMaker m;
  const PersonId root = m.person("Bartholomew Zebediah", "Montgomery-Fitzwilliam", Sex::Male, 1820, 1890,
                                 "Saint-Jean-sur-Richelieu, Quebec");
  const PersonId wife = m.person("Maria Theresia", "Hohenzollern-Sigmaringen", Sex::Female, 1822, 0, "Sigmaringen");
  const PersonId a = m.person("Hubert Blaine", "Wolfeschlegelsteinhausenbergerdorff", Sex::Male, 1845);
  const PersonId b = m.person("Ann", "Lee", Sex::Female, 1847);
  const PersonId c = m.person("Christopher Alexander Maximilian", "Montgomery-Fitzwilliam", Sex::Male, 1849);
  m.family(root, wife, {a, b, c}, 1844, "Boston");
  const PersonId s = m.person("Anna-Lena", "Vanderbilt-Rockefeller", Sex::Female, 1850);
  m.family(a, s, {m.person("Sue", "Wolfeschlegelsteinhausenbergerdorff", Sex::Female, 1870)}, 1869);
  return m;
}

// The letters of a text, blanks left out.
std::string lettersOf(const std::string& text) {
  std::string letters;
  for (char ch : text)
    if (ch != ' ') letters += ch;
  return letters;
}

TEST(DescendantTree, FamiliesKeepEveryRuleOnEveryPaperInEitherMeasure) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  const FixedMeasure fixed;
  struct Family {
    const char* name;
    TreeMaker (*make)();
  };
  for (const Family& f : {Family{"able", ableFamily}, Family{"long names", longNames}}) {
    const TreeMaker m = f.make();
    for (const picture::TextMeasure* measure : {static_cast<const picture::TextMeasure*>(&fixed), &canvas().measure()})
      for (TreePageSize page : {A4, A4Landscape, TreePageSize{419.53, 595.276} /* A5 */, TreePageSize{1190.55, 841.89}}) {
        SCOPED_TRACE(std::string(f.name) + (measure == &fixed ? ", fixed widths, " : ", the canvas's fonts, ") +
                     std::to_string(page.width));
        const DescendantReport report = buildReport(m.tree, 0, ReportOptions{MostGenerations, Numbering::DAboville});
        checkTree(m, 0, layOutDescendantTree(m.tree, report, page, *measure));
      }
  }
}

TEST(DescendantTree, ANameIsWholeInItsBoxBrokenBetweenWordsOrAfterAHyphen) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  const TreeMaker m = longNames();
  const DescendantReport report = buildReport(m.tree, 0, ReportOptions{MostGenerations, Numbering::DAboville});
  const TreeDocument doc = layOutDescendantTree(m.tree, report, A4, canvas().measure());
  int checked = 0;
  for (const TreePage& page : doc.pages) {
    if (page.kind != TreePageKind::Chart) continue;
    for (std::size_t b = 0; b < page.boxes.size(); ++b) {
      const TreeBox& box = page.boxes[b];
      std::vector<std::string> nameLines, all;
      for (const TreeText& t : page.texts)
        if (t.box == static_cast<int>(b)) {
          all.push_back(t.text);
          if (t.font.bold) nameLines.push_back(t.text);
        }
      const std::string name = std::to_string(box.local) + ". " + m.tree.person(box.person).names[0].full();
      std::string joined;
      for (const std::string& line : nameLines) joined += line;
      // Every letter kept, nothing shortened, no blank added after a hyphen.
      EXPECT_EQ(lettersOf(joined), lettersOf(name)) << name;
      for (const std::string& line : all) {
        EXPECT_EQ(line.find(picture::Ellipsis), std::string::npos) << line;
        EXPECT_EQ(line.find("- "), std::string::npos) << line;
        EXPECT_FALSE(line.starts_with(" ") || line.ends_with(" ")) << "[" << line << "]";
      }
      // A name longer than a line breaks where a line may: between words
      // or after a hyphen.
      for (std::size_t i = 0; i + 1 < nameLines.size(); ++i) {
        const bool atBlank = name.find(nameLines[i] + " " + nameLines[i + 1].substr(0, 1)) != std::string::npos;
        const bool afterHyphen = nameLines[i].ends_with("-") && name.find(nameLines[i] + nameLines[i + 1]) != std::string::npos;
        // A word wider than the box: as many letters on the line as fit.
        const bool wordTooWide =
            lettersOf(nameLines[i]) == nameLines[i] &&
            canvas().measure().width(nameLines[i] + nameLines[i + 1].substr(0, 1), picture::Font{doc.fontSize, true}) >
                doc.boxWidth - doc.fontSize;
        EXPECT_TRUE(atBlank || afterHyphen || wordTooWide) << nameLines[i] << " | " << nameLines[i + 1];
      }
      checked += nameLines.size() > 2;
    }
  }
  EXPECT_GT(checked, 3);  // the long names did take three lines and more
}

TEST(DescendantTree, TallBoxesTakeFewerRowsAndAChartNeverPassesThePage) {
  // Thirty generations of one line, each name of many words, on A5: the
  // rows a chart holds are as many as its boxes' heights let fit.
  TreeMaker m;
  PersonId parent = m.person("Albrecht Bartholomäus Casimir Dietrich", "Eberhard-Friedrichshafen", Sex::Male, 1000);
  for (int g = 1; g < 30; ++g) {
    const PersonId child = m.person("Albrecht Bartholomäus Casimir Dietrich " + std::to_string(g),
                                    "Eberhard-Friedrichshafen", Sex::Male, 1000 + 25 * g, 1060 + 25 * g, "Friedrichshafen");
    m.family(parent, family::NoPerson, {child});
    parent = child;
  }
  // And one name too long for half a page: its box is cut to that, with an ellipsis.
  std::string endless;
  for (int w = 0; w < 120; ++w) endless += "Name" + std::to_string(w) + " ";
  m.family(parent, family::NoPerson, {m.person(endless, "Last", Sex::Female, 1800)});
  const TreePageSize a5{419.53, 595.276};
  const TreeDocument doc = drawn(m, 0, a5);
  checkTree(m, 0, doc);
  EXPECT_GT(doc.charts, 3);
  bool cut = false;
  for (const TreePage& page : doc.pages)
    for (const TreeText& t : page.texts) cut = cut || (t.box >= 0 && t.text.ends_with(picture::Ellipsis));
  EXPECT_TRUE(cut);
}

TEST(DescendantTree, TheHandMadeFamilyKeepsEveryRuleOnEveryPaper) {
  const TreeMaker m = ableFamily();
  for (TreePageSize page : {A4, A4Landscape, TreePageSize{1190.55, 841.89} /* A3 on its side */}) {
    const TreeDocument doc = drawn(m, m["Adam"], page);
    SCOPED_TRACE(page.width);
    checkTree(m, m["Adam"], doc);
  }
}

TEST(DescendantTree, TheChildrenOfCousinsStandOnceAndArePointedTo) {
  const TreeMaker m = ableFamily();
  const TreeDocument doc = drawn(m, m["Adam"], TreePageSize{1190.55, 841.89});
  // Ned is drawn in full under Ann, his first parent; under Lou he is a
  // box that says where Ann's Ned is; Ann beside Lou likewise.
  std::vector<const TreeBox*> ned, ann;
  for (const TreePage& page : doc.pages)
    for (const TreeBox& b : page.boxes) {
      if (b.person == m["Ned"]) ned.push_back(&b);
      if (b.person == m["Ann"]) ann.push_back(&b);
    }
  ASSERT_EQ(ned.size(), 2u);
  EXPECT_EQ(ned[0]->kind == TreeBoxKind::Descendant ? ned[1]->kind : ned[0]->kind, TreeBoxKind::Reference);
  ASSERT_GE(ann.size(), 2u);
  // The texts say so.
  bool pointed = false;
  for (const TreePage& page : doc.pages)
    for (const TreeText& t : page.texts) pointed = pointed || t.text.rfind("see chart ", 0) == 0;
  EXPECT_TRUE(pointed);
}

TEST(DescendantTree, AWideFamilyGoesOnOverChartsNeverPastAnEdge) {
  const TreeMaker m = wideFamily();
  for (TreePageSize page : {A4, A4Landscape}) {
    SCOPED_TRACE(page.width);
    const TreeDocument doc = drawn(m, 0, page);
    checkTree(m, 0, doc);
    // Ten grandchildren do not fit under their parent on A4: each family
    // goes on, and a chart whose top person's later children go on again.
    EXPECT_GT(doc.charts, 4);
    int continued = 0, links = 0;
    for (const TreePage& p : doc.pages) {
      for (const TreeBox& b : p.boxes) continued += b.continuedOn > 0;
      for (const picture::Link& l : p.links) links += l.destination.rfind("chart-", 0) == 0;
    }
    EXPECT_GT(continued, 4);
    EXPECT_EQ(links, continued);  // every "continued on chart" is a link
    // Charts share pages: fewer pages than charts.
    EXPECT_LT(doc.chartPages, doc.charts);
    int grandchildren = 0;
    for (const TreePage& p : doc.pages)
      for (const TreeBox& b : p.boxes) grandchildren += b.kind == TreeBoxKind::Descendant && m.tree.person(b.person).names[0].given[0] == 'G';
    EXPECT_EQ(grandchildren, 40);
  }
}

TEST(DescendantTree, AnEndogamousTreeHasNoMoreBoxesThanItsPlaces) {
  // Twelve generations of two couples whose son and daughter marry across.
  TreeMaker m;
  const PersonId root = test::crossMarriedCouples(m, 12);
  const TreeDocument doc = drawn(m, root, A4);
  checkTree(m, root, doc);
  std::size_t boxes = 0;
  for (const TreePage& p : doc.pages) boxes += p.boxes.size();
  // Each person's places: in full once, beside a spouse, under a second
  // parent, atop a continuation chart: a few each, never 2^g.
  EXPECT_LE(boxes, 6u * static_cast<std::size_t>(m.tree.size()));
}

TEST(DescendantTree, MoreSpousesThanARowHoldsAreCountedAndTheirChildrenDrawn) {
  // Nine marriages, a child of each: A4 holds five spouses beside him.
  TreeMaker m;
  const PersonId man = m.person("Much", "Married", Sex::Male, 1800);
  for (int w = 0; w < 9; ++w) {
    const PersonId wife = m.person("W" + std::to_string(w), "Wife", Sex::Female, 1801 + w);
    m.family(man, wife, {m.person("K" + std::to_string(w), "Married", Sex::Male, 1830 + w)}, 1820 + w);
  }
  const TreeDocument doc = drawn(m, man, A4);
  checkTree(m, man, doc);
  const TreePage& first = doc.pages[0];
  int wives = 0, kids = 0;
  bool counted = false;
  for (const TreeBox& b : first.boxes) wives += b.kind == TreeBoxKind::Spouse;
  // Nine children are wider than the page: the last go on on chart 2.
  for (const TreePage& p : doc.pages)
    for (const TreeBox& b : p.boxes) kids += b.kind == TreeBoxKind::Descendant && b.person != man;
  for (const TreeText& t : first.texts) counted = counted || t.text == "and 4 spouses more";
  EXPECT_EQ(wives, 5);
  EXPECT_EQ(kids, 9);
  EXPECT_GT(first.boxes.front().continuedOn, 1);
  EXPECT_TRUE(counted);
}

TEST(DescendantTree, GenerationsAndAPersonAlone) {
  const TreeMaker m = ableFamily();
  const TreeDocument two = drawn(m, m["Adam"], A4, 2);
  checkTree(m, m["Adam"], two, 2);
  EXPECT_EQ(two.charts, 1);
  for (const TreeBox& b : two.pages[0].boxes) EXPECT_EQ(b.continuedOn, 0);
  const TreeDocument alone = drawn(m, m["Sam"], A4);
  ASSERT_EQ(alone.charts, 1);
  ASSERT_EQ(alone.pages[0].boxes.size(), 1u);
  EXPECT_EQ(alone.names.size(), 1u);
  // Nobody: no pages at all.
  EXPECT_TRUE(layOutDescendantTree(m.tree, buildReport(m.tree, family::NoPerson, {}), A4, FixedMeasure()).pages.empty());
}

TEST(DescendantTree, TheDocumentsLinksAllLand) {
  const TreeMaker m = wideFamily();
  const picture::Picture picture = treePicture(drawn(m, 0, A4));
  std::set<std::string> destinations;
  for (const picture::Page& p : picture.pages)
    for (const picture::Destination& d : p.destinations) EXPECT_TRUE(destinations.insert(d.name).second) << d.name;
  std::size_t links = 0;
  for (const picture::Page& p : picture.pages)
    for (const picture::Link& l : p.links) {
      ++links;
      EXPECT_EQ(destinations.count(l.destination), 1u) << l.destination;
    }
  EXPECT_GT(links, 40u);
  for (const picture::OutlineEntry& e : picture.outline) EXPECT_EQ(destinations.count(e.destination), 1u);
}

}  // namespace
}  // namespace kinrow::descendants
