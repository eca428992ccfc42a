// The trailer that ends every completed chart: the trailer line on each
// output, the printer reset and job hand-over, every file closed.
#include <gtest/gtest.h>

#include "charts/finish_chart.h"
#include "support/session_fixture.h"

namespace kinrow::test {
namespace {

const std::string Trailer = "     Created by KINROW.EXE - charts from PAF data, read-only";
const std::string Reset("\x12\x1b" "l\x00\x1b" "2", 6);

struct ChartFixture : SessionFixture {
  ChartFixture() {
    fs.addDirectory("C:/PAF");
    useDataPath("C:\\PAF\\");
  }
  // A chart run's open files: the PAF files and the chart file.
  void openChartFiles(const std::string& chartFile) {
    files.open(FileSlot::Individuals, state.fileName(PafFile::Individuals), 92, RecordAccess::ReadWriteCreate,
               Loc::AhnentafelOpenIndividuals);
    files.open(FileSlot::Index, state.indexFileName, 12, RecordAccess::ReadWriteCreate, Loc::AhnentafelOpenIndex);
    files.createText(state.dataPath + chartFile, Loc::AhnentafelCreateChartFile);
    files.text()->writeLine("chart", Loc::AhnentafelHeadingFile);
  }
};

struct FinishChart : ::testing::Test, ChartFixture {};

TEST_F(FinishChart, TrailerGoesEverywhereThenThePrinterIsResetAndReleased) {
  openChartFiles("DESCDAT.TXT");
  state.outputs = {true, true};
  state.printerUsed = "Y";
  screen.print("last line", true);

  EXPECT_EQ(finishChart(session), Step::EndMenu);

  EXPECT_EQ(TrailerLine, Trailer);
  EXPECT_EQ(fs.text("C:/PAF/DESCDAT.TXT"), "chart\r\n\r\n" + Trailer + "\r\n");
  EXPECT_EQ(capture.bytes(), "\r\n" + Trailer + "\r\n\f\r\n" + Reset);
  EXPECT_EQ(capture.jobsEnded(), 1);
  EXPECT_EQ(state.printerUsed, "");
  EXPECT_EQ(fs.openFiles(), 0);
  EXPECT_FALSE(files.isOpen(FileSlot::Individuals));
  EXPECT_EQ(files.text(), nullptr);
  EXPECT_EQ(console.screen().rowText(2).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(console.screen().rowText(3).substr(0, Trailer.size()), Trailer);
  EXPECT_EQ(console.row(), 4);
}

TEST_F(FinishChart, OnlyTheChosenOutputsGetTheTrailer) {
  struct Case {
    bool disk, printer;
    std::string printerUsed;
    std::string file;     // the chart file afterwards, or "" for none
    std::string bytes;    // the printer's bytes
    int jobs;
  };
  const Case cases[] = {
      {false, false, "", "", "", 0},
      {true, false, "", "chart\r\n\r\n" + Trailer + "\r\n", "", 0},
      // A printer left in use by an earlier chart is reset even when this
      // chart did not print.
      {false, false, "Y", "", Reset, 1},
  };
  for (const Case& c : cases) {
    ChartFixture f;
    if (c.disk) f.openChartFiles("AHNENTAF.TXT");
    f.state.outputs = {c.disk, c.printer};
    f.state.printerUsed = c.printerUsed;
    EXPECT_EQ(finishChart(f.session), Step::EndMenu);
    EXPECT_EQ(f.fs.text("C:/PAF/AHNENTAF.TXT"), c.file);
    EXPECT_EQ(f.capture.bytes(), c.bytes);
    EXPECT_EQ(f.capture.jobsEnded(), c.jobs);
    EXPECT_EQ(f.state.printerUsed, "");
    EXPECT_EQ(f.fs.openFiles(), 0);
    EXPECT_NE(f.console.dump().find(Trailer), std::string::npos);
  }
}

TEST_F(FinishChart, PrinterOffLineAtTheTrailerRetriesIntoTheReset) {
  openChartFiles("AHNENTAF.TXT");
  state.outputs = {true, true};
  state.printerUsed = "Y";
  capture.failWrite(1, IoStatus::DeviceFault);  // the trailer line
  type("r");
  EXPECT_EQ(finishChart(session), Step::EndMenu);
  EXPECT_NE(console.dump().find("\n 691\nDevice"), std::string::npos) << console.dump();
  EXPECT_NE(console.dump().find("Device I/O error.  Printer not on line or out of paper."), std::string::npos);
  EXPECT_EQ(capture.bytes(), "\r\n\f\r\n" + Reset);
  EXPECT_EQ(state.printerUsed, "");
  EXPECT_EQ(fs.openFiles(), 0);
}

}  // namespace
}  // namespace kinrow::test
