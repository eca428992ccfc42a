#include "charts/pedigree/pedigree_painter.h"

#include <gtest/gtest.h>

#include "printing/pdf_libraries.h"

namespace kinrow::pedigree {
namespace {

TEST(PedigreePainter, WithoutCairoItSaysWhichPackageIsMissing) {
  const printing::ScopedPdfLibraryNames missing(
      printing::PdfLibraryNames{{"libcairo-none.so.2", "libcairo2"}, {"libfontconfig.so.1", "libfontconfig1"}});
  const PedigreePainter painter;
  EXPECT_FALSE(painter.ready());
  EXPECT_NE(painter.problem().find("libcairo2"), std::string::npos) << painter.problem();
  const PaintResult result = painter.pdf(PedigreeDocument{}, "t", [](std::string_view) { return true; });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.problem, painter.problem());
}

TEST(PedigreePainter, ItsMeasureIsTheFontsAndGrowsWithTheText) {
  const PedigreePainter painter;
  ASSERT_TRUE(painter.ready()) << painter.problem();
  const TextMeasure& m = painter.measure();
  EXPECT_EQ(m.width("", false), 0);
  EXPECT_GT(m.width("W", false), m.width("i", false));
  EXPECT_GT(m.width("ASHFORD", true), m.width("ASHFORD", false));
  EXPECT_NEAR(m.width("ab", false), m.width("a", false) + m.width("b", false), 1e-9);
  // An accented letter is one glyph of about its plain letter's width.
  EXPECT_NEAR(m.width("\xC3\xA9", false), m.width("e", false), 0.01);
}

TEST(PedigreePainter, InItsFontsEveryTextStaysInItsBox) {
  // The layout measured by the fonts the pages are drawn in, on a full
  // chart of long names and places with accents.
  const PedigreePainter painter;
  ASSERT_TRUE(painter.ready()) << painter.problem();
  std::vector<TreeEntry> entries;
  for (std::uint64_t n = 1; n < 64; ++n) entries.push_back({n, static_cast<int>(n)});
  PeopleFacts people;
  for (int rin = 1; rin < 64; ++rin) {
    PersonFacts& p = people[rin];
    p.name = "WOLFESCHLEGELSTEINHAUSEN, Hubert Blaine Wolfgang";
    p.birth = "b: Abt 12 Mar 1750/1751 Saint-Jean-sur-Richelieu, Montr\xC3\xA9" "al, Qu\xC3\xA9" "bec";
    p.death = "d: 1820 WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    p.parentsMarriage = "m: 1 May 1748 Salem";
  }
  for (PageSize page : {PageSize{595.276, 841.89}, PageSize{612, 792}, PageSize{419.528, 595.276}}) {
    const PedigreePlan plan = planPedigree(entries, PlanOptions{generationsPerChartFor(page), 6, false});
    const PedigreeDocument document = layOutPedigree(plan, people, page, painter.measure());
    for (const PedigreePage& p : document.pages)
      for (const TextRun& run : p.texts) {
        EXPECT_NEAR(run.width, painter.measure().width(run.text, run.bold) * run.size, 1e-9);
        if (run.box < 0) continue;
        const Rect& box = p.boxes.at(static_cast<std::size_t>(run.box)).rect;
        EXPECT_GE(run.x, box.x) << run.text;
        EXPECT_LE(run.x + run.width, box.right()) << run.text;
        EXPECT_LE(run.baseline + run.size * Descent, box.bottom()) << run.text;
      }
  }
}

TEST(PedigreePainter, AWriteThatFailsFailsThePicture) {
  const PedigreePainter painter;
  ASSERT_TRUE(painter.ready()) << painter.problem();
  PedigreeDocument document;
  document.page = {200, 200};
  document.pages.push_back(PedigreePage{});
  document.pages[0].outline = "Chart 1: ASHFORD, Daniel";
  document.pages[0].texts.push_back(TextRun{10, 20, 8, false, false, "Ashford", 30, -1});
  std::string bytes;
  EXPECT_TRUE(painter.svg(document, 0, [&bytes](std::string_view b) { bytes.append(b); return true; }).ok);
  EXPECT_NE(bytes.find("<svg"), std::string::npos);
  bytes.clear();
  EXPECT_TRUE(painter.pdf(document, "t", [&bytes](std::string_view b) { bytes.append(b); return true; }).ok);
  EXPECT_TRUE(bytes.starts_with("%PDF-"));
  for (int format = 0; format < 3; ++format) {
    const PaintOutput refuse = [](std::string_view) { return false; };
    const PaintResult result = format == 0   ? painter.pdf(document, "t", refuse)
                               : format == 1 ? painter.svg(document, 0, refuse)
                                             : painter.png(document, 0, 72, refuse);
    EXPECT_FALSE(result.ok) << format;
    EXPECT_EQ(result.problem, "the document could not be handed over") << format;
  }
}

}  // namespace
}  // namespace kinrow::pedigree
