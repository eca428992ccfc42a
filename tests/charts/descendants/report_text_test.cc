#include "charts/descendants/report_text.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "charts/descendants/descendants_fixture.h"

namespace kinrow::descendants {
namespace {

using test::ableFamily;
using test::TreeMaker;

std::string textOf(const family::FamilyTree& tree, family::PersonId root, Numbering n, ParagraphOptions options = {}) {
  std::string text;
  EXPECT_TRUE(writeReportText(tree, buildReport(tree, root, ReportOptions{MostGenerations, n}), options,
                              [&text](std::string_view piece) {
                                text.append(piece);
                                return true;
                              }));
  return text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool hasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : linesOf(text))
    if (l == line) return true;
  return false;
}

TEST(DescendantReportText, TheRecordSystemsGiveTheLineOfDescentWithRaisedGenerations) {
  const TreeMaker m = ableFamily();
  const std::string ngsq = textOf(m.tree, m["Adam"], Numbering::Ngsq);
  EXPECT_TRUE(hasLine(ngsq, "1. Adam\u00b9 Able")) << ngsq;
  EXPECT_TRUE(hasLine(ngsq, "19. Ned\u2074 Gray (Ann\u00b3, Bob\u00b2, Adam\u00b9)")) << ngsq;
  EXPECT_TRUE(hasLine(ngsq, "16. Lou\u00b3 Gray (Cara\u00b2, Adam\u00b9)")) << ngsq;
  // The children's columns: "+", the number, the Roman numeral.
  EXPECT_TRUE(hasLine(ngsq, "        +  5     i. Ann Able (b. 1850)")) << ngsq;
  EXPECT_TRUE(hasLine(ngsq, "          14     x. Jo Able, b. 1868")) << ngsq;
  EXPECT_TRUE(hasLine(ngsq, "          15    xi. Kit Able, b. 1870")) << ngsq;
  EXPECT_TRUE(hasLine(ngsq, "        +  4   iii. Eve Able (b. Abt 1835)")) << ngsq;  // places go on over marriages
  EXPECT_TRUE(hasLine(ngsq, "Generation 4")) << ngsq;
  const std::string reg = textOf(m.tree, m["Adam"], Numbering::Register);
  EXPECT_TRUE(hasLine(reg, "7. Ned\u2074 Gray (Ann\u00b3, Bob\u00b2, Adam\u00b9)")) << reg;
  EXPECT_TRUE(hasLine(reg, "                 x. Jo Able, b. 1868")) << reg;
  EXPECT_TRUE(hasLine(reg, "                ii. Ola Gray, see under no. 5")) << reg;

  // In paragraphs the generations are superscript runs of their own.
  const DescendantReport report = buildReport(m.tree, m["Adam"], ReportOptions{MostGenerations, Numbering::Ngsq});
  std::vector<std::string> raised;
  forEachParagraph(m.tree, report, {}, [&](const Paragraph& p) {
    if (p.kind == ParagraphKind::EntryHead && p.runs.size() > 1 && p.runs[1].text == "Ned")
      for (const descendants::Run& r : p.runs)
        if (r.style == RunStyle::Superscript) raised.push_back(r.text);
  });
  EXPECT_EQ(raised, (std::vector<std::string>{"4", "3", "2", "1"}));
}

TEST(DescendantReportText, AnEntryGivesTheLifeEachMarriageAndItsChildren) {
  const TreeMaker m = ableFamily();
  const std::string text = textOf(m.tree, m["Adam"], Numbering::DAboville);
  const std::vector<std::string> lines = linesOf(text);
  const std::vector<std::string> adam(lines.begin() + 3, lines.begin() + 10);
  EXPECT_EQ(adam, (std::vector<std::string>{
                      "1 Adam Able",
                      "    b. 1800 in Boston, Massachusetts; d. 1870",
                      "    m. (1) Bea Cole, 1825 in Boston, Massachusetts (b. 1802; d. 1830)",
                      "        1.1 Bob Able (1826\u20131890)",
                      "        1.2 Cara Able (b. 1828)",
                      "    m. (2) Dora Dunn, 1833 (b. 1810)",
                      "        1.3 Eve Able (b. Abt 1835)",
                  }));
  EXPECT_EQ(lines[0], "Descendants of Adam Able");
  EXPECT_TRUE(hasLine(text, "    with an unknown partner")) << text;
  EXPECT_TRUE(hasLine(text, "        1.1.10 Jo Able (b. 1868)")) << text;

  // Without spouses: no marriage, the children of both in one list.
  const std::string alone = textOf(m.tree, m["Adam"], Numbering::Ngsq, ParagraphOptions{false});
  EXPECT_EQ(alone.find("m. "), std::string::npos) << alone;
  EXPECT_EQ(alone.find("Bea Cole"), std::string::npos);
  EXPECT_TRUE(hasLine(alone, "    Children of Adam Able:")) << alone;
  EXPECT_TRUE(hasLine(alone, "        +  4   iii. Eve Able (b. Abt 1835)")) << alone;
  std::size_t headings = 0;
  for (std::size_t at = 0; (at = alone.find("Children of Adam Able", at)) != std::string::npos; ++at) ++headings;
  EXPECT_EQ(headings, 1u);
}

TEST(DescendantReportText, WhatTheDataHoldsIsMadeReadable) {
  struct Case {
    std::string given, shown;
  };
  for (const Case& c : std::vector<Case>{
           {"Ann", "Ann"},
           {"Zo\xC3\xAB", "Zo\xC3\xAB"},                                   // ë stays
           {"\xE6\x9D\x8E", "\xE6\x9D\x8E"},                               // 李 stays
           {"A\x1B[2Jb", "A\xEF\xBF\xBD[2Jb"},                             // ESC
           {"A\x7F" "b", "A\xEF\xBF\xBD" "b"},                              // DEL
           {"A\xC2\x9B" "b", "A\xEF\xBF\xBD" "b"},                          // C1 CSI
           {"A\xFF" "b", "A\xEF\xBF\xBD" "b"},                              // no UTF-8
           {"A\xC0\xAF" "b", "A\xEF\xBF\xBD\xEF\xBF\xBD" "b"},             // overlong
           {"A\xED\xA0\x80" "b", "A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b"},  // a surrogate
           {"A\xE2\x80\xA8" "b", "A\xEF\xBF\xBD" "b"},                      // line separator
           {"A\tb\nc", "A b c"},
           {"A\xE6\x9D", "A\xEF\xBF\xBD\xEF\xBF\xBD"},                      // cut short
       })
    EXPECT_EQ(readableText(c.given), c.shown);

  TreeMaker m;
  const auto root = m.person("Ann\x1B]0;owned\x07", "<b>Able</b> & \"Co\"", family::Sex::Female, 1900);
  const auto child = m.person("Kid", "O'Hara\r\n", family::Sex::Male, 1920);
  m.family(root, family::NoPerson, {child});
  const std::string text = textOf(m.tree, root, Numbering::DAboville);
  for (char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32) << int(c);
  EXPECT_EQ(text.find('\x7F'), std::string::npos);
  std::string html;
  ASSERT_TRUE(writeReportHtml(m.tree, buildReport(m.tree, root, {}), {}, [&html](std::string_view piece) {
    html.append(piece);
    return true;
  }));
  EXPECT_EQ(html.find("<b>Able</b>"), std::string::npos) << html;
  EXPECT_NE(html.find("&lt;b&gt;Able&lt;/b&gt; &amp; &quot;Co&quot;"), std::string::npos) << html;
  EXPECT_NE(html.find("O&#39;Hara"), std::string::npos) << html;
  EXPECT_EQ(html.find('\x1B'), std::string::npos);
}

TEST(DescendantReportHtml, OnePageWhoseNumbersLinkToTheirEntries) {
  const TreeMaker m = ableFamily();
  for (Numbering n : {Numbering::DAboville, Numbering::Ngsq, Numbering::Register, Numbering::ModifiedHenry}) {
    std::string html;
    ASSERT_TRUE(writeReportHtml(m.tree, buildReport(m.tree, m["Adam"], ReportOptions{MostGenerations, n}), {},
                                [&html](std::string_view piece) {
                                  html.append(piece);
                                  return true;
                                }));
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("</body>\n</html>\n"), std::string::npos);
    std::set<std::string> ids, hrefs;
    const std::regex id("id=\"([^\"]+)\""), href("href=\"#([^\"]+)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(ids.insert((*it)[1]).second) << "two of " << (*it)[1];
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it)
      hrefs.insert((*it)[1]);
    EXPECT_FALSE(hrefs.empty());
    for (const std::string& h : hrefs) EXPECT_EQ(ids.count(h), 1u) << "a link to nowhere: " << h;
    // The generation superscripts stay raised text.
    if (n == Numbering::Ngsq) {
      EXPECT_NE(html.find("<b>Ned</b><sup>4</sup><b> Gray</b> (Ann<sup>3</sup>"), std::string::npos);
    }
    // Every entry has an anchor, and "see no." points to one.
    EXPECT_NE(html.find("see no. <a href=\"#"), std::string::npos) << numberingName(n);
  }
}

TEST(DescendantReportText, AnOutputThatRefusesStopsTheReport) {
  const TreeMaker m = ableFamily();
  int pieces = 0;
  EXPECT_FALSE(writeReportText(m.tree, buildReport(m.tree, m["Adam"], {}), {}, [&pieces](std::string_view) {
    ++pieces;
    return false;
  }));
  EXPECT_EQ(pieces, 1);
}

}  // namespace
}  // namespace kinrow::descendants
