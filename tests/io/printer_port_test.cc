#include "io/printer_port.h"

#include <gtest/gtest.h>

#include "support/capture_printer.h"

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
