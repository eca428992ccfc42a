/*
 * Runs family trees from the fixture through buildReport and layOutReport, then judges the
 * finished picture by its geometry and its text. The tests cover margins, links and outline
 * entries that must reach a destination, the raised generation number inside a name, and a number
 * too long for one line. Layout and checks share one FixedMeasure: textsOf works out a text's
 * edges by measuring it again, so another measure would give edges the layout never used.
 */
#include "charts/descendants/report_pages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "charts/descendants/descendants_fixture.h"

namespace kinrow::descendants {
namespace {

using test::ableFamily;
using test::FixedMeasure;
using test::TreeMaker;


// 148 by 210 mm in points: 148 / 25.4 * 72 = 419.53.
constexpr ReportPage A5{419.53, 595.28};

struct Placed {
  double left, right, baseline, size;
  std::string text;
};

// Keeps the order of the page's items, which the later tests need: they look at neighbouring texts
// and join pieces in sequence.
std::vector<Placed> textsOf(const picture::Page& page, const picture::TextMeasure& measure) {
  std::vector<Placed> out;
  for (const picture::Item& item : page.items) {
    const auto* t = std::get_if<picture::Text>(&item);
    if (t == nullptr) continue;
    const double w = measure.width(t->text, t->font);
    // A text 20 wide at x = 100 spans 100 to 120 from Start, 80 to 100 from End, and 90 to 110
    // otherwise.
    const double left = t->anchor == picture::Anchor::Start ? t->at.x
                        : t->anchor == picture::Anchor::End ? t->at.x - w
                                                            : t->at.x - w / 2;
    out.push_back({left, left + w, t->at.y, t->font.size, t->text});
  }
  return out;
}

TEST(DescendantReportPages, EveryLineStaysInsideItsPageAndEveryLinkLands) {
  // Not const, because Bob's place is rewritten; events[0] is his birth, which person() adds
  // before the death.
  TreeMaker m = ableFamily();
  // A place far longer than a line: the entry's facts go on over lines.
  m.tree.people[static_cast<std::size_t>(m["Bob"])].events[0].place.text =
      "Saint-Jean-sur-Richelieu, Le Haut-Richelieu Regional County Municipality, Montérégie, Québec, Canada, "
      "North America, the Western Hemisphere";
  const FixedMeasure measure;
  for (Numbering n : {Numbering::Ngsq, Numbering::DAboville, Numbering::Register}) {
    SCOPED_TRACE(std::string(numberingName(n)));
    const DescendantReport report = buildReport(m.tree, m["Adam"], ReportOptions{MostGenerations, n});
    const picture::Picture picture = layOutReport(m.tree, report, {}, A5, measure);
    ASSERT_GE(picture.pages.size(), 2u);  // 21 people do not fit one A5 page
    // Gathered from all pages before a link is checked, since a link may lead to a later page. A
    // name used twice fails at the insert.
    std::set<std::string> destinations;
    for (const picture::Page& p : picture.pages)
      for (const picture::Destination& d : p.destinations) EXPECT_TRUE(destinations.insert(d.name).second) << d.name;
    std::size_t links = 0;
    for (const picture::Page& p : picture.pages) {
      EXPECT_EQ(p.width, A5.width);
      for (const picture::Link& l : p.links) {
        ++links;
        EXPECT_EQ(destinations.count(l.destination), 1u) << l.destination;
      }
      double lastBaseline = -1;
      for (const Placed& t : textsOf(p, measure)) {
        EXPECT_GE(t.left, ReportMargin - 1e-6) << t.text;
        EXPECT_LE(t.right, A5.width - ReportMargin + 1e-6) << t.text;
        // Up and down the limits are looser than sideways: a baseline may come within half a
        // margin of the bottom edge.
        EXPECT_LE(t.baseline, A5.height - ReportMargin / 2 + 1e-6) << t.text;
        EXPECT_GE(t.baseline - t.size * picture::Ascent, ReportMargin / 2 - 14) << t.text;
        if (t.size >= BodySize && t.baseline > lastBaseline + 1e-6) lastBaseline = t.baseline;
      }
    }
    EXPECT_GT(links, 5u);
    for (const picture::OutlineEntry& e : picture.outline) EXPECT_EQ(destinations.count(e.destination), 1u);
    if (isRecordSystem(n)) {
      // The title and a heading for each generation with entries (Sam's,
      // the fifth, ends in his parent's list).
      EXPECT_EQ(picture.outline.size(), 1u + 4u);
    }
  }
}

TEST(DescendantReportPages, TheGenerationsAreRaisedAndSmaller) {
  const TreeMaker m = ableFamily();
  const FixedMeasure measure;
  const DescendantReport report = buildReport(m.tree, m["Adam"], ReportOptions{MostGenerations, Numbering::Ngsq});
  const picture::Picture picture = layOutReport(m.tree, report, {}, ReportPage{595.276, 841.89}, measure);
  bool seen = false;
  for (const picture::Page& p : picture.pages) {
    const std::vector<Placed> texts = textsOf(p, measure);
    // Starts at 1 and stops one short so both neighbours exist; i + 1 < size() also holds off a
    // page without texts, where size() - 1 would wrap.
    for (std::size_t i = 1; i + 1 < texts.size(); ++i) {
      // "Ned" "4" " Gray": the 4 follows Ned's end, smaller and higher.
      if (texts[i - 1].text == "Ned" && texts[i].text == "4") {
        seen = true;
        EXPECT_NEAR(texts[i].left, texts[i - 1].right, 1e-6);
        EXPECT_LT(texts[i].size, texts[i - 1].size);
        // y grows down the page, so the smaller baseline is the higher one.
        EXPECT_LT(texts[i].baseline, texts[i - 1].baseline);
        EXPECT_EQ(texts[i + 1].baseline, texts[i - 1].baseline);
      }
    }
  }
  // Without this the test would pass when no such run of texts is found.
  EXPECT_TRUE(seen);
}

TEST(DescendantReportPages, ANumberWiderThanALineGoesOnAfterItsDots) {
  // Forty-five generations, each the tenth of ten children: the last one's
  // d'Aboville number is 1.10.10 ... , some 135 letters.
  TreeMaker m;
  family::PersonId parent = m.person("P0", "Long", family::Sex::Male, 1000);
  std::string number = "1";
  for (int g = 1; g < 45; ++g) {
    std::vector<family::PersonId> children;
    // The ten share a birth year, so the year does not set them apart and the last recorded is
    // expected to be number 10.
    for (int c = 1; c <= 10; ++c)
      children.push_back(m.person("P" + std::to_string(g) + "-" + std::to_string(c), "Long", family::Sex::Male, 1000 + g));
    m.family(parent, family::NoPerson, children);
    parent = children.back();
    // Grows with the line of descent: 44 rounds add three letters each to "1", 133 in all.
    number += ".10";
  }
  const FixedMeasure measure;
  const DescendantReport report = buildReport(m.tree, 0, ReportOptions{MostGenerations, Numbering::DAboville});
  const picture::Picture picture = layOutReport(m.tree, report, {}, ReportPage{419.53, 595.28}, measure);
  // Joined with nothing between, so a number split over lines or pages reads whole again, while a
  // blank or hyphen added at a break would make the search fail.
  std::string all;
  for (const picture::Page& p : picture.pages)
    for (const Placed& t : textsOf(p, measure)) {
      EXPECT_LE(t.right, 419.53 - ReportMargin + 1e-6) << t.text;
      all += t.text;
    }
  // The number whole, its pieces one after another, then the name.
  const std::size_t at = all.find(number + "P44-10 Long");
  EXPECT_NE(at, std::string::npos);
  EXPECT_EQ(all.find(picture::Ellipsis), std::string::npos);
}

}  // namespace
}  // namespace kinrow::descendants
