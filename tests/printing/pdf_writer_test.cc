#include "printing/pdf_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "printing/page_model.h"
#include "platform/temp_directory.h"
#include "support/chart_stream.h"

namespace kinrow::printing {
namespace {

using test::TempDirectory;
using namespace std::string_literals;

// What `command` writes on standard output, and its exit status.
std::string runCommand(const std::string& command, int* status = nullptr) {
  std::string out;
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return "cannot run " + command;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int ended = ::pclose(pipe);
  if (status != nullptr) *status = ended;
  return out;
}

struct Written {
  PdfResult result;
  std::string path;
  std::string bytes;
};

Written writeTo(const TempDirectory& dir, const std::string& stream, const std::string& paper = "a4") {
  Written w;
  w.path = dir.at("out.pdf");
  w.result = writePdf(stream, *paperSizeNamed(paper), [&w](std::string_view bytes) {
    w.bytes.append(bytes);
    return true;
  });
  std::ofstream(w.path, std::ios::binary) << w.bytes;
  return w;
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + separator.size();
  }
}

std::string rightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string pdfinfoField(const std::string& path, const std::string& field) {
  for (const std::string& line : split(runCommand("pdfinfo '" + path + "'"), "\n")) {
    if (line.rfind(field + ":", 0) == 0) {
      std::string value = line.substr(field.size() + 1);
      value.erase(0, value.find_first_not_of(' '));
      return value;
    }
  }
  return "no " + field;
}

// The printed lines of each page of an Ahnentafel printer stream: the
// stream cut at its form feeds, the printer codes the chart sends taken out,
// the lines as the printer port broke them.
std::vector<std::vector<std::string>> streamPages(std::string stream) {
  for (const std::string& code : {"\x1bP"s, "\x1bM"s, "\x1bl\x0a"s, "\x1bQ\x92"s, "\x1b" "0"s, "\x1b" "2"s, "\x1bl\0"s, "\x0f"s, "\x12"s}) {
    for (std::size_t at; (at = stream.find(code)) != std::string::npos;) stream.erase(at, code.size());
  }
  std::vector<std::vector<std::string>> pages;
  for (const std::string& page : split(stream, "\f")) {
    std::vector<std::string> lines;
    for (std::string line : split(page, "\r\n")) {
      // A carriage return inside a line starts it again at the margin.
      if (const std::size_t cr = line.rfind('\r'); cr != std::string::npos) line.erase(0, cr + 1);
      if (!rightTrimmed(line).empty()) lines.push_back(rightTrimmed(line));
    }
    pages.push_back(lines);
  }
  if (pages.back().empty()) pages.pop_back();  // nothing printed after the last form feed
  return pages;
}

// The PDF of a chart's printer stream: as many pages as the stream ejects,
// on A4, a sound file with the font embedded as a subset, and on each page
// every line of the stream's page in its column (pdftotext reading one
// character cell, of `pitch` units as drawn, as one column).
void expectChartKeptWhole(const std::string& stream, int pitch) {
  TempDirectory dir;
  const Written w = writeTo(dir, stream);
  ASSERT_TRUE(w.result.ok) << w.result.problem;
  const auto expected = streamPages(stream);
  ASSERT_GE(expected.size(), 3u);
  EXPECT_EQ(w.result.pages, static_cast<int>(expected.size()));

  EXPECT_EQ(pdfinfoField(w.path, "Pages"), std::to_string(expected.size()));
  EXPECT_EQ(pdfinfoField(w.path, "Page size"), "595.276 x 841.89 pts (A4)");
  int status = -1;
  const std::string check = runCommand("qpdf --check '" + w.path + "'", &status);
  EXPECT_EQ(status, 0) << check;
  const std::string fonts = runCommand("pdffonts '" + w.path + "'");
  EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("yes yes"), std::string::npos) << "embedded and subset:\n" << fonts;

  const double cell = pitch * 72.0 / UnitsPerInch * w.result.scale;
  char fixed[32];
  std::snprintf(fixed, sizeof fixed, "%.6f", cell);
  const auto text = split(runCommand("pdftotext -layout -fixed " + std::string(fixed) + " '" + w.path + "' -"), "\f");
  ASSERT_GE(text.size(), expected.size());
  for (std::size_t p = 0; p < expected.size(); ++p) {
    std::vector<std::string> lines;
    for (const std::string& line : split(text[p], "\n")) {
      if (!rightTrimmed(line).empty()) lines.push_back(rightTrimmed(line));
    }
    ASSERT_EQ(lines.size(), expected[p].size()) << "page " << p + 1 << ":\n" << text[p];
    // Every line starts in its column: the page margin and the printer's
    // left margin come before each, the same for all.
    const std::size_t indent = lines[0].find_first_not_of(' ');
    const std::size_t expectedIndent = expected[p][0].find_first_not_of(' ');
    ASSERT_GE(indent, expectedIndent);
    const std::string offset(indent - expectedIndent, ' ');
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i], offset + expected[p][i]) << "page " << p + 1 << " line " << i + 1;
    }
  }
}

TEST(PdfWriter, AnAhnentafelChartKeepsItsPagesLinesAndColumns) {
  // Condensed pica: 21 units a cell.
  expectChartKeptWhole(test::ahnentafelPrinterStream(120), 21);
}

TEST(PdfWriter, ADescendantChartKeepsItsPagesLinesAndColumns) {
  // Elite: 30 units a cell.
  expectChartKeptWhole(test::descendantPrinterStream(40), 30);
}

TEST(PdfWriter, LinesWiderThanThePaperScaleEveryPageDownEvenly) {
  // Condensed, left margin 10, 132 characters: 8.28 inches of line.
  const std::string line = "\x1bP\x0f\x1bl\x0a\x1bQ\x92" + std::string(131, 'w') + "E\r\n";
  const int widest = 10 * 21 + 132 * 21;
  struct Case {
    const char* paper;
    double printableInches;
  } cases[] = {{"a4", 210 / 25.4 - 0.5}, {"letter", 8.0}, {"a3", 297 / 25.4 - 0.5}};
  for (const Case& c : cases) {
    TempDirectory dir;
    const Written w = writeTo(dir, line + "short\r\n\f" + "second page\r\n\f", c.paper);
    ASSERT_TRUE(w.result.ok) << w.result.problem;
    const double expected = std::min(1.0, c.printableInches * UnitsPerInch / widest);
    EXPECT_NEAR(w.result.scale, expected, 1e-6) << c.paper;
    EXPECT_EQ(w.result.pages, 2) << c.paper;
    const std::string text = runCommand("pdftotext -layout '" + w.path + "' -");
    EXPECT_NE(text.find(std::string(131, 'w') + "E"), std::string::npos) << c.paper << ": the line is cut\n" << text;
    EXPECT_NE(text.find("second page"), std::string::npos) << c.paper;
  }
}

TEST(PdfWriter, EveryPrintableCodeShowsItsCodePage437Glyph) {
  std::string stream;
  std::string glyphs;
  for (int code = 33; code < 255; ++code) {
    if (code == 127) continue;
    stream.push_back(static_cast<char>(code));
    glyphs.append(cp437Glyph(static_cast<std::uint8_t>(code)));
    if (code % 64 == 0) {
      stream += "\r\n";
      glyphs += "\n";
    }
  }
  TempDirectory dir;
  const Written w = writeTo(dir, stream);
  ASSERT_TRUE(w.result.ok) << w.result.problem;
  std::string text = runCommand("pdftotext -raw '" + w.path + "' -");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\f')) text.pop_back();
  EXPECT_EQ(text, glyphs);
}

TEST(PdfWriter, AnyLineSpacingMakesADocument) {
  // From none at all (every line on the last) to the widest a byte sets.
  for (const std::string& spacing : {"\x1b" "3\x00"s, "\x1b" "3\x01"s, "\x1b" "A\xff"s}) {
    TempDirectory dir;
    const Written w = writeTo(dir, spacing + "one\r\ntwo\r\n");
    EXPECT_TRUE(w.result.ok) << w.result.problem;
    EXPECT_GE(w.result.pages, 1);
    int status = -1;
    runCommand("qpdf --check '" + w.path + "'", &status);
    EXPECT_EQ(status, 0);
  }
}

TEST(PdfWriter, AStreamThatPrintsNothingMakesNoDocument) {
  const std::string streams[] = {
      "\x1bP\x0f\x12\x1b" "2\r\n   \r\n",  // set-up, reset and blanks
      "\f\f",                                // form feeds alone
      // Blanks at the far right of a wide carriage (so the pages would be
      // scaled down) and line feeds running past the end of the form.
      "\x1bQ\xff\x1bl\xfe \xff" + std::string(100, '\n'),
  };
  for (const std::string& stream : streams) {
    bool called = false;
    const PdfResult result = writePdf(stream, defaultPaperSize(), [&called](std::string_view) {
      called = true;
      return true;
    });
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.pages, 0);
    EXPECT_FALSE(called);
  }
}

TEST(PdfWriter, AnOutputThatRefusesTheBytesIsReported) {
  const PdfResult result = writePdf("text\r\n", defaultPaperSize(), [](std::string_view) { return false; });
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.problem, "");
}

TEST(PaperSize, NamesAsTheSystemSettingSpellsThem) {
  EXPECT_NEAR(paperSizeNamed("a4")->widthPoints, 595.276, 1e-3);
  EXPECT_NEAR(paperSizeNamed(" Letter\n")->heightPoints, 792, 1e-9);
  EXPECT_EQ(paperSizeNamed("LEGAL")->name, "legal");
  EXPECT_FALSE(paperSizeNamed("a4paper").has_value());
  EXPECT_FALSE(paperSizeNamed("").has_value());
  EXPECT_EQ(defaultPaperSize().name, "a4");
}

}  // namespace
}  // namespace kinrow::printing

namespace kinrow::printing {
namespace {

// A stream read a part at a time makes the pages the whole stream makes;
// it is read from its start twice (measured, then drawn) and never needs
// holding; one that cannot be read says why.
TEST(PdfFromParts, AStreamReadInPartsMakesThePagesOfTheWholeAndAFailedReadSaysWhy) {
  std::string stream;
  for (int page = 0; page < 3; ++page) stream += "A line of page " + std::to_string(page) + "\r\n\f";
  const PaperSize a4 = *paperSizeNamed("a4");
  int passes = 0;
  const StreamSource parts = [&](const StreamFeed& feed, std::string&) {
    ++passes;
    for (std::size_t at = 0; at < stream.size(); at += 5) feed(std::string_view(stream).substr(at, 5));
    return true;
  };
  std::size_t bytes = 0;
  const PdfResult result = writePdf(parts, a4, [&bytes](std::string_view b) {
    bytes += b.size();
    return true;
  });
  if (result.librariesMissing) GTEST_SKIP() << result.problem;
  ASSERT_TRUE(result.ok) << result.problem;
  EXPECT_EQ(result.pages, 3);
  EXPECT_EQ(passes, 2);
  EXPECT_GT(bytes, 0u);

  int reads = 0;
  const StreamSource failing = [&](const StreamFeed& feed, std::string& problem) {
    if (++reads == 2) {
      problem = "Input/output error";
      return false;
    }
    feed(stream);
    return true;
  };
  const PdfResult failed = writePdf(failing, a4, [](std::string_view) { return true; });
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.problem, "the stream could not be read: Input/output error");
}

}  // namespace
}  // namespace kinrow::printing
