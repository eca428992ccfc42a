// A name holding ESC "[2J" (a damaged or hand-made data set) reaches the
// chart file and the printer as "?[2J": the printer never takes it as a
// command, while the chart's own printer codes go as they are.
#include <gtest/gtest.h>

#include "support/paf_builder.h"
#include "support/scenario.h"

namespace kinrow::test {
namespace {

const std::string Dir = "C:/PAF";

TEST(ControlBytesFromData, GoToTheChartFileAndThePrinterAsQuestionMarks) {
  PafBuilder b;
  const int eve = b.person('F', "Smith", "Eve\x1b[2J");
  const int john = b.person('M', "Smith", "John");
  b.family(john, 0, {eve});
  Scenario s;
  b.writeTo(s.fs, Dir);
  // The index, the Ahnentafel chart to both, the end.
  s.type("C:\\PAF\r\r2\rANBQK");
  s.runToEnd();
  const std::string file = s.fs.text(Dir + "/AHNENTAF.TXT");
  EXPECT_NE(file.find("SMITH, Eve?[2J"), std::string::npos) << file;
  EXPECT_EQ(file.find('\x1b'), std::string::npos);
  const std::string printed = s.printer.bytes();
  EXPECT_NE(printed.find("SMITH, Eve?[2J"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(printed.find("\x0f\x1b" "l\x0a"), std::string::npos) << "the chart's own set-up goes as it is";
}

}  // namespace
}  // namespace kinrow::test
