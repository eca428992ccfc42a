#include "charts/descendants/descendant_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "charts/descendants/descendants_fixture.h"

namespace kinrow::descendants {
namespace {

using family::PersonId;
using family::Sex;
using test::ableFamily;
using test::TreeMaker;

// Every letter 0.55 of the size wide, 0.6 in bold; a character of several
// UTF-8 bytes is one letter.
class FixedMeasure : public picture::TextMeasure {
 public:
  double width(std::string_view utf8, const picture::Font& font) const override {
    double letters = 0;
    for (char c : utf8) letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return letters * (font.bold ? 0.6 : 0.55) * font.size;
  }
};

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
  int chartPages = 0;
  for (const TreePage& page : doc.pages) {
    if (page.kind != TreePageKind::Chart) continue;
    ++chartPages;
    EXPECT_EQ(page.chart, chartPages);
    ASSERT_FALSE(page.boxes.empty()) << "chart " << page.chart << " is blank";
    for (std::size_t i = 0; i < page.boxes.size(); ++i) {
      const TreeBox& b = page.boxes[i];
      EXPECT_EQ(b.local, static_cast<int>(i) + 1);
      // Inside the page, never at its edge.
      EXPECT_GE(b.rect.x, 0 + 10);
      EXPECT_LE(b.rect.right(), doc.page.width - 10) << "chart " << page.chart << " box " << b.local;
      EXPECT_GE(b.rect.y, 0 + 10);
      EXPECT_LE(b.rect.bottom(), doc.page.height - 10) << "chart " << page.chart << " box " << b.local;
      for (std::size_t j = i + 1; j < page.boxes.size(); ++j)
        EXPECT_FALSE(overlap(b.rect, page.boxes[j].rect)) << "chart " << page.chart << ": " << b.local << " and " << j + 1;
      for (const TreeSegment& s : page.lines)
        EXPECT_FALSE(crosses(s, b.rect)) << "chart " << page.chart << ": a line through box " << b.local;
      everywhere[b.person].insert({page.chart, b.local});
      if (b.kind == TreeBoxKind::Descendant || b.kind == TreeBoxKind::Spouse)
        full[b.person].push_back(BoxPlace{page.chart, b.local});
    }
    for (const TreeText& t : page.texts) {
      if (t.box < 0) continue;
      const picture::Rect& r = page.boxes[static_cast<std::size_t>(t.box)].rect;
      EXPECT_GE(t.at.x, r.x);
      EXPECT_LE(t.at.x + t.width, r.right() + Slack) << t.text;
      EXPECT_GE(t.at.y - t.font.size * picture::Ascent, r.y - Slack) << t.text;
      EXPECT_LE(t.at.y + t.font.size * picture::Descent, r.bottom() + Slack) << t.text;
    }
  }
  EXPECT_EQ(chartPages, doc.charts);
  // Each person in full once: every descendant of the report, every spouse.
  for (const ReportEntry& e : report.entries) EXPECT_EQ(full[e.person].size(), 1u) << m.tree.person(e.person).names[0].given;
  for (const auto& [person, places] : full) EXPECT_EQ(places.size(), 1u) << m.tree.person(person).names[0].given;
  // Every other place points to the full one, or back to where a chart
  // goes on from; every "continued on" to a chart whose top is that person.
  const auto boxAt = [&doc](BoxPlace p) -> const TreeBox& {
    return doc.pages[static_cast<std::size_t>(p.chart - 1)].boxes[static_cast<std::size_t>(p.local - 1)];
  };
  for (const TreePage& page : doc.pages) {
    if (page.kind != TreePageKind::Chart) continue;
    for (const TreeBox& b : page.boxes) {
      if (b.kind == TreeBoxKind::Reference) {
        ASSERT_EQ(full[b.person].size(), 1u);
        EXPECT_EQ(b.see, full[b.person].front());
      }
      if (b.kind == TreeBoxKind::Continued) {
        EXPECT_EQ(boxAt(b.see).person, b.person);
      }
      if (b.continuedOn > 0) {
        ASSERT_LE(b.continuedOn, doc.charts);
        const TreeBox& top = doc.pages[static_cast<std::size_t>(b.continuedOn - 1)].boxes.front();
        EXPECT_EQ(top.kind, TreeBoxKind::Continued);
        EXPECT_EQ(top.person, b.person);
        EXPECT_EQ(top.see, (BoxPlace{page.chart, b.local}));
      }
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
  EXPECT_EQ(doc.pages.size() - static_cast<std::size_t>(doc.charts) >= 1, true);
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
    int grandchildren = 0;
    for (const TreePage& p : doc.pages)
      for (const TreeBox& b : p.boxes) grandchildren += b.kind == TreeBoxKind::Descendant && m.tree.person(b.person).names[0].given[0] == 'G';
    EXPECT_EQ(grandchildren, 40);
  }
}

TEST(DescendantTree, AnEndogamousTreeHasNoMoreBoxesThanItsPlaces) {
  // Twelve generations of two couples whose son and daughter marry across.
  TreeMaker m;
  PersonId a = m.person("A0", "Left", Sex::Male, 1000), b = m.person("B0", "Left", Sex::Female, 1000);
  PersonId c = m.person("C0", "Right", Sex::Male, 1000), d = m.person("D0", "Right", Sex::Female, 1000);
  for (int g = 1; g < 12; ++g) {
    const std::string n = std::to_string(g);
    const PersonId a2 = m.person("A" + n, "Left", Sex::Male, 1000 + g), d2 = m.person("D" + n, "Left", Sex::Female, 1000 + g);
    const PersonId c2 = m.person("C" + n, "Right", Sex::Male, 1000 + g), b2 = m.person("B" + n, "Right", Sex::Female, 1000 + g);
    m.family(a, b, {a2, d2});
    m.family(c, d, {c2, b2});
    a = a2, b = b2, c = c2, d = d2;
  }
  const TreeDocument doc = drawn(m, 0, A4);
  checkTree(m, 0, doc);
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
