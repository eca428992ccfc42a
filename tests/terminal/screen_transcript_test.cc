#include "terminal/screen_transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "support/sample_description.h"
#include "support/scenario.h"

namespace kinrow {
namespace {

struct Transcribed {
  ScreenModel model;
  ScreenTranscript transcript;
  Transcribed() { model.setDepartures(&transcript); }
  void line(const std::string& text) {
    model.write(text);
    model.lineEnd();
  }
  std::string take() {
    std::string text(transcript.output());
    transcript.clearOutput();
    return text;
  }
};

TEST(ScreenTranscript, APromptWaitsOnItsLineAndWhatIsTypedFollowsIt) {
  Transcribed t;
  t.model.moveCursor(1, 35);
  t.line("KINROW.EXE");
  t.line("");
  t.model.write("   Enter drive:\\path ?  ");
  t.transcript.keyWait(t.model);
  EXPECT_EQ(t.take(), std::string(34, ' ') + "KINROW.EXE\n\n   Enter drive:\\path ?");
  t.model.write("C");
  t.transcript.keyWait(t.model);
  t.model.write(":");
  t.transcript.keyWait(t.model);
  EXPECT_EQ(t.take(), "  C:");
  t.model.lineEnd();
  t.transcript.keyWait(t.model);  // nothing on the cursor's row: the line ends
  EXPECT_EQ(t.take(), "\n");
  t.transcript.keyWait(t.model);  // nothing changed: nothing again
  t.transcript.finish(t.model);
  EXPECT_EQ(t.take(), "");
}

TEST(ScreenTranscript, ScrolledAndClearedRowsAreWrittenOnceAndChangedRowsAgain) {
  Transcribed t;
  for (int i = 1; i <= 30; ++i) t.line("line " + std::to_string(i));
  std::string expected;
  for (int i = 1; i <= 6; ++i) expected += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(t.take(), expected);  // the rows that scrolled off
  t.transcript.keyWait(t.model);
  expected.clear();
  for (int i = 7; i <= 30; ++i) expected += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(t.take(), expected);
  t.line("line 31");  // the rows already written scroll off unwritten
  EXPECT_EQ(t.take(), "");

  // A question row overwritten by another, and a blanked row, before a clear.
  t.model.clear();
  EXPECT_EQ(t.take(), "line 31\n");
  t.model.moveCursor(10, 16);
  t.line("Is this the individual you want [Y/N] ? ");
  t.transcript.keyWait(t.model);
  EXPECT_EQ(t.take(), std::string(9, '\n') + std::string(15, ' ') + "Is this the individual you want [Y/N] ?\n");
  t.model.moveCursor(10, 15);
  t.line(std::string(40, ' '));
  t.model.moveCursor(10, 24);
  t.model.write("<C>ontinue or <Q>uit ?");
  t.transcript.keyWait(t.model);
  EXPECT_EQ(t.take(), std::string(23, ' ') + "<C>ontinue or <Q>uit ?");
  t.model.moveCursor(10, 15);
  t.line(std::string(40, ' '));
  t.model.clear();  // a blanked row is not written again
  EXPECT_EQ(t.take(), "\n");
}

TEST(ScreenTranscript, RowsBelowTheCursorWaitUntilItPassesThem) {
  // The candidate entry screen: the fields are filled from the top while
  // the prompts below them are on the screen already.
  Transcribed t;
  t.model.moveCursor(1, 30);
  t.line("Ancestor");
  t.model.moveCursor(3, 10);
  t.model.write("1> RIN : ");
  t.model.moveCursor(5, 10);
  t.model.write("2> NAME : ");
  t.model.moveCursor(3, 19);
  t.transcript.keyWait(t.model);
  t.model.write("59");
  t.transcript.keyWait(t.model);
  t.model.lineEnd();
  t.model.moveCursor(5, 20);
  t.transcript.keyWait(t.model);
  t.model.write("ashford");
  t.transcript.finish(t.model);
  EXPECT_EQ(t.take(), std::string(29, ' ') + "Ancestor\n\n" + std::string(9, ' ') + "1> RIN : 59\n\n" +
                          std::string(9, ' ') + "2> NAME : ashford\n");
}

TEST(ScreenTranscript, EveryCodeIsTextAndNoControlByteIsWritten) {
  Transcribed t;
  std::string everyCode;
  for (int code = 0; code < 256; ++code) everyCode.push_back(static_cast<char>(code));
  t.model.write(everyCode);
  t.model.write("\x1b[2J\x1b]0;title\x07");
  t.transcript.finish(t.model);
  const std::string text = t.take();
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 || byte == '\n') << "control byte " << int(byte);
    EXPECT_NE(byte, 0x7f);
  }
  EXPECT_NE(text.find("←[2J←]0;title•"), std::string::npos);
  EXPECT_NE(text.find("ABC"), std::string::npos);
  EXPECT_NE(text.find("é"), std::string::npos);  // code 130
}

// Rows are looked at several bytes at a time: a code outside printable
// ASCII is turned into its glyph wherever it stands in a run of text.
TEST(ScreenTranscript, ACodeOutsidePrintableAsciiIsAGlyphAtAnyPosition) {
  for (const int code : {0, 7, 31, 127, 128, 176, 255}) {
    for (std::size_t at = 0; at < 20; ++at) {
      Transcribed t;
      std::string row = "abcdefghij~ !klmnopqrstuvwxyz";
      row[at] = static_cast<char>(code);
      t.line(row);
      t.transcript.finish(t.model);
      std::string expected = row.substr(0, at);
      expected += cp437Glyph(static_cast<std::uint8_t>(code));
      expected += row.substr(at + 1);
      EXPECT_EQ(t.take(), expected + "\n") << "code " << code << " at " << at;
    }
  }
}

// A row scrolling off is looked at whole, in blocks: its end and any code
// outside printable ASCII are found at every length and position, blanks
// inside the text kept.
TEST(ScreenTranscript, ARowScrollingOffEndsAtItsLastTextAndShowsEveryCodeAsAGlyph) {
  Transcribed t;
  std::vector<std::string> rows, expected;
  for (const std::size_t length : {0, 1, 15, 16, 17, 40, 63, 64, 65, 79, 80}) {
    std::string row;
    for (std::size_t i = 0; i < length; ++i) row += i % 7 == 3 ? ' ' : static_cast<char>('a' + i % 26);
    if (length > 0) row.back() = 'Z';
    rows.push_back(row);
    expected.push_back(row);
    for (const int code : {1, 127, 200}) {
      for (std::size_t at : {std::size_t{0}, length / 2, length - 1, std::size_t{63}, std::size_t{64}}) {
        if (length == 0 || at >= length) continue;
        std::string odd = row;
        odd[at] = static_cast<char>(code);
        rows.push_back(odd);
        expected.push_back(row.substr(0, at) + std::string(cp437Glyph(static_cast<std::uint8_t>(code))) +
                           row.substr(at + 1));
      }
    }
  }
  // A row with blanks after its text, and one of blanks only.
  rows.push_back("text" + std::string(60, ' '));
  expected.push_back("text");
  rows.push_back(std::string(80, ' '));
  expected.push_back("");
  for (const std::string& row : rows) t.line(row);
  // The lines after them push every one of them off the top, and one more.
  for (int i = 0; i < ScreenModel::Rows; ++i) t.line("x");
  std::string want;
  for (const std::string& line : expected) want += line + "\n";
  EXPECT_EQ(t.take(), want + "x\n");
}

// The rows a line of the chart file takes on the screen, as text.
std::vector<std::string> screenRowsOf(const std::string& fileLine) {
  std::vector<std::string> rows;
  std::size_t at = 0;
  do {
    std::string row = fileLine.substr(at, 80);
    row.erase(row.find_last_not_of(' ') + 1);
    std::string glyphs;
    for (char c : row) glyphs += cp437Glyph(static_cast<std::uint8_t>(c));
    rows.push_back(glyphs);
    at += 80;
  } while (at < fileLine.size());
  return rows;
}

std::vector<std::string> splitLines(const std::string& text, const char* end) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  const std::size_t step = std::char_traits<char>::length(end);
  for (std::size_t next; (next = text.find(end, at)) != std::string::npos; at = next + step)
    lines.push_back(text.substr(at, next - at));
  if (at < text.size()) lines.push_back(text.substr(at));
  return lines;
}

TEST(ScreenTranscript, AWholeRunOfTheSampleReadsAsTheDialogueWithTheWholeChart) {
  const auto samples = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "samples";
  std::ifstream in(samples / "family.txt", std::ios::binary);
  const std::string description{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  test::Scenario s;
  test::parseDescription(description).writeTo(s.fs, "/data");
  ScreenTranscript transcript;
  s.console.keepPlainTranscript(transcript);
  // The README's first session: the index of 13 generations, the
  // Ahnentafel chart with RIN numbers to the disk file, quit, keep.
  s.type("/data\r\r13\rAYD" "QK");
  s.runToEnd();
  transcript.finish(s.console.screen());
  const std::string text(transcript.output());

  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  const std::vector<std::string> lines = splitLines(text, "\n");
  auto has = [&lines](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
  EXPECT_EQ(has(std::string(34, ' ') + "KINROW.EXE"), 1);
  EXPECT_EQ(has(std::string(14, ' ') + "Enter drive:\\path of PAF data files ?  /data"), 1);
  EXPECT_EQ(has("    <N>ew Data Base    <S>ame Data Base  or   <Q>uit"), 1);
  EXPECT_EQ(has(std::string(14, ' ') + "Do you want to <K>eep or <E>rase your Index file ?"), 1);

  // Every line of the chart file, in order and each once, as the screen
  // showed it.
  std::vector<std::string> chart;
  for (const std::string& line : splitLines(s.fs.text("/data/AHNENTAF.TXT"), "\r\n")) {
    for (const std::string& row : screenRowsOf(line)) chart.push_back(row);
  }
  ASSERT_GT(chart.size(), 100u);
  const auto found = std::search(lines.begin(), lines.end(), chart.begin(), chart.end());
  ASSERT_NE(found, lines.end()) << text;
  EXPECT_EQ(std::search(found + 1, lines.end(), chart.begin(), chart.end()), lines.end());
  for (int generation = 1; generation <= 13; ++generation) {
    const std::string banner = std::string(48, '+') + " Generation  " + std::to_string(generation) + " ";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&banner](const std::string& line) { return line.rfind(banner, 0) == 0; }),
              1)
        << banner;
  }
}

}  // namespace
}  // namespace kinrow
