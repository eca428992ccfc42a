#include "printing/escp_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kinrow::printing {
namespace {

using namespace std::string_literals;

struct Pages : PageSink {
  void page(const Page& p) override { pages.push_back(p); }
  std::vector<Page> pages;
};

// A page as "top/height: x/pitch'codes' ..." per line, one line per row.
std::string describe(const Page& page) {
  std::string out;
  for (const PrintLine& line : page.lines) {
    out += std::to_string(line.top) + "/" + std::to_string(line.height) + ":";
    for (const TextRun& run : line.runs) {
      out += " " + std::to_string(run.x) + "/" + std::to_string(run.pitch) + "'" + run.codes + "'";
    }
    out += "\n";
  }
  return out;
}

std::vector<Page> render(const std::string& stream, int pageLength = 11 * UnitsPerInch) {
  Pages sink;
  EscpRenderer renderer(sink, RenderOptions{pageLength});
  renderer.feed(stream);
  renderer.finish();
  return sink.pages;
}

std::string renderOne(const std::string& stream) {
  const auto pages = render(stream);
  if (pages.size() != 1) return "pages: " + std::to_string(pages.size());
  return describe(pages[0]);
}

TEST(EscpRenderer, PitchesAndLineSpacing) {
  struct Case {
    const char* what;
    std::string stream;
    std::string page;
  } cases[] = {
      {"pica, 1/6 inch lines", "ab\r\ncd\r\n", "0/60: 0/36'ab'\n60/60: 0/36'cd'\n"},
      {"elite", "\x1bMab\r\n", "0/60: 0/30'ab'\n"},
      {"condensed pica, 17.14 cpi", "\x0f" "ab\r\n", "0/60: 0/21'ab'\n"},
      {"condensed elite, 20 cpi", "\x1bM\x0f" "ab", "0/60: 0/18'ab'\n"},
      {"DC2 ends condensed", "\x0f" "a\x12" "b", "0/60: 0/21'a' 21/36'b'\n"},
      {"ESC P back to pica", "\x1bMa\x1bPb", "0/60: 0/30'a' 30/36'b'\n"},
      {"15 cpi", "\x1bgab", "0/60: 0/24'ab'\n"},
      {"1/8 inch lines", "\x1b" "0a\r\nb\r\n\x1b" "2c\r\nd", "0/45: 0/36'a'\n45/45: 0/36'b'\n90/60: 0/36'c'\n150/60: 0/36'd'\n"},
      {"n/180 inch lines", "\x1b" "3\x14" "a\na", "0/40: 0/36'a'\n40/40: 0/36'a'\n"},
      {"a CR overprints the line", "abc\rX", "0/60: 0/36'abc' 0/36'X'\n"},
      {"LF alone returns the carriage too", "ab\ncd", "0/60: 0/36'ab'\n60/60: 0/36'cd'\n"},
      {"backspace and tab", "ab\bX\tY", "0/60: 0/36'ab' 36/36'X' 288/36'Y'\n"},
      {"ESC @ initialises", "\x1bM\x0f\x1b" "0\x1bl\x05\x1b@a\r\nb", "0/60: 0/36'a'\n60/60: 0/36'b'\n"},
      {"codes 128-255 print, controls do not", "\x82\x07\x01\x7f\xdb", "0/60: 0/36'\x82\xdb'\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(renderOne(c.stream), c.page) << c.what;
}

TEST(EscpRenderer, MarginsAreColumnsOfThePitchInForce) {
  // The Ahnentafel set-up: condensed, left margin 10, 1/8 inch, right
  // margin 146; a 132-character line fits between the margins.
  const std::string setUp = "\x1bP\x0f\x0f\x1bl\x0a\x1b" "0\x1bQ\x92";
  EXPECT_EQ(renderOne(setUp + std::string(132, 'x') + "\r\ny"),
            "0/45: 210/21'" + std::string(132, 'x') + "'\n45/45: 210/21'y'\n");

  // Text past the right margin goes on at the left margin of the next line.
  EXPECT_EQ(renderOne("\x1bl\x02\x1bQ\x06" "abcdefghij"), "0/60: 72/36'abcd'\n60/60: 72/36'efgh'\n120/60: 72/36'ij'\n");
  // Pica columns are wider than elite ones: the same n gives another place.
  EXPECT_EQ(renderOne("\x1bl\x02" "a\r\n\x1bM\x1bl\x02" "b"), "0/60: 72/36'a'\n60/60: 60/30'b'\n");
  // Margins that leave no column between them are refused.
  EXPECT_EQ(renderOne("\x1bQ\x03\x1bl\x03" "abcd"), "0/60: 0/36'abc'\n60/60: 0/36'd'\n");
  // Without margins set, the line ends after 80 pica columns.
  EXPECT_EQ(renderOne(std::string(81, 'z')), "0/60: 0/36'" + std::string(80, 'z') + "'\n60/60: 0/36'z'\n");
}

TEST(EscpRenderer, FormFeedsAndPagesThatRunOn) {
  // FF ejects the page, blank or not; the CR LF after the last FF moves
  // paper but prints nothing, so no page follows.
  auto pages = render("one\r\n\f\ftwo\r\n\f\r\n");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(describe(pages[0]), "0/60: 0/36'one'\n");
  EXPECT_EQ(describe(pages[1]), "");
  EXPECT_EQ(describe(pages[2]), "0/60: 0/36'two'\n");

  // Printing resumes at the top of the page, at the left margin.
  pages = render("\x1bl\x01" "ab\fc");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(describe(pages[1]), "0/60: 36/36'c'\n");

  // A one-inch page holds six lines of 1/6 inch; the seventh runs on.
  std::string lines;
  for (char c = 'a'; c <= 'h'; ++c) lines += std::string(1, c) + "\r\n";
  pages = render(lines, UnitsPerInch);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].lines.size(), 6u);
  EXPECT_EQ(describe(pages[1]), "0/60: 0/36'g'\n60/60: 0/36'h'\n");

  // Line spacing that grows after the last line feed: the line it would
  // print reaches past the one-inch page, so it goes on the next.
  pages = render("a\r\nb\r\nc\r\nd\r\n\x1b" "A\x1e" "e", UnitsPerInch);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].lines.size(), 4u);
  EXPECT_EQ(describe(pages[1]), "0/180: 0/36'e'\n");

  // Blanks alone are no printing: a last page of blanks is not ejected.
  EXPECT_EQ(render("x\f   \r\n").size(), 1u);
}

TEST(EscpRenderer, UnknownCodesAreSkippedWithTheirParameters) {
  struct Case {
    const char* what;
    std::string stream;
    std::string page;
  } cases[] = {
      {"one-byte commands", "\x1b" "Ea\x1b" "F\x1bzb", "0/60: 0/36'ab'\n"},
      {"commands with a parameter", "\x1bxA\x1bW\x01" "a\x1b-1b", "0/60: 0/36'ab'\n"},
      {"bit image data", "a\x1b*\x00\x03\x00" "XYZb"s, "0/60: 0/36'ab'\n"},
      {"24-pin image data", "a\x1b*\x21\x02\x00" "123456b"s, "0/60: 0/36'ab'\n"},
      {"tab stops up to NUL", "a\x1b" "D\x08\x10\x00" "b"s, "0/60: 0/36'ab'\n"},
      {"extended commands", "a\x1b(U\x01\x00\x0a" "b"s, "0/60: 0/36'ab'\n"},
      {"page length in inches", "a\x1b" "C\x00\x0b" "b"s, "0/60: 0/36'ab'\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(renderOne(c.stream), c.page) << c.what;
}

TEST(EscpRenderer, StreamsCutOrFedInPiecesGiveTheSamePages) {
  // A stream that ends inside an escape sequence keeps what was printed.
  for (const std::string cut : {"ab\x1b", "ab\x1bl", "ab\x1b*\x01\x05", "ab\x1b" "D\x01"}) {
    EXPECT_EQ(renderOne(cut), "0/60: 0/36'ab'\n") << cut;
  }
  const std::string stream = "\x1bM\x0f\x1bl\x05\x1b" "0Title\r\n\x1b*\x00\x02\x00zzline\r\n\f" "end\x12\x1b" "2"s;
  std::string whole;
  for (const Page& p : render(stream)) whole += describe(p) + "--\n";
  Pages sink;
  EscpRenderer pieces(sink, RenderOptions{});
  for (char c : stream) pieces.feed(std::string_view(&c, 1));
  pieces.finish();
  std::string fed;
  for (const Page& p : sink.pages) fed += describe(p) + "--\n";
  EXPECT_EQ(fed, whole);
  EXPECT_EQ(sink.pages.size(), 2u);
}

TEST(EscpRenderer, OverprintingWithoutEndIsBounded) {
  std::string stream;
  for (int i = 0; i < EscpRenderer::MaxCellsPerPage + 1000; ++i) stream += "x\r";
  const auto pages = render(stream);
  ASSERT_EQ(pages.size(), 1u);
  std::size_t cells = 0;
  for (const PrintLine& line : pages[0].lines) {
    for (const TextRun& run : line.runs) cells += run.codes.size();
  }
  EXPECT_EQ(cells, static_cast<std::size_t>(EscpRenderer::MaxCellsPerPage));
}

}  // namespace
}  // namespace kinrow::printing
