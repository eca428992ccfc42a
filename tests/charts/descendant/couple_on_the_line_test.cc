// The couple on the line: the spouse beside each person is the other
// partner of the marriage the line runs through (the parents' marriage of
// the child one generation down), whoever of the two is recorded as husband
// and whatever their sexes, with that marriage's date and place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/descendant/descendant_chart.h"
#include "charts/descendant/descendant_fixture.h"
#include "charts/finish_chart.h"

namespace kinrow::test {
namespace {

struct LineFixture : SessionFixture {
  LineFixture(const PafBuilder& paf, const std::vector<AncestorIndexEntry>& index) {
    paf.writeTo(fs, DataDir);
    putIndex(fs, index);
    useDataPath(DataPath);
  }
  std::string chart(double ancestor, double descendant) {
    type("dT\r");
    const Step step = runDescendantChartBetween(session, ancestor, descendant);
    EXPECT_EQ(step, Step::EndMenu);
    std::string text = fs.text(DataDir + "/DESCDAT.TXT");
    const std::size_t at = text.find(TrailerLine);
    return at == std::string::npos ? text : text.substr(0, at);
  }
};

std::vector<AncestorIndexEntry> sortedIndex(std::vector<AncestorIndexEntry> index) {
  std::sort(index.begin(), index.end(), [](const AncestorIndexEntry& a, const AncestorIndexEntry& b) {
    return a.ahnentafelNumber < b.ahnentafelNumber;
  });
  return index;
}

// The lines of a chart file that name people, and the marriage lines.
std::vector<std::string> peopleAndMarriages(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = file.substr(start, end - start);
    if (line.find("> ") != std::string::npos || line.find("Spouse:") != std::string::npos ||
        line.find("Marr:") != std::string::npos || line.find(" is the ") != std::string::npos) {
      const std::size_t last = line.find_last_not_of(' ');
      lines.push_back(line.substr(0, last + 1));
    }
  }
  return lines;
}

std::string marriageLine(const std::string& date, const std::string& place) {
  std::string line = blanks(11) + "Marr: " + date;
  line.resize(40, ' ');
  return line + place;
}

// Three generations, every couple of one shape: the person on the line is
// recorded as the family's husband or its wife and is of one sex, the
// spouse of another; the chart runs from the top person down to the base.
TEST(CoupleOnTheLine, EveryShapeOfACoupleGivesTheLineItsOwnSpouses) {
  const char sexes[] = {'M', 'F', 'U'};
  int shapes = 0;
  for (const bool lineAsHusband : {true, false}) {
    for (const char lineSex : sexes) {
      for (const char spouseSex : sexes) {
        SCOPED_TRACE(std::string("line person ") + (lineAsHusband ? "as husband" : "as wife") + ", sex " + lineSex +
                     ", spouse's sex " + spouseSex);
        ++shapes;
        PafBuilder paf;
        const int base = paf.person('M', "Base", "Bob");
        const int parent = paf.person(lineSex, "Line", "Pat");
        const int parentSpouse = paf.person(spouseSex, "Wed", "Quin");
        const int top = paf.person(lineSex, "Top", "Gale");
        const int topSpouse = paf.person(spouseSex, "Mate", "Sam");
        const auto couple = [&](int onLine, int spouse, std::vector<int> children, PafDate date,
                                const std::string& place) {
          return lineAsHusband ? paf.family(onLine, spouse, children, date, {place, "", "", ""})
                               : paf.family(spouse, onLine, children, date, {place, "", "", ""});
        };
        couple(parent, parentSpouse, {base}, pafDate(1950, 7, 8), "Lower");
        couple(top, topSpouse, {parent}, pafDate(1920, 5, 6), "Upper");

        // The index as the builder makes it: a family's husband under the
        // even number, its wife under the odd one after it.
        const double parentNumber = lineAsHusband ? 2 : 3;
        const double topNumber = 2 * parentNumber + (lineAsHusband ? 0 : 1);
        const double parentSpouseNumber = lineAsHusband ? 3 : 2;
        const double topSpouseNumber = 2 * parentNumber + (lineAsHusband ? 1 : 0);
        const auto index = sortedIndex({{1, static_cast<float>(base)},
                                        {parentNumber, static_cast<float>(parent)},
                                        {parentSpouseNumber, static_cast<float>(parentSpouse)},
                                        {topNumber, static_cast<float>(top)},
                                        {topSpouseNumber, static_cast<float>(topSpouse)}});
        LineFixture f(paf, index);
        const std::string relation = lineSex == 'M' ? "grandfather" : lineSex == 'F' ? "grandmother" : "grandparent";
        EXPECT_EQ(peopleAndMarriages(f.chart(top, base)),
                  (std::vector<std::string>{"     1> Gale   TOP", "\r" + blanks(9) + "Spouse:  Sam   MATE",
                                            marriageLine("6 May 1920", "Upper"), "     2> Pat   LINE",
                                            blanks(9) + "Spouse:  Quin   WED", marriageLine("8 Jul 1950", "Lower"),
                                            "     3> Bob   BASE",
                                            "      Gale   TOP is the " + relation + " of Bob   BASE"}));
      }
    }
  }
  EXPECT_EQ(shapes, 18);
}

// An ancestor married twice, whose own marriage (the first) is not the one
// the line runs through: the spouse and the marriage shown are the second,
// the line's, and the walk goes on to the descendant.
TEST(CoupleOnTheLine, AnAncestorMarriedTwiceIsShownWithTheMarriageOnTheLine) {
  for (const bool throughFather : {true, false}) {
    SCOPED_TRACE(throughFather ? "through the father" : "through the mother");
    PafBuilder paf;
    const int base = paf.person('M', "Base", "Bob");
    const int father = paf.person('M', "Line", "Adam");
    const int mother = paf.person('F', "Second", "Berta");
    const int first = paf.person(throughFather ? 'F' : 'M', "First", "Anna");
    if (throughFather) {
      paf.family(father, first, {}, pafDate(1870, 1, 2), {"Firstwife Town", "", "", ""});
    } else {
      paf.family(first, mother, {}, pafDate(1870, 1, 2), {"Firstwife Town", "", "", ""});
    }
    paf.family(father, mother, {base}, pafDate(1880, 5, 5), {"Second Town", "", "", ""});
    LineFixture f(paf, {{1, static_cast<float>(base)}, {2, static_cast<float>(father)}, {3, static_cast<float>(mother)}});
    const int ancestor = throughFather ? father : mother;
    const std::string lines = throughFather ? "     1> Adam   LINE" : "     1> Berta   SECOND";
    const std::string spouse = throughFather ? "Spouse:  Berta   SECOND" : "Spouse:  Adam   LINE";
    const std::string sentence = throughFather ? "      Adam   LINE is the father of Bob   BASE"
                                               : "      Berta   SECOND is the mother of Bob   BASE";
    EXPECT_EQ(peopleAndMarriages(f.chart(ancestor, base)),
              (std::vector<std::string>{lines, "\r" + blanks(9) + spouse, marriageLine("5 May 1880", "Second Town"),
                                        "     2> Bob   BASE", sentence}));
  }
}

}  // namespace
}  // namespace kinrow::test
