// Error recovery on the virtual console: where the run failed, the message
// for its kind, and Abort/Retry.
#include "flow/error_recovery.h"

#include <gtest/gtest.h>

#include "support/session_fixture.h"

namespace kinrow::test {
namespace {

// The fault hits write 0 only, so the second line goes through. Retry does not send the refused
// line again: the capture ends up holding "accepted" and its line end alone.
TEST(ErrorRecovery, RetryAfterAnOffLinePrinterGoesOnWithoutTheRefusedLine) {
  SessionFixture f;
  f.capture.failWrite(0, IoStatus::DeviceFault);
  // The keys must be queued before the write, because the prompt takes them inside the first
  // line() call.
  f.type("xR");  // x is ignored
  f.printer.line("refused", Loc::TrailerPrinter);
  f.printer.line("accepted", Loc::TrailerPrinter);
  EXPECT_EQ(f.capture.bytes(), "accepted\r\n");
  EXPECT_EQ(f.console.screen().rowText(1).substr(0, 5), " 691 ");
  EXPECT_EQ(f.console.screen().rowText(2).substr(0, 55), "Device I/O error.  Printer not on line or out of paper.");
  EXPECT_EQ(f.console.screen().rowText(3).substr(0, 1), " ");
  EXPECT_EQ(f.console.screen().rowText(4).substr(0, 26), "Enter <A>bort, or <R>etry ");
  // Columns count from 1: in "Enter <A>bort, or <R>etry " the A stands at 8 and the R at 20, while
  // the ">" at 9 keeps the normal colour.
  EXPECT_EQ(f.console.screen().cell(4, 8).foreground, HighlightColour);
  EXPECT_EQ(f.console.screen().cell(4, 20).foreground, HighlightColour);
  EXPECT_EQ(f.console.screen().cell(4, 9).foreground, NormalColour);
  EXPECT_EQ(f.console.keysLeft(), 0u);
}

// Both kinds of failure must leave line() by the same exception and exit status, whatever message
// was shown.
TEST(ErrorRecovery, AbortEndsTheRun) {
  for (IoStatus status : {IoStatus::DeviceFault, IoStatus::Other}) {
    SessionFixture f;
    f.capture.failWrite(0, status);
    f.type("a");
    try {
      f.printer.line("x", Loc::TrailerPrinter);
      FAIL() << "Abort must not return";
    } catch (const QuitProgram& quit) {
      EXPECT_EQ(quit.exitStatus, ExitAborted);
    }
  }
}

TEST(ErrorRecovery, RetryAfterAnyOtherFailureIsAFailureOfItsOwnUntilAbort) {
  SessionFixture f;
  f.fs.addDirectory("C:/PAF");
  // The fault matches text writes by kind, not by count, so creating the file succeeds before any
  // key is queued and the first writeLine fails.
  f.fs.setFault([](const Operation& op) { return op.kind == OpKind::WriteText ? IoStatus::Other : IoStatus::Ok; });
  TextChannel& file = f.files.createText("C:\\PAF\\AHNENTAF.TXT", Loc::AhnentafelCreateChartFile);
  f.type("rRA");
  EXPECT_THROW(file.writeLine("line", Loc::AhnentafelEntryFile), QuitProgram);
  const std::string screen = f.screenText();
  EXPECT_EQ(f.console.screen().rowText(1).substr(0, 5), " 620 ") << screen;
  EXPECT_EQ(f.console.screen().rowText(2).substr(0, 48), "Unknown Error Encountered.  Program Terminating.");
  EXPECT_EQ(f.console.screen().rowText(4).substr(0, 26), "Enter <A>bort, or <R>etry ");
  // Each retry: the retry step's own number, the same message, the prompt.
  for (int retry = 0; retry < 2; ++retry) {
    // A failure takes four rows: location, message, a blank one and the prompt. The first fills
    // rows 1 to 4, so the two retries start at 5 and 9.
    const int base = 5 + retry * 4;
    EXPECT_EQ(f.console.screen().rowText(base).substr(0, 5), " 199 ") << screen;
    EXPECT_EQ(f.console.screen().rowText(base + 1).substr(0, 48), "Unknown Error Encountered.  Program Terminating.");
    EXPECT_EQ(f.console.screen().rowText(base + 3).substr(0, 26), "Enter <A>bort, or <R>etry ");
  }
  EXPECT_EQ(f.console.keysLeft(), 0u);
}

// The file on disk holds two 92-byte records of 'x', yet after the failed open the channel gives
// zeros and length 0, and no file counts as open.
TEST(ErrorRecovery, RetriedOpenLeavesAFileThatReadsAsEmpty) {
  SessionFixture f;
  f.fs.putFile("C:/PAF/INDIV2.DAT", std::string(184, 'x'));
  f.fs.failOperation(0, IoStatus::DeviceFault);
  f.type("r");
  RecordChannel& file =
      f.files.open(FileSlot::Individuals, "C:\\PAF\\indiv2.dat", 92, RecordAccess::ReadOnly, Loc::PafOpenIndividuals);
  std::array<std::uint8_t, 92> bytes{};
  // Filled with ones so that a zero afterwards proves read() wrote to the buffer.
  bytes.fill(1);
  file.read(1, bytes, Loc::LoadIndividualRecord);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(file.lengthBytes(Loc::LoadIndividualRecord), 0u);
  EXPECT_EQ(f.fs.openFiles(), 0);
}

// The file holds two whole 28-byte records, so it is the number -1 that is refused, not a lack of
// data. The refusal goes through the usual prompt, where A ends the run.
TEST(ErrorRecovery, NegativeRecordNumberIsRefused) {
  SessionFixture f;
  f.fs.putFile("C:/PAF/MARR2.DAT", std::string(56, '\0'));
  RecordChannel& file =
      f.files.open(FileSlot::Marriages, "C:\\PAF\\marr2.dat", 28, RecordAccess::ReadOnly, Loc::PafOpenMarriages);
  f.type("a");
  std::array<std::uint8_t, 28> bytes{};
  EXPECT_THROW(file.read(-1, bytes, Loc::IndexReadMarriage), QuitProgram);
  EXPECT_NE(f.screenText().find(" 323\n"), std::string::npos);
  EXPECT_NE(f.screenText().find("Unknown Error Encountered.  Program Terminating."), std::string::npos);
}

}  // namespace
}  // namespace kinrow::test
