// Whole runs of the program through the MainMenu's D: both selections, the
// chart and the way back to the menus.
#include <gtest/gtest.h>

#include "charts/descendant/descendant_fixture.h"
#include "charts/finish_chart.h"
#include "support/scenario.h"

namespace kinrow::test {
namespace {

void putLine(Scenario& s, const DescentLine& line, const std::vector<AncestorIndexEntry>& index) {
  line.paf.writeTo(s.fs, DataDir);
  putIndex(s.fs, index);
}

TEST(DescendantScenario, ChartFromTheMainMenuToTheEndMenu) {
  Scenario s;
  DescentLine line(3);
  putLine(s, line, line.index);
  // Path, existing index, D, no RINs; ancestor RIN 5 (Eve2), descendant 1.
  s.type("C:\\PAF\re" "dn" "5\ry" "1\ry" "dT\r" "qk");
  s.runToEnd();
  const std::string file = s.fs.text(DataDir + "/DESCDAT.TXT");
  EXPECT_NE(file.find("      Eve2   MAT2 is the grandmother of Bob   BASE\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find(TrailerLine), std::string::npos);
  EXPECT_EQ(s.fs.openFiles(), 0);
}

TEST(DescendantScenario, ReenterAfterARunOutScanCarriesTheMarriageDate) {
  Scenario s;
  DescentLine line(3);
  std::vector<AncestorIndexEntry> index;
  for (const AncestorIndexEntry& e : line.index)
    if (e.ahnentafelNumber != 4) index.push_back(e);
  putLine(s, line, index);
  // First chart: to the printer, runs out at Eve2's missing husband; R.
  // Second chart: Adam1 (2) to his son (1) on disk; Q at the end menu.
  s.type("C:\\PAF\re" "dy" "5\ry" "1\ry" "pT\rx" "r" "dn" "2\ry" "1\ry" "dU\r" "qk");
  s.runToEnd();
  const std::string file = s.fs.text(DataDir + "/DESCDAT.TXT");
  // Adam1's entry ends with an empty line for the date read in the first
  // chart; the marriage line under his spouse is his own.
  EXPECT_NE(file.find("     1> Adam1   FAM1\r\n" + fileEventLine(8, "Born: 2 Jan 1870", "") + "\r\n\r\n\r"),
            std::string::npos)
      << file;
  EXPECT_NE(file.find(fileEventLine(8, "Marr: 6 May 1895", "Town1")), std::string::npos) << file;
  EXPECT_NE(file.find("Adam1   FAM1 is the father of Bob   BASE"), std::string::npos) << file;
  // The first chart's printer output has no trailer; the EndMenu reset
  // follows the second chart's end.
  EXPECT_NE(s.printer.bytes().find("     1> Eve2   MAT2  (5)"), std::string::npos);
}

}  // namespace
}  // namespace kinrow::test
