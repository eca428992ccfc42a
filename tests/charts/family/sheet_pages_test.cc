#include "charts/family/sheet_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "charts/family/sheet_fixture.h"
#include "charts/family/sheet_picture.h"

namespace kinrow::family_sheet {
namespace {

// Every letter 0.55 of the size wide, 0.6 in bold; a character of several
// UTF-8 bytes is one letter.
class FixedMeasure : public SheetMeasure {
 public:
  double width(std::string_view utf8, double size, bool bold) const override {
    double letters = 0;
    for (char c : utf8)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++letters;
    return letters * size * (bold ? 0.6 : 0.55);
  }
};

constexpr double A4Width = 595.276, A4Height = 841.89;

bool holds(const SheetPage& page, const std::string& text) {
  return std::any_of(page.texts.begin(), page.texts.end(), [&](const PageText& t) { return t.text == text; });
}

const PageText* textAt(const SheetPage& page, const PageRect& area) {
  for (const PageText& t : page.texts)
    if (t.x >= area.x - 1e-6 && t.x + t.width <= area.right() + 1e-6 && t.baseline > area.y && t.baseline < area.bottom())
      return &t;
  return nullptr;
}

struct Laid {
  test::SmallTree tree = test::smallTree();
  SheetDocument document = sheetsOfEveryFamily(tree.tree, "Family group sheets of the small tree");
  FixedMeasure measure;
  SheetPages pages = layOutSheets(document, A4Width, A4Height, measure);
};

TEST(SheetPages, ASheetAPageAndTheLargeFamilyOverThree) {
  const Laid laid;
  const SheetPages& pages = laid.pages;
  ASSERT_EQ(pages.firstPage.size(), 9u);
  EXPECT_EQ(pages.sheetPages(), 8u + 3u);
  EXPECT_EQ(pages.pages.size(), 12u);  // and one page of the index
  for (int s = 1; s <= 8; ++s) EXPECT_EQ(pages.firstPage[static_cast<std::size_t>(s - 1)], static_cast<std::size_t>(s - 1));
  EXPECT_EQ(pages.firstPage[8], 8u);

  // The 25 children in order, each starting on one page only, over three pages.
  std::vector<int> seen;
  for (std::size_t p = 8; p < 11; ++p) {
    const SheetPage& page = pages.pages[p];
    EXPECT_EQ(page.sheet, 9);
    EXPECT_EQ(page.pageOfSheet, static_cast<int>(p - 7));
    EXPECT_FALSE(page.children.empty());
    seen.insert(seen.end(), page.children.begin(), page.children.end());
  }
  std::vector<int> all(25);
  for (int i = 0; i < 25; ++i) all[static_cast<std::size_t>(i)] = i + 1;
  EXPECT_EQ(seen, all);
  // The heading again on the pages the family runs on to, the children's
  // title row with it.
  EXPECT_TRUE(holds(pages.pages[8], "Henry Large and Ida Large"));
  EXPECT_TRUE(holds(pages.pages[8], "CHILDREN (25)"));
  for (std::size_t p : {9u, 10u}) {
    EXPECT_TRUE(holds(pages.pages[p], "Henry Large and Ida Large (continued)")) << p;
    EXPECT_TRUE(holds(pages.pages[p], "CHILDREN (continued)")) << p;
    EXPECT_TRUE(holds(pages.pages[p], "Sheet 9, page " + std::to_string(p - 7))) << p;
    EXPECT_FALSE(holds(pages.pages[p], "HUSBAND")) << p;
  }
  // A child's block stays on one page: his name and his birth row together.
  for (std::size_t p = 8; p < 11; ++p)
    for (int order : pages.pages[p].children) {
      const SheetPage& page = pages.pages[p];
      const std::string name = "Child" + std::to_string(order) + " Large";
      EXPECT_TRUE(holds(page, name));
      EXPECT_TRUE(holds(page, std::to_string(1800 + order))) << name;
    }
}

TEST(SheetPages, EveryPageNamesItsSheetAndTheDocumentAndStaysInItsMargins) {
  const Laid laid;
  const SheetPages& pages = laid.pages;
  for (std::size_t p = 0; p < pages.pages.size(); ++p) {
    const SheetPage& page = pages.pages[p];
    EXPECT_TRUE(holds(page, "Family group sheets of the small tree")) << p;
    EXPECT_TRUE(holds(page, "Page " + std::to_string(p + 1) + " of 12")) << p;
    if (page.kind == SheetPageKind::Sheet && page.pageOfSheet == 1) {
      EXPECT_TRUE(holds(page, "Sheet " + std::to_string(page.sheet))) << p;
    }
    for (const PageText& t : page.texts) {
      EXPECT_GE(t.x, 36 - 1e-6) << t.text;
      EXPECT_LE(t.x + t.width, A4Width - 36 + 1e-6) << t.text;
      EXPECT_GE(t.baseline - 0.93 * t.size, 36 - 1e-6) << t.text;
      EXPECT_LE(t.baseline, A4Height - 20) << t.text;
    }
    for (const PageBox& b : page.boxes) {
      EXPECT_GE(b.rect.x, 36 - 1e-6);
      EXPECT_LE(b.rect.bottom(), A4Height - 46 + 1e-6);
    }
  }
  EXPECT_EQ(pages.pages[11].kind, SheetPageKind::Index);
  EXPECT_TRUE(holds(pages.pages[11], "Index of names"));
}

TEST(SheetPages, LinksPointToTheSheetsOfTheDocument) {
  const Laid laid;
  const SheetPage& first = laid.pages.pages[0];
  std::multiset<int> targets;
  for (const PageLink& link : first.links) {
    targets.insert(link.sheet);
    const PageText* t = textAt(first, link.area);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "see sheet " + std::to_string(link.sheet));
    EXPECT_EQ(t->tone, TextTone::Link);
  }
  // His parents (2), his other marriage (6), her parents (3), Daniel's two marriages (4, 5).
  EXPECT_EQ(targets, (std::multiset<int>{2, 2, 6, 3, 3, 4, 5}));

  // The index: each sheet number a link of its own.
  const SheetPage& index = laid.pages.pages.back();
  std::size_t references = 0;
  for (const IndexEntry& e : laid.document.index) references += e.sheets.size();
  EXPECT_EQ(index.links.size(), references);
  for (const PageLink& link : index.links) {
    const PageText* t = textAt(index, link.area);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text.substr(0, t->text.find(',')), std::to_string(link.sheet));
  }

  // As a picture: each link names the destination the sheet's first page holds.
  const picture::Picture picture = sheetPicture(laid.document, laid.pages);
  ASSERT_EQ(picture.pages.size(), 12u);
  std::map<std::string, std::size_t> destinations;
  for (std::size_t p = 0; p < picture.pages.size(); ++p)
    for (const picture::Destination& d : picture.pages[p].destinations) destinations[d.name] = p;
  EXPECT_EQ(destinations.size(), 10u);  // nine sheets and the index
  EXPECT_EQ(destinations.at("sheet-9"), 8u);
  for (const picture::Page& page : picture.pages)
    for (const picture::Link& link : page.links) EXPECT_TRUE(destinations.count(link.destination)) << link.destination;
  ASSERT_EQ(picture.outline.size(), 10u);
  EXPECT_EQ(picture.outline[0].title, "Sheet 1: Richard Ashford and Margaret Clay");
  EXPECT_EQ(picture.outline.back().title, "Index of names");
}

TEST(SheetPages, WhatNoPageCanHoldGoesOnBetweenRowsAndLongTextsWrap) {
  test::TreeBuilder b;
  const family::PersonId man = b.person("Solomon", "Many", family::Sex::Male);
  const family::PersonId first = b.person("Naamah", "Wife", family::Sex::Female);
  b.event(man, family::EventKind::Birth, test::year(1000),
          "A place whose name goes on and on through many words and many jurisdictions, a parish, a county, "
          "a province, a kingdom, a continent, a world");
  const family::FamilyId home = b.family(man, first);
  const family::PersonId son = b.person("Rehoboam", "Many", family::Sex::Male);
  b.child(home, son);
  // The son marries 120 times: his block is taller than any page.
  for (int i = 0; i < 120; ++i) b.family(son, b.person("Spouse" + std::to_string(i), "X", family::Sex::Female));
  const SheetDocument document = sheetsOfPerson(b.tree, man);
  const FixedMeasure measure;
  const SheetPages pages = layOutSheets(document, A4Width, A4Height, measure);
  ASSERT_GE(pages.pages.size(), 3u);
  int spouseRows = 0;
  for (const SheetPage& page : pages.pages) {
    EXPECT_EQ(page.sheet, 1);
    for (const PageText& t : page.texts) {
      spouseRows += t.text.starts_with("Spouse") && t.text.size() > 6;
      EXPECT_LE(t.baseline, A4Height - 20);
    }
    for (const PageBox& box : page.boxes) EXPECT_LE(box.rect.bottom(), A4Height - 46 + 1e-6);
  }
  EXPECT_EQ(spouseRows, 120);
  EXPECT_TRUE(holds(pages.pages[1], "Solomon Many and Naamah Wife (continued)"));
  EXPECT_TRUE(holds(pages.pages[1], "CHILDREN (continued)"));
  EXPECT_TRUE(holds(pages.pages[1], "Rehoboam Many"));  // the son's title row again over his rows
  // The long place in lines of the place column, none wider.
  int placeLines = 0;
  for (const PageText& t : pages.pages[0].texts)
    if (t.baseline < 200 && t.x > 36 + 74 + 108 - 1) {
      ++placeLines;
      EXPECT_LE(t.x + t.width, A4Width - 36 + 1e-6);
    }
  EXPECT_GE(placeLines, 2);
}

TEST(SheetPages, TheIndexRunsInTwoColumnsOverPages) {
  test::TreeBuilder b;
  for (int i = 0; i < 150; ++i) {
    const family::PersonId h = b.person("Given" + std::to_string(i), "Surname" + std::to_string(i), family::Sex::Male);
    const family::PersonId w = b.person("Wife" + std::to_string(i), "Other" + std::to_string(i), family::Sex::Female);
    b.family(h, w);
  }
  const SheetDocument document = sheetsOfEveryFamily(b.tree, "Many");
  const FixedMeasure measure;
  const SheetPages pages = layOutSheets(document, A4Width, A4Height, measure);
  EXPECT_EQ(pages.sheetPages(), 150u);
  const std::size_t indexPages = pages.pages.size() - pages.sheetPages();
  ASSERT_EQ(indexPages, 2u);  // 300 names at about 120 a page
  const SheetPage& second = pages.pages.back();
  EXPECT_TRUE(holds(second, "Index of names (continued)"));
  std::set<double> columns;
  std::size_t links = 0;
  for (std::size_t p = pages.sheetPages(); p < pages.pages.size(); ++p) {
    links += pages.pages[p].links.size();
    for (const PageText& t : pages.pages[p].texts)
      if (t.text.starts_with("Surname") || t.text.starts_with("Other")) columns.insert(t.x);
  }
  EXPECT_EQ(links, 300u);
  EXPECT_EQ(columns.size(), 2u);
}

}  // namespace
}  // namespace kinrow::family_sheet

namespace kinrow::family_sheet {
namespace {

TEST(SheetPages, APageAtATimeMakesTheSamePicture) {
  const Laid laid;
  const picture::Picture whole = sheetPicture(laid.document, laid.pages);
  SheetPictureMaker maker(laid.document, A4Width, A4Height);
  std::size_t handed = 0;
  const std::vector<std::size_t> firstPage =
      layOutSheets(laid.document, A4Width, A4Height, laid.measure, [&](SheetPage&& page) {
        ++handed;
        maker.add(std::move(page));
      });
  const picture::Picture streamed = maker.finish(laid.measure);
  EXPECT_EQ(handed, 12u);
  EXPECT_EQ(firstPage, laid.pages.firstPage);
  ASSERT_EQ(streamed.pages.size(), whole.pages.size());
  const auto texts = [](const picture::Page& page) {
    std::multiset<std::string> found;
    for (const picture::Item& item : page.items)
      if (const auto* t = std::get_if<picture::Text>(&item)) found.insert(t->text);
    return found;
  };
  for (std::size_t p = 0; p < whole.pages.size(); ++p) {
    EXPECT_EQ(streamed.pages[p].items.size(), whole.pages[p].items.size()) << p;
    EXPECT_EQ(texts(streamed.pages[p]), texts(whole.pages[p])) << p;
    EXPECT_EQ(streamed.pages[p].links.size(), whole.pages[p].links.size()) << p;
  }
  ASSERT_EQ(streamed.outline.size(), whole.outline.size());
  EXPECT_EQ(streamed.outline[8].title, "Sheet 9: Henry Large and Ida Large");
}

}  // namespace
}  // namespace kinrow::family_sheet
