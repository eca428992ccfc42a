// The canvas in its real fonts: widths and line breaks as Pango gives them,
// and pictures painted as PDF (links, destinations, outline, fonts
// embedded), PNG and SVG (real text elements).
#include "printing/canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/pdf_libraries.h"

namespace kinrow::printing {
namespace {

using picture::Font;

const Canvas& canvas() {
  static const Canvas c;
  return c;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string painted(const std::function<CanvasResult(const CanvasOutput&)>& paint) {
  std::string bytes;
  const CanvasResult result = paint([&bytes](std::string_view b) {
    bytes.append(b);
    return true;
  });
  EXPECT_TRUE(result.ok) << result.problem;
  return bytes;
}

TEST(Canvas, MeasuresInItsFontsUnhinted) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  const picture::TextMeasure& m = canvas().measure();
  const Font regular{10, false}, bold{10, true};
  EXPECT_EQ(m.width("", regular), 0);
  EXPECT_GT(m.width("W", regular), m.width("i", regular));
  EXPECT_GT(m.width("ASHFORD", bold), m.width("ASHFORD", regular));
  // Widths grow exactly with the size, so a text is as wide on every page.
  EXPECT_NEAR(m.width("Springfield, Sangamon", Font{20, false}), 2 * m.width("Springfield, Sangamon", regular), 1e-3);
  // DejaVu Sans at 10 points: "M" is 8.63 points wide.
  EXPECT_NEAR(m.width("M", regular), 8.63, 0.01);
  // Chinese and Japanese come from the CJK face: a full square each.
  EXPECT_NEAR(m.width("\xE6\xB8\xA1\xE8\xBE\xBA", regular), 20, 0.5);  // 渡辺
  // Right to left: as wide as its letters, whatever the order drawn.
  EXPECT_GT(m.width("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", regular), 10);  // שלום
}

TEST(Canvas, WrapsAtWordsAndShortensOnlyAWordTooWide) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  const picture::TextMeasure& m = canvas().measure();
  const Font font{8, false};
  struct Case {
    std::string text;
    double room;
    bool wholeWords;  // every word kept whole
  };
  const Case cases[] = {
      {"Saint-Jean-sur-Richelieu, Montr\xC3\xA9" "al, Qu\xC3\xA9" "bec, Canada", 60, true},
      {"Hubert Blaine Wolfgang Johann Gottfried Jr", 50, true},
      {"GARC\xC3\x8D" "A L\xC3\x93PEZ, Mar\xC3\xAD" "a de los \xC3\x81ngeles", 45, true},
      {"  blanks   between  ", 200, true},
      {"Wolfeschlegelsteinhausenbergerdorff Smith", 60, false},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = m.wrap(c.text, c.room, font);
    ASSERT_FALSE(lines.empty()) << c.text;
    for (const std::string& line : lines) {
      EXPECT_LE(m.width(line, font), c.room + 1e-6) << line;
      EXPECT_FALSE(line.starts_with(" ") || line.ends_with(" ")) << "[" << line << "]";
    }
    if (c.wholeWords) {
      // Nothing lost, and each break at blanks or after a hyphen, as a
      // line may break.
      std::string letters, kept;
      for (char ch : c.text)
        if (ch != ' ') letters += ch;
      for (const std::string& line : lines)
        for (char ch : line)
          if (ch != ' ') kept += ch;
      EXPECT_EQ(kept, letters) << c.text;
      for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const bool atBlank = c.text.find(lines[i] + " ") != std::string::npos;
        const bool afterHyphen = lines[i].ends_with("-") && c.text.find(lines[i] + lines[i + 1]) != std::string::npos;
        EXPECT_TRUE(atBlank || afterHyphen) << lines[i] << " | " << lines[i + 1];
      }
    } else {
      EXPECT_EQ(lines.front(), m.fit("Wolfeschlegelsteinhausenbergerdorff", c.room, font));
      EXPECT_TRUE(lines.front().ends_with(picture::Ellipsis)) << lines.front();
      EXPECT_EQ(lines.back(), "Smith");
    }
  }
  EXPECT_TRUE(m.wrap("", 50, font).empty());
  EXPECT_TRUE(m.wrap("   ", 50, font).empty());
  // Chinese breaks between its characters, never inside one.
  const std::string chinese = "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E";
  const std::vector<std::string> lines = m.wrap(chinese, 20, font);
  EXPECT_EQ(lines.size(), 3u);
  std::string again;
  for (const std::string& line : lines) again += line;
  EXPECT_EQ(again, chinese);
}

TEST(Canvas, FitsWholeLettersBeforeAnEllipsis) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  const picture::TextMeasure& m = canvas().measure();
  const Font font{8, true};
  EXPECT_EQ(m.fit("Ashford", 100, font), "Ashford");
  const std::string fitted = m.fit("Wolfeschlegelsteinhausen", 40, font);
  EXPECT_TRUE(fitted.ends_with(picture::Ellipsis)) << fitted;
  EXPECT_LE(m.width(fitted, font), 40);
  EXPECT_TRUE(std::string("Wolfeschlegelsteinhausen").starts_with(fitted.substr(0, fitted.size() - 3)));
  // A letter and its combining accent stay together.
  const std::string combining = "Ame\xCC\x81lie Ame\xCC\x81lie Ame\xCC\x81lie";
  for (double room = 8; room < 60; room += 1) {
    const std::string f = m.fit(combining, room, font);
    EXPECT_FALSE(f.ends_with("Ame" + std::string(picture::Ellipsis))) << f;
  }
  EXPECT_EQ(m.fit("Ashford", 0.5, font), "");
}

TEST(Canvas, TextFromAFileIsMadeDrawable) {
  struct Case {
    std::string given, drawn;
  };
  const Case cases[] = {
      {"Ashford", "Ashford"},
      {"Mar\xC3\xAD" "n", "Mar\xC3\xAD" "n"},
      {"a\tb\nc", "a b c"},
      {"bell\x07", "bell\xEF\xBF\xBD"},
      {"csi\xC2\x9B" "2J", "csi\xEF\xBF\xBD" "2J"},
      {"cut \xC3", "cut \xEF\xBF\xBD"},
      {"over\xC0\xAFlong", "over\xEF\xBF\xBD\xEF\xBF\xBDlong"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(picture::drawableText(c.given), c.drawn) << c.given;
}

picture::Picture twoPages() {
  picture::Picture p;
  p.title = "Pedigree of ASHFORD, Daniel";
  for (int n = 1; n <= 2; ++n) {
    picture::Page page;
    page.width = 300;
    page.height = 200;
    page.add(picture::Box{{10, 10, 120, 40}, picture::Colour::grey(0.92), picture::Stroke{0.6, picture::Black, {}}});
    page.add(picture::Line{{130, 30}, {160, 30}, picture::Stroke{0.5, picture::Colour::grey(0.55), {2, 1.5}}});
    page.add(picture::Sector{{220, 120}, 20, 60, 200, 70, picture::Colour{0.9, 0.8, 0.7}, picture::Stroke{}});
    page.add(picture::Sector{{220, 120}, 10, 15, 0, 360, picture::Black, std::nullopt});
    page.add(picture::Arc{{220, 120}, 65, 180, 180, picture::Stroke{}});
    page.add(picture::Text{"ASHFORD & <Sons>, \xE6\xB8\xA1\xE8\xBE\xBA", {14, 24}, Font{8, true}});
    page.add(picture::Text{"turned", {200, 20}, Font{6, false}, picture::Black, picture::Anchor::Middle, 90});
    page.add(picture::ArcText{"round the ring", {220, 120}, 40, 250, Font{6, false}});
    page.destinations.push_back({"chart" + std::to_string(n), {0, 0}});
    if (n == 1) page.links.push_back({{10, 10, 120, 40}, "chart2"});
    p.pages.push_back(std::move(page));
    p.outline.push_back({"Chart " + std::to_string(n), "chart" + std::to_string(n), 0});
  }
  p.outline.push_back({"Below chart 2", "chart2", 1});
  return p;
}

TEST(Canvas, APdfHoldsItsLinksOutlineAndEmbeddedFonts) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  const picture::Picture p = twoPages();
  const std::string pdf = painted([&](const CanvasOutput& out) { return canvas().pdf(p, out); });
  ASSERT_TRUE(pdf.starts_with("%PDF-"));
  EXPECT_EQ(count(pdf, "/Type /Page\n") + count(pdf, "/Type /Page "), 2u);
  EXPECT_EQ(count(pdf, "/Subtype /Link"), 1u);
  EXPECT_NE(pdf.find("/Outlines"), std::string::npos);
  EXPECT_NE(pdf.find("(chart2)"), std::string::npos);  // the named destination
  // Both faces embedded as subsets: a six-letter tag before each name.
  EXPECT_NE(pdf.find("+DejaVuSans-Bold"), std::string::npos);
  EXPECT_NE(pdf.find("+NotoSansCJK"), std::string::npos);
}

TEST(Canvas, AnSvgPageHoldsRealTexts) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  const picture::Picture p = twoPages();
  const std::string svg = painted([&](const CanvasOutput& out) { return canvas().svg(p.pages[0], out); });
  EXPECT_NE(svg.find("width=\"300pt\" height=\"200pt\" viewBox=\"0 0 300 200\""), std::string::npos);
  EXPECT_NE(svg.find("<text x=\"14\" y=\"24\" font-size=\"8\" font-weight=\"bold\" textLength=\""), std::string::npos) << svg;
  EXPECT_NE(svg.find(">ASHFORD &amp; &lt;Sons&gt;, \xE6\xB8\xA1\xE8\xBE\xBA</text>"), std::string::npos);
  EXPECT_NE(svg.find("text-anchor=\"middle\" transform=\"rotate(90 200 20)\""), std::string::npos);
  EXPECT_NE(svg.find("startOffset=\"50%\" text-anchor=\"middle\">round the ring</textPath>"), std::string::npos);
  EXPECT_NE(svg.find("font-family=\"'DejaVu Sans', 'Noto Sans CJK JP'"), std::string::npos);
  // The link's destination is on another page: no link without a target;
  // with one, an <a> over its area.
  EXPECT_EQ(svg.find("<a "), std::string::npos);
  const std::string linked = painted([&](const CanvasOutput& out) {
    return canvas().svg(p.pages[0], out, [](const std::string& d) { return "page-2.svg#" + d; });
  });
  EXPECT_NE(linked.find("<a href=\"page-2.svg#chart2\" xlink:href=\"page-2.svg#chart2\"><rect x=\"10\" y=\"10\" "
                        "width=\"120\" height=\"40\""),
            std::string::npos);
  // The text's length is the canvas's own measure of it.
  const std::size_t at = svg.find("textLength=\"") + 12;
  const double length = std::stod(svg.substr(at));
  EXPECT_NEAR(length, canvas().measure().width("ASHFORD & <Sons>, \xE6\xB8\xA1\xE8\xBE\xBA", Font{8, true}), 0.006);
}

TEST(Canvas, APngIsThePageAtItsResolution) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  const picture::Picture p = twoPages();
  const std::string png = painted([&](const CanvasOutput& out) { return canvas().png(p.pages[0], 144, out); });
  ASSERT_TRUE(png.starts_with("\x89PNG"));
  const auto be32 = [&png](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 600u);
  EXPECT_EQ(be32(20), 400u);
  const CanvasResult tooLarge = canvas().png(p.pages[0], 8000, [](std::string_view) { return true; });
  EXPECT_FALSE(tooLarge.ok);
  EXPECT_NE(tooLarge.problem.find("too large"), std::string::npos);
}

// Most lines are drawn from their words shaped once and gathered into a
// few calls a page; a turned line goes through a layout of its own, as a
// line written right to left does. A full turn is no turn, so each line
// drawn both ways must give the very same pixels. (A blank after Chinese
// or Japanese is the one place they part: a layout of the whole line sets
// it in the CJK face, the words and the measure in DejaVu Sans.)
TEST(Canvas, LinesGatheredFromTheirWordsLookAsALayoutDrawsThem) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  const struct {
    std::string text;
    Font font;
    picture::Anchor anchor;
    picture::Colour colour;
  } lines[] = {
      {"b: 5 Jan 1850 Springfield, Sangamon", Font{7, false}, picture::Anchor::Start, picture::Black},
      {"1. ASHFORD, Daniel James, Jr", Font{7, true}, picture::Anchor::Start, picture::Black},
      {"M\xC3\xBCller Mu\xCC\x88ller AVAT\xC3\x81R  two  blanks", Font{9, false}, picture::Anchor::Middle,
       picture::Colour::grey(0.55)},
      {"Taro \xE6\xB8\xA1\xE8\xBE\xBA\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E", Font{8, false}, picture::Anchor::End,
       picture::Black},
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D Cohen", Font{8, true},
       picture::Anchor::Start, picture::Black},
      {"ctrl\x07 and \xC3 cut", Font{6, false}, picture::Anchor::Start, picture::Colour{0.8, 0.1, 0.1}},
  };
  const auto page = [&lines](double angle) {
    picture::Page p;
    p.width = 320;
    p.height = 120;
    double y = 14;
    for (const auto& line : lines) {
      const double x = line.anchor == picture::Anchor::Start ? 8 : line.anchor == picture::Anchor::Middle ? 160 : 312;
      p.add(picture::Text{line.text, {x, y}, line.font, line.colour, line.anchor, angle});
      y += 17;
    }
    p.add(picture::Box{{4, 4, 312, 112}, std::nullopt, picture::Stroke{}});
    return p;
  };
  const std::string gathered = painted([&](const CanvasOutput& out) { return canvas().png(page(0), 200, out); });
  const std::string laidOut = painted([&](const CanvasOutput& out) { return canvas().png(page(360), 200, out); });
  EXPECT_GT(gathered.size(), 1000u);
  EXPECT_TRUE(gathered == laidOut);
  // The PDF keeps every line's text, whichever way it was drawn.
  picture::Picture one;
  one.pages.push_back(page(0));
  const std::string pdf = painted([&](const CanvasOutput& out) { return canvas().pdf(one, out); });
  EXPECT_NE(pdf.find("/ToUnicode"), std::string::npos);
}

TEST(Canvas, AWriteThatFailsFailsThePicture) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  const picture::Picture p = twoPages();
  const CanvasOutput refuse = [](std::string_view) { return false; };
  const CanvasResult results[] = {canvas().pdf(p, refuse), canvas().svg(p.pages[0], refuse),
                                  canvas().png(p.pages[0], 72, refuse)};
  for (const CanvasResult& r : results) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problem, "the document could not be handed over");
  }
}

TEST(Canvas, WithoutPangoItSaysWhichPackageIsMissing) {
  PdfLibraryNames names;
  names.pangocairo.soname = "libkinrow-missing-pangocairo.so.0";
  const ScopedPdfLibraryNames missing(names);
  const Canvas without;
  EXPECT_FALSE(without.ready());
  EXPECT_NE(without.problem().find("libpangocairo-1.0-0"), std::string::npos) << without.problem();
  const CanvasResult result = without.pdf(picture::Picture{}, [](std::string_view) { return true; });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.problem, without.problem());
}

}  // namespace
}  // namespace kinrow::printing
