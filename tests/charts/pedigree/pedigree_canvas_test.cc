// The pedigree laid out in the canvas's real fonts: long names and places
// in every script stay whole and inside their boxes, and the PDF carries
// the CJK face a Japanese name is drawn in.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "charts/pedigree/pedigree_layout.h"
#include "pedigree_fixture.h"
#include "printing/canvas.h"

namespace kinrow::pedigree {
namespace {

using family::EventKind;
using test::TreeBuilder;

// Five full generations of long names and places, the base a Japanese
// name, others Cyrillic, Greek, accented Latin and Hebrew.
struct LongNames : TreeBuilder {
  family::PersonId base = 0;
  LongNames() {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"\xE6\xB8\xA1\xE8\xBE\xBA", "\xE5\x81\xA5\xE5\xA4\xAA\xE9\x83\x8E"},  // 渡辺 健太郎
        {"\xD0\xA2\xD0\xB8\xD1\x85\xD0\xBE\xD0\xBD\xD0\xBE\xD0\xB2", "\xD0\x90\xD0\xBB\xD0\xB5\xD0\xBA\xD1\x81\xD0\xB0\xD0\xBD\xD0\xB4\xD1\x80 \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB8\xD1\x87"},
        {"Garc\xC3\xAD" "a L\xC3\xB3pez", "Mar\xC3\xAD" "a de los \xC3\x81ngeles Josefina"},
        {"Papadopoulos \xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCF\x8C\xCF\x80\xCE\xBF\xCF\x85\xCE\xBB\xCE\xBF\xCF\x82", "Konstantinos Georgios"},
        {"von Zielinski-Habsburg", "Maximilian Alexander Friedrich Wilhelm"},
        {"\xD7\x9B\xD7\x94\xD7\x9F", "\xD7\x90\xD7\x91\xD7\xA8\xD7\x94\xD7\x9D \xD7\x99\xD7\xA6\xD7\x97\xD7\xA7"},  // כהן אברהם יצחק
    };
    std::vector<family::PersonId> people;
    for (int n = 1; n < 64; ++n) {
      const auto& [surname, given] = names[static_cast<std::size_t>(n) % names.size()];
      const auto p = person(n % 2 == 0 ? family::Sex::Male : family::Sex::Female, surname, given, n % 7 == 0 ? "III" : "");
      event(p, EventKind::Birth, date(1700 + n, 3, 12, family::Date::Kind::About),
            "Saint-Jean-sur-Richelieu, Le Haut-Richelieu, Qu\xC3\xA9" "bec, Canada");
      event(p, EventKind::Death, date(2024), "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE6\xB8\x8B\xE8\xB0\xB7\xE5\x8C\xBA, Japan");
      people.push_back(p);
    }
    for (std::size_t n = 1; 2 * n + 1 <= people.size(); ++n)
      family(people[2 * n - 1], people[2 * n], {people[n - 1]}, date(1690 + static_cast<int>(n)),
             "Salem, Essex, Massachusetts");
    base = people.front();
  }
};

const printing::Canvas& canvas() {
  static const printing::Canvas c;
  return c;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST(PedigreeInRealFonts, EveryNameWholeAndEveryTextInsideItsBox) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  const LongNames t;
  const TextMeasure& measure = canvas().measure();
  for (PageSize page : {PageSize{595.276, 841.89}, PageSize{612, 792}, PageSize{419.528, 595.276}}) {
    const PedigreePlan plan = t.plan(t.base, 6, PlanOptions{generationsPerChartFor(page), 0, false});
    const PeopleFacts facts = t.facts(plan);
    const PedigreeDocument document = layOutPedigree(plan, facts, page, measure);
    for (const PedigreePage& p : document.pages) {
      std::map<int, std::vector<std::string>> boldLines;
      for (const TextRun& run : p.texts) {
        EXPECT_NEAR(run.width, measure.width(run.text, picture::Font{run.size, run.bold}), 1e-9);
        if (run.box < 0) continue;
        const Rect& box = p.boxes.at(static_cast<std::size_t>(run.box)).rect;
        EXPECT_GE(run.x, box.x) << run.text;
        EXPECT_LE(run.x + run.width, box.right()) << run.text;
        EXPECT_GE(run.baseline - run.size * Ascent, box.y) << run.text;
        EXPECT_LE(run.baseline + run.size * Descent, box.bottom()) << run.text;
        if (run.bold) boldLines[run.box].push_back(run.text);
      }
      // The bold lines of a box are its number and the name, word for word,
      // broken between words or after a hyphen.
      for (const auto& [index, lines] : boldLines) {
        const DrawnBox& box = p.boxes[static_cast<std::size_t>(index)];
        std::string all;
        for (const std::string& line : lines) all += (all.empty() || all.ends_with("-") ? "" : " ") + line;
        std::string name = std::to_string(box.local) + ". " + facts.at(box.rin).name;
        EXPECT_EQ(words(all), words(name)) << all;
      }
    }
  }
}

TEST(PedigreeInRealFonts, APdfCarriesTheCjkFaceAndItsLinks) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  const LongNames t;
  const PedigreePlan plan = t.plan(t.base, 3);
  const PedigreeDocument document = layOutPedigree(plan, t.facts(plan), PageSize{595.276, 841.89}, canvas().measure());
  std::string pdf;
  const printing::CanvasResult result = canvas().pdf(pedigreePicture(document), [&pdf](std::string_view b) {
    pdf.append(b);
    return true;
  });
  ASSERT_TRUE(result.ok) << result.problem;
  EXPECT_NE(pdf.find("+NotoSansCJK"), std::string::npos);
  EXPECT_NE(pdf.find("+DejaVuSans-Bold"), std::string::npos);
  EXPECT_NE(pdf.find("/Subtype /Link"), std::string::npos);
}

}  // namespace
}  // namespace kinrow::pedigree
