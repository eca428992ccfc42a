// The descendant chart run once both ends are chosen: the line check and its
// message, the output prompt, the title, the printer set-up, the walk over
// the index and both ends of the run.
#include "charts/descendant/descendant_chart.h"

#include <gtest/gtest.h>

#include "charts/descendant/descendant_fixture.h"
#include "charts/finish_chart.h"

namespace kinrow::test {
namespace {

struct ChartFixture : SessionFixture {
  ChartFixture(const PafBuilder& paf, const std::vector<AncestorIndexEntry>& index) {
    paf.writeTo(fs, DataDir);
    putIndex(fs, index);
    useDataPath(DataPath);
  }
  explicit ChartFixture(const DescentLine& line) : ChartFixture(line.paf, line.index) {}

  Step run(double ancestorRin, double descendantRin) {
    return runDescendantChartBetween(session, ancestorRin, descendantRin);
  }
  std::string chartFile() const { return fs.text(DataDir + "/DESCDAT.TXT"); }
  std::string row(int r) const { return console.screen().rowText(r); }
  int findRow(std::string_view needle) const {
    for (int r = 1; r <= 25; ++r)
      if (row(r).find(needle) != std::string::npos) return r;
    return 0;
  }
  int colourAt(int r, int c) const { return console.screen().cell(r, c).foreground; }
};

// What the chart itself wrote, before the trailer of the chart's end.
std::string beforeTrailer(const std::string& text) {
  const std::size_t at = text.find(TrailerLine);
  return at == std::string::npos ? text : text.substr(0, at);
}

// The name lines of a chart file, in order.
std::vector<std::string> nameLines(const std::string& file) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = file.substr(start, end - start);
    if (line.find("> ") != std::string::npos || line.find("Spouse:") != std::string::npos) names.push_back(line);
  }
  return names;
}

TEST(DescendantChart, TwoGenerationsFromFatherOrMother) {
  const std::string title = blanks(43) + "Line";
  const std::string father = "     1> Adam1   FAM1";
  const std::string mother = "     1> Eve1   MAT1";
  const std::string adamBorn = fileEventLine(8, "Born: 2 Jan 1870", "");
  const std::string eveBorn = fileEventLine(8, "Born: 4 Mar 1872", "");
  const std::string married = fileEventLine(8, "Marr: 6 May 1895", "Town1");
  const std::string base = "     2> Bob   BASE";
  struct Case {
    int ancestor;
    std::vector<std::string> entries;
    std::string sentence;
  };
  const Case cases[] = {
      {2,
       {father, adamBorn, "\r" + blanks(9) + "Spouse:  Eve1   MAT1", eveBorn, married, "", base, ""},
       "Adam1   FAM1 is the father of Bob   BASE"},
      {3,
       {mother, eveBorn, "\r" + blanks(9) + "Spouse:  Adam1   FAM1", adamBorn, married, "", base, ""},
       "Eve1   MAT1 is the mother of Bob   BASE"},
  };
  for (const Case& c : cases) {
    DescentLine line(2);
    ChartFixture f(line);
    f.type("bLine\rx");
    EXPECT_EQ(f.run(c.ancestor, line.line[0]), Step::EndMenu);
    EXPECT_EQ(f.console.keysLeft(), 0u);

    std::vector<std::string> file = {title, " "};
    file.insert(file.end(), c.entries.begin(), c.entries.end());
    file.insert(file.end(), {"", "      " + c.sentence, ""});
    EXPECT_EQ(beforeTrailer(f.chartFile()), crlfLines(file));

    std::vector<std::string> printed = {"", "", title, ""};
    printed.insert(printed.end(), c.entries.begin(), c.entries.end());
    printed.insert(printed.end(), {"", "      " + c.sentence, ""});
    EXPECT_EQ(beforeTrailer(f.capture.bytes()), "\x1bM" + crlfLines(printed));
    EXPECT_EQ(f.fs.openFiles(), 0);

    // The screen: the entries after a cleared screen, the sentence at column 6.
    EXPECT_EQ(f.row(2).substr(0, 5), " 1 > ");
    const int sentenceRow = f.findRow(c.sentence);
    ASSERT_GT(sentenceRow, 0) << f.screenText();
    EXPECT_EQ(f.row(sentenceRow).substr(0, 5 + c.sentence.size()), blanks(5) + c.sentence);
    EXPECT_EQ(f.row(sentenceRow - 1), blanks(80));
  }
}

TEST(DescendantChart, PromptsAndPrinterSetUp) {
  DescentLine line(2);
  ChartFixture f(line);
  f.console.keepSnapshots(true);
  f.type("xBLine\rk");  // x is no answer
  f.run(2, 1);
  ASSERT_GE(f.console.snapshots().size(), 3u);
  // At the printer question: the standby banner over row 10, the output
  // prompt, the announced file name, the title.
  ScreenModel screen;
  const std::string shown = f.console.snapshots().back();
  EXPECT_NE(shown.find(blanks(15) + "         ***  STANDBY  ***"), std::string::npos) << shown;
  EXPECT_NE(shown.find("      Send output to <D>isk file, <P>rinter, <Both, or <N>either ?"), std::string::npos) << shown;
  EXPECT_NE(shown.find(blanks(14) + "Disk File will be C:\\PAF\\DESCDAT.TXT"), std::string::npos) << shown;
  EXPECT_NE(shown.find(blanks(14) + "Enter Title of Chart : Line"), std::string::npos) << shown;
  EXPECT_NE(shown.find(blanks(14) + "Press any key when printer is ready"), std::string::npos) << shown;
  EXPECT_EQ(f.state.printerUsed, "");  // cleared by the trailer
  EXPECT_EQ(f.printer.width(), 93);
  EXPECT_TRUE(f.fs.hasFile(DataDir + "/DESCDAT.TXT"));
}

TEST(DescendantChart, FiveAndThirteenGenerations) {
  struct Case {
    int levels;
    std::string sentence;
  };
  const Case cases[] = {
      {5, "Eve4   MAT4 is the  2 ggrandmother of Bob   BASE"},
      {13, "Eve12   MAT12 is the  10 ggrandmother of Bob   BASE"},
  };
  for (const Case& c : cases) {
    DescentLine line(c.levels);
    ChartFixture f(line);
    f.state.printRinNumbers = "YES";
    f.type("dT\r");
    EXPECT_EQ(f.run(line.line.back(), line.line[0]), Step::EndMenu);
    const std::string file = beforeTrailer(f.chartFile());
    EXPECT_NE(file.find("\r\n\r\n      " + c.sentence + "\r\n"), std::string::npos) << file;

    // Each generation: the person on the line, then the spouse, down to
    // the base individual.
    std::vector<std::string> expected;
    for (int g = 1; g <= c.levels; ++g) {
      const int k = c.levels - g;
      const std::size_t indent = g >= 10 ? 9 : 8;
      const auto& paf = line.paf;
      auto name = [&paf](int rin) {
        const PersonSpec& p = const_cast<PafBuilder&>(paf).spec(rin);
        std::string surname = p.surname;
        for (char& ch : surname) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return p.given1 + "   " + surname + "  (" + std::to_string(rin) + ")";
      };
      expected.push_back(blanks(5) + std::to_string(g) + "> " + name(line.line[k]));
      if (k > 0) expected.push_back((g == 1 ? "\r" : "") + blanks(indent + 1) + "Spouse:  " + name(line.spouse[k]));
    }
    EXPECT_EQ(nameLines(file), expected);
    if (c.levels == 13) {
      // Events move one column from generation 10 on.
      EXPECT_NE(file.find("     9> Eve4   MAT4  (9)\r\n" + blanks(11) + "Born: 4 Mar 1782"), std::string::npos);
      EXPECT_NE(file.find("     10> Adam3   FAM3  (6)\r\n" + blanks(12) + "Born: 2 Jan 1810"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kinrow::test
