#include "io/printer_port.h"

#include <gtest/gtest.h>

#include "support/capture_printer.h"

#include <vector>

namespace kinrow::test {
namespace {

struct NoFailures : FailureHandler {
  void handle(const Failure&) override { ADD_FAILURE() << "unexpected failure"; }
};

TEST(PrinterPort, LinesLongerThanTheWidthContinueOnTheNextLine) {
  struct Case {
    int width;
    std::string text;
    std::string printed;
  } cases[] = {
      {5, "abcde", "abcde\r\n"},
      {5, "abcdef", "abcde\r\nf\r\n"},
      {5, "abcdefghijk", "abcde\r\nfghij\r\nk\r\n"},
      {5, "", "\r\n"},
      {5, "\rabcdef", "\rabcde\r\nf\r\n"},     // a CR starts the count again
      {5, "ab\x0c" "cdef", "ab\x0c" "cde\r\nf\r\n"},  // control codes take no column
      {0, std::string(200, 'x'), std::string(200, 'x') + "\r\n"},
  };
  for (const Case& c : cases) {
    CapturePrinter capture;
    NoFailures handler;
    PrinterPort port(capture, handler);
    port.setWidth(c.width);
    port.line(c.text, Loc::TrailerPrinter);
    EXPECT_EQ(capture.bytes(), c.printed) << "width " << c.width << " text " << c.text;
  }
}

TEST(PrinterPort, ControlBytesGoUnchangedAndTakeNoColumns) {
  CapturePrinter capture;
  NoFailures handler;
  PrinterPort port(capture, handler);
  port.setWidth(3);
  port.control("\x1b" "Q\x92", Loc::AhnentafelPrinterSetup);
  port.line("abc", Loc::AhnentafelHeadingPrinter);
  EXPECT_EQ(capture.bytes(), "\x1b" "Q\x92" "abc\r\n");
  EXPECT_EQ(capture.writes(), 2);
}

TEST(PrinterPort, StartsWithTheDefaultWidth) {
  CapturePrinter capture;
  NoFailures handler;
  PrinterPort port(capture, handler);
  port.line(std::string(81, 'x'), Loc::TrailerPrinter);
  EXPECT_EQ(capture.bytes(), std::string(80, 'x') + "\r\nx\r\n");
}

}  // namespace
}  // namespace kinrow::test

namespace kinrow::test {
namespace {

struct Retries : FailureHandler {
  void handle(const Failure& failure) override { failures.push_back(failure); }
  std::vector<Failure> failures;
};

TEST(PrinterPort, AJobStartsOnlyOnceTheDestinationCanBeReached) {
  CapturePrinter capture;
  Retries handler;
  PrinterPort port(capture, handler);
  capture.setProbeFault([](int n) { return n == 0 || n == 1 || n == 3 ? IoStatus::DeviceFault : IoStatus::Ok; });
  capture.setFailureReason("the printer command lpr was not found");
  port.control("\x1b" "M", Loc::DescendantPrinterSetup);
  // Two Retries at the set-up, then the bytes go out, not lost.
  ASSERT_EQ(handler.failures.size(), 2u);
  EXPECT_EQ(handler.failures[0].location, Loc::DescendantPrinterSetup);
  EXPECT_EQ(handler.failures[1].reason, "the printer command lpr was not found");
  EXPECT_EQ(capture.bytes(), "\x1b" "M");
  // Within the job nothing is asked again.
  port.line("a", Loc::DescendantEntryPrinter);
  EXPECT_EQ(capture.probes(), 3);

  // A write that fails ends the job: its line is lost, and the next line
  // asks again before it goes out.
  capture.failWrite(2, IoStatus::DeviceFault);
  port.line("lost", Loc::DescendantEntryPrinter);
  port.line("b", Loc::DescendantEventPrinter);
  EXPECT_EQ(capture.probes(), 5);
  ASSERT_EQ(handler.failures.size(), 4u);
  EXPECT_EQ(handler.failures[3].location, Loc::DescendantEventPrinter);
  EXPECT_EQ(capture.bytes(), "\x1b" "Ma\r\nb\r\n");

  // After the end of a job the next one is asked for again.
  port.endJob(Loc::TrailerPrinterJob);
  port.control("\x1b" "P", Loc::EndMenuPrinterReset);
  EXPECT_EQ(capture.probes(), 6);
}

// A refused job is sent again whole after each Retry, once the destination
// can be reached again; a job that is taken is not kept for the next one.
TEST(PrinterPort, ARefusedJobIsSentAgainWholeAfterEachRetry) {
  CapturePrinter capture;
  Retries handler;
  PrinterPort port(capture, handler);
  capture.setJobFault([](int n) { return n == 0 ? IoStatus::DeviceFault : IoStatus::Ok; });
  // Off line once when it is asked again after the refusal.
  capture.setProbeFault([](int n) { return n == 1 ? IoStatus::DeviceFault : IoStatus::Ok; });
  port.control("\x1b" "M", Loc::DescendantPrinterSetup);
  port.line("one", Loc::DescendantEntryPrinter);
  port.endJob(Loc::TrailerPrinterJob);
  ASSERT_EQ(handler.failures.size(), 2u);
  EXPECT_EQ(handler.failures[0].location, Loc::TrailerPrinterJob);
  EXPECT_EQ(handler.failures[1].location, Loc::TrailerPrinterJob);
  EXPECT_EQ(capture.probes(), 3);
  EXPECT_EQ(capture.jobsEnded(), 2);
  EXPECT_EQ(capture.bytes(), "\x1b" "Mone\r\n" "\x1b" "Mone\r\n");

  // The next job holds only its own bytes.
  capture.setJobFault([](int n) { return n == 2 ? IoStatus::DeviceFault : IoStatus::Ok; });
  port.line("two", Loc::EndMenuPrinterReset);
  port.endJob(Loc::EndMenuPrinterJob);
  EXPECT_EQ(capture.bytes(), "\x1b" "Mone\r\n" "\x1b" "Mone\r\n" "two\r\n" "two\r\n");
  EXPECT_EQ(capture.jobsEnded(), 4);
}

}  // namespace
}  // namespace kinrow::test
