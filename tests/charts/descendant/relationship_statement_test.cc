// The closing sentence of the descendant chart.
#include "charts/descendant/relationship_statement.h"

#include <gtest/gtest.h>

#include "support/session_fixture.h"

namespace kinrow::test {
namespace {

TEST(RelationshipStatement, WordsByGenerationAndSex) {
  struct Case {
    int generation;
    char sex;
    std::string words;
  };
  const Case cases[] = {
      {2, 'M', "father of "},
      {2, 'F', "mother of "},
      {3, 'M', "grandfather of "},
      {3, 'F', "grandmother of "},
      {4, 'M', "greatgrandfather of "},
      {4, 'F', "greatgrandmother of "},
      {5, 'M', " 2 ggrandfather of "},
      {6, 'F', " 3 ggrandmother of "},
      {12, 'M', " 9 ggrandfather of "},
      {13, 'F', " 10 ggrandmother of "},
      // Neither "M" nor "F".
      {2, 'U', "parent of "},
      {3, ' ', "grandparent of "},
      {4, 0, "greatgrandparent of "},
      {7, 'm', " 4 ggrandparent of "},
      // Only damaged index numbers give a chart of one generation.
      {1, 'M', "ancestor of "},
  };
  for (const Case& c : cases) EXPECT_EQ(relationWords(c.generation, c.sex), c.words) << c.generation << c.sex;
}

TEST(RelationshipStatement, ScreenFileAndPrinterLines) {
  for (bool disk : {false, true}) {
    SessionFixture f;
    f.fs.addDirectory("C:/PAF");
    f.state.outputs.disk = disk;
    f.state.outputs.printer = disk;
    if (disk) f.files.createText("C:\\PAF\\DESCDAT.TXT", Loc::DescendantCreateChartFile);
    DescendantChartText chart;
    chart.ancestorName = "John   SMITH";
    chart.ancestorSex = 'M';
    chart.descendantName = "Ann   JONES";
    chart.printerLines = 60;
    f.screen.print("last entry", true);
    writeRelationshipStatement(f.session, chart, 5);

    const std::string sentence = "John   SMITH is the  2 ggrandfather of Ann   JONES";
    EXPECT_EQ(f.console.screen().rowText(2), std::string(80, ' '));
    EXPECT_EQ(f.console.screen().rowText(3).substr(0, 5 + sentence.size()), "     " + sentence);
    EXPECT_EQ(f.console.screen().cell(3, 6).foreground, NormalColour);
    // The chart file as the chart's end leaves it.
    f.files.close(FileSlot::ChartText, Loc::DescendantEndCloseChartText);
    EXPECT_EQ(f.fs.text("C:/PAF/DESCDAT.TXT"), disk ? "\r\n      " + sentence + "\r\n" : "");
    // No page break before it, and it is not counted.
    EXPECT_EQ(f.capture.bytes(), disk ? "\r\n      " + sentence + "\r\n" : "");
    EXPECT_EQ(chart.printerLines, 60);
  }
}

}  // namespace
}  // namespace kinrow::test
