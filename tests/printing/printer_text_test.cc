/*
 * Checks that looksLikePrinterText accepts a chart with printer codes, an empty string and high
 * codes, but refuses noise, zero bytes and bare line ends.
 */
#include "printing/printer_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>


namespace kinrow::printing {
namespace {

TEST(PrinterText, ChartStreamsAreTextRandomAndEmptyBytesAreNot) {
  std::string chart = "\x1bP\x0f\x0f\x1bl\x0a\x1b" "0\x1bQ\x92";
  for (int i = 0; i < 200; ++i) chart += "  " + std::to_string(i) + "  SMITH, Eve\r\n";
  // The explicit length 7 keeps the zero byte, where a plain literal would end after four.
  chart += std::string("\f\x12\x1bl\x00\x1b" "2", 7);
  EXPECT_TRUE(looksLikePrinterText(chart));
  EXPECT_TRUE(looksLikePrinterText(""));
  EXPECT_TRUE(looksLikePrinterText("\x80\xb0 accented \x82\r\n"));

  // The fixed seed makes the noise the same on every run.
  std::mt19937 random(7);
  std::string noise(PrinterTextSample, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  EXPECT_FALSE(looksLikePrinterText(noise));
  EXPECT_FALSE(looksLikePrinterText(std::string(4096, '\0')));
  EXPECT_FALSE(looksLikePrinterText("\r\n\f\r\n"));  // nothing printable
}

}  // namespace
}  // namespace kinrow::printing
