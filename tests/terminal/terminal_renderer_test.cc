#include "terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "text/cp437.h"

namespace kinrow {
namespace {

// A small terminal that understands exactly the sequences the renderer may
// send (cursor position, SGR, erase line, cursor shown or hidden, line
// feed) and fails the test on any other control byte. A line feed on the
// bottom row scrolls the whole screen, its top row going into the history,
// as on the normal screen of a real terminal.
class FakeTerminal {
 public:
  struct Shown {
    std::string glyph = " ";
    std::string colour;
  };

  explicit FakeTerminal(int columns = 80, int rows = 25) : columns_(columns), rows_(rows) { reset(); }

  // Lines already on the terminal before the program starts.
  void print(const std::string& line) {
    for (std::size_t i = 0; i < line.size() && static_cast<int>(i) < columns_; ++i)
      cell(row_, static_cast<int>(i) + 1).glyph = line.substr(i, 1);
    lineFeed();
  }

  // A resize that keeps what is shown at the top left and drops the rest.
  void resize(int columns, int rows) {
    std::vector<Shown> old = cells_;
    const int oldColumns = columns_, oldRows = rows_;
    columns_ = columns;
    rows_ = rows;
    reset();
    for (int r = 1; r <= std::min(rows, oldRows); ++r)
      for (int c = 1; c <= std::min(columns, oldColumns); ++c) cell(r, c) = old[(r - 1) * oldColumns + (c - 1)];
  }

  void apply(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == '\n') {
        lineFeed();
        ++i;
        continue;
      }
      if (byte == 0x1b) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "at " << i;
        std::size_t end = i + 2;
        while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';' ||
                                      bytes[end] == '?')) {
          ++end;
        }
        ASSERT_LT(end, bytes.size());
        const std::string params = bytes.substr(i + 2, end - i - 2);
        const char final = bytes[end];
        if (final == 'H') {
          const auto semicolon = params.find(';');
          row_ = std::stoi(params.substr(0, semicolon));
          column_ = std::stoi(params.substr(semicolon + 1));
          ASSERT_TRUE(row_ >= 1 && row_ <= rows_ && column_ >= 1 && column_ <= columns_) << row_ << "," << column_;
        } else if (final == 'm') {
          colour_ = params;
        } else if (final == 'K') {
          EXPECT_EQ(params, "2");
          for (int c = 1; c <= columns_; ++c) cell(row_, c) = Shown{" ", colour_};
        } else {
          EXPECT_TRUE((final == 'l' || final == 'h') && params == "?25") << params << final;
          cursorShown_ = final == 'h';
        }
        i = end + 1;
        continue;
      }
      ASSERT_TRUE(byte >= 0x20 && byte != 0x7f) << "raw control byte " << int(byte) << " at " << i;
      std::size_t size = byte < 0x80 ? 1 : byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : 2;
      cell(row_, column_) = Shown{bytes.substr(i, size), colour_};
      if (column_ < columns_) ++column_;
      i += size;
    }
  }

  const Shown& at(int row, int column) const { return cells_[(row - 1) * columns_ + (column - 1)]; }
  // Row `row` as text, trailing blanks removed.
  std::string text(int row) const {
    std::string line;
    for (int c = 1; c <= columns_; ++c) line += at(row, c).glyph;
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
  const std::vector<std::string>& history() const { return history_; }
  // The history followed by the screen, as a person scrolling back reads it.
  std::vector<std::string> allLines() const {
    std::vector<std::string> lines = history_;
    for (int r = 1; r <= rows_; ++r) lines.push_back(text(r));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursorShown() const { return cursorShown_; }

 private:
  Shown& cell(int row, int column) { return cells_[(row - 1) * columns_ + (column - 1)]; }
  void reset() {
    cells_.assign(static_cast<std::size_t>(columns_ * rows_), Shown{});
    row_ = column_ = 1;
  }
  void lineFeed() {
    // As with the usual output settings, a line feed also returns the carriage.
    column_ = 1;
    if (row_ < rows_) {
      ++row_;
      return;
    }
    history_.push_back(text(1));
    std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns_, cells_.end(), Shown{" ", colour_});
  }

  int columns_;
  int rows_;
  std::vector<Shown> cells_;
  std::vector<std::string> history_;
  int row_ = 1;
  int column_ = 1;
  bool cursorShown_ = true;
  std::string colour_;
};

// The model's rows `top`... shown on terminal rows `origin`..., and the
// cursor where the model has it.
void expectShows(const FakeTerminal& terminal, const ScreenModel& model, int top = 1, int origin = 1,
                 int visible = 25) {
  for (int i = 0; i < visible; ++i) {
    for (int c = 1; c <= 80; ++c) {
      const Cell& cell = model.cell(top + i, c);
      const auto& shown = terminal.at(origin + i, c);
      ASSERT_EQ(shown.glyph, cp437Glyph(cell.code)) << "model row " << top + i << " column " << c;
      ASSERT_EQ("\x1b[" + shown.colour + "m", TerminalRenderer::colourSequence(cell.foreground, cell.background))
          << "model row " << top + i << " column " << c;
    }
  }
  EXPECT_EQ(terminal.row(), origin + model.row() - top);
  EXPECT_EQ(terminal.column(), std::min(model.column(), 80));
}

void writeLines(ScreenModel& model, int from, int to) {
  for (int i = from; i <= to; ++i) {
    model.write("line " + std::to_string(i));
    model.lineEnd();
  }
}

std::vector<std::string> lineTexts(int from, int to) {
  std::vector<std::string> lines;
  for (int i = from; i <= to; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// Whether `lines` holds `wanted` one after another.
bool holdsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  return std::search(lines.begin(), lines.end(), wanted.begin(), wanted.end()) != lines.end();
}

struct Drawn {
  ScreenModel model;
  TerminalRenderer renderer;
  FakeTerminal terminal;
  Drawn(int columns = 80, int rows = 25) : renderer(columns, rows), terminal(columns, rows) {
    model.setDepartures(&renderer);
  }
  void frame() { terminal.apply(renderer.render(model)); }
};

TEST(TerminalRenderer, ControlCodesInTheModelShowAsGlyphsNeverAsControls) {
  ScreenModel model;
  std::string everyCode;
  for (int code = 0; code < 256; ++code) everyCode.push_back(static_cast<char>(code));
  model.moveCursor(3, 1);
  model.write(everyCode);  // ESC, CR, LF, BEL, DEL and all the rest
  model.write("\x1b[2J\x1b]0;title\x07");
  TerminalRenderer renderer;
  FakeTerminal terminal;
  const std::string frame = renderer.render(model);
  terminal.apply(frame);
  expectShows(terminal, model);
  EXPECT_EQ(terminal.at(3, 28).glyph, "←");  // the cell holding ESC
  EXPECT_NE(frame.find("☺"), std::string::npos);
  // The only line feeds are those that scroll the terminal's earlier
  // contents away, before anything is drawn.
  EXPECT_EQ(std::count(frame.begin(), frame.end(), '\n'), 25);
  EXPECT_LT(frame.find_last_of('\n'), frame.find("☺"));
}

TEST(TerminalRenderer, LaterFramesSendOnlyWhatChanged) {
  ScreenModel model;
  model.write("KINROW");
  TerminalRenderer renderer;
  FakeTerminal terminal;
  terminal.apply(renderer.render(model));

  EXPECT_EQ(renderer.render(model), "");  // nothing changed

  model.moveCursor(10, 15);
  model.setColour(15, 0);
  model.write("Q");
  const std::string frame = renderer.render(model);
  EXPECT_EQ(frame, "\x1b[?25l\x1b[10;15H\x1b[0;97;40mQ\x1b[?25h");
  terminal.apply(frame);
  expectShows(terminal, model);

  model.moveCursor(1, 1);
  EXPECT_EQ(renderer.render(model), "\x1b[1;1H");  // the cursor alone moved

  // After a resize the screen is drawn afresh.
  renderer.resize(80, 25);
  const std::string full = renderer.render(model);
  EXPECT_NE(full.find("KINROW"), std::string::npos);
  FakeTerminal fresh;
  fresh.apply(full);
  expectShows(fresh, model);
}

TEST(TerminalRenderer, EarlierContentsAndEveryScrolledLineGoIntoTheHistoryInOrder) {
  for (int rows : {25, 24}) {
    Drawn d(80, rows);
    d.terminal.print("$ kinrow");
    d.frame();
    // Lines in the two chart colours, some longer than a row, drawn now and
    // then as a chart scrolls by.
    std::vector<std::string> written;
    for (int line = 0; line < 300; ++line) {
      d.model.setColour(line % 3 == 0 ? 15 : 7, 0);
      std::string text = "line " + std::to_string(line) + std::string(static_cast<std::size_t>(line * 7 % 90), '*');
      d.model.write(text);
      d.model.lineEnd();
      while (!text.empty()) {
        written.push_back(text.substr(0, 80));
        text.erase(0, std::min<std::size_t>(80, text.size()));
      }
      if (line % 17 == 0) {
        d.frame();
        expectShows(d.terminal, d.model, TerminalRenderer::viewportTop(d.model.row(), rows), 1, rows);
      }
    }
    d.frame();
    const std::vector<std::string>& history = d.terminal.history();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front(), "$ kinrow") << rows << " rows";
    EXPECT_TRUE(holdsInOrder(d.terminal.allLines(), written)) << rows << " rows";
    // What the screen shows now is not in the history twice.
    EXPECT_EQ(std::count(history.begin(), history.end(), written.back()), 0);
  }
}

TEST(TerminalRenderer, TwentyFourRowsShowTheCursorRowAndTheTopRowWhenTheyCan) {
  const struct {
    int cursorRow;
    int visible;
    int top;
  } cases[] = {{1, 24, 1}, {12, 24, 1}, {24, 24, 1}, {25, 24, 2}, {25, 25, 1}, {1, 25, 1}, {25, 30, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(TerminalRenderer::viewportTop(c.cursorRow, c.visible), c.top)
        << "cursor row " << c.cursorRow << ", " << c.visible << " rows";
  }

  Drawn d(80, 24);
  writeLines(d.model, 1, 23);
  d.frame();
  expectShows(d.terminal, d.model, 1, 1, 24);  // rows 1-24 while row 25 is unused
  writeLines(d.model, 24, 24);
  d.frame();
  expectShows(d.terminal, d.model, 2, 1, 24);  // the cursor reached row 25
  // The hidden top row is in the history already, and only once when it
  // scrolls off.
  EXPECT_EQ(d.terminal.history().back(), "line 1");
  writeLines(d.model, 25, 40);
  d.frame();
  expectShows(d.terminal, d.model, 2, 1, 24);
  EXPECT_TRUE(holdsInOrder(d.terminal.history(), lineTexts(1, 16)));
  EXPECT_EQ(std::count(d.terminal.history().begin(), d.terminal.history().end(), "line 1"), 1);
  // A prompt higher up brings the top row back.
  d.model.clear();
  d.model.moveCursor(10, 15);
  d.model.write("Is this the individual you want [Y/N] ? ");
  d.frame();
  expectShows(d.terminal, d.model, 1, 1, 24);
  EXPECT_TRUE(holdsInOrder(d.terminal.history(), lineTexts(1, 40)));
}

TEST(TerminalRenderer, AClearedScreenGoesIntoTheHistoryWithoutItsBlankRows) {
  Drawn d;
  d.model.write("KINROW.EXE");
  d.model.lineEnd();
  d.model.lineEnd();
  d.model.write("Enter drive:\\path");
  d.model.lineEnd();
  d.model.lineEnd();
  d.frame();
  d.model.clear();
  d.model.write("<D>escendant chart");
  d.model.clear();  // cleared again before any frame
  d.model.write("Do you want to <K>eep");
  d.frame();
  expectShows(d.terminal, d.model);
  const std::vector<std::string> expected = {"KINROW.EXE", "", "Enter drive:\\path", "<D>escendant chart"};
  ASSERT_GE(d.terminal.history().size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), d.terminal.history().end() - 4));
}

TEST(TerminalRenderer, ATallTerminalKeepsTheScreenAtTheTopAndTheLinesAboveIt) {
  Drawn d(100, 40);
  writeLines(d.model, 1, 10);
  d.frame();
  expectShows(d.terminal, d.model, 1, 1);
  writeLines(d.model, 11, 30);  // 6 lines scroll off: the screen moves down
  d.frame();
  expectShows(d.terminal, d.model, 1, 7);
  EXPECT_EQ(d.terminal.text(1), "line 1");
  writeLines(d.model, 31, 60);  // the screen reaches the bottom: the terminal scrolls
  d.frame();
  expectShows(d.terminal, d.model, 1, 16);
  EXPECT_TRUE(holdsInOrder(d.terminal.allLines(), lineTexts(1, 60)));
  d.model.clear();
  d.model.write("<N>ew Data Base");
  d.frame();
  expectShows(d.terminal, d.model, 1, 1);  // a new screen starts at the top
  EXPECT_TRUE(holdsInOrder(d.terminal.history(), lineTexts(1, 60)));
}

TEST(TerminalRenderer, AFloodBetweenTwoFramesKeepsItsLastRowsWholeAndInOrder) {
  Drawn d;
  d.frame();
  const int lines = static_cast<int>(TerminalRenderer::KeptRows) + 5000;
  writeLines(d.model, 1, lines);
  d.frame();
  const std::vector<std::string>& history = d.terminal.history();
  // The kept rows and then the screen: nothing skipped among the last ones.
  EXPECT_TRUE(holdsInOrder(d.terminal.allLines(), lineTexts(lines - static_cast<int>(TerminalRenderer::KeptRows) - 23, lines)));
  EXPECT_EQ(std::count(history.begin(), history.end(), "line 1"), 0);
  expectShows(d.terminal, d.model);
}

// Rows of every shape, a flood of them between two frames, reach the
// history as they stand: words with short and long gaps, leading and
// trailing blanks, full rows, empty ones, codes with glyphs of their own,
// in one colour or another or in two at once.
TEST(TerminalRenderer, AFloodOfRowsOfEveryShapeReachesTheHistoryAsTheyStand) {
  for (const int rows : {25, 24}) {
    Drawn d(80, rows);
    d.frame();
    std::mt19937 random(static_cast<unsigned>(rows));
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<std::string> expected;
    const int lines = static_cast<int>(TerminalRenderer::KeptRows) + 3000;
    for (int i = 0; i < lines; ++i) {
      std::string text(static_cast<std::size_t>(pick(5) == 0 ? 80 : pick(81)), ' ');
      for (std::size_t at = static_cast<std::size_t>(pick(12)); at < text.size();) {
        const std::size_t word = static_cast<std::size_t>(1 + pick(9));
        for (std::size_t k = 0; k < word && at < text.size(); ++k, ++at)
          text[at] = static_cast<char>(pick(10) == 0 ? 128 + pick(128) : 'a' + pick(26));
        at += static_cast<std::size_t>(1 + (pick(3) == 0 ? pick(12) : pick(6)));
      }
      const int colour = pick(4) == 0 ? 15 : 7;
      d.model.setColour(colour, 0);
      if (pick(20) == 0 && text.size() > 10) {
        // Two colours in one row.
        d.model.write(text.substr(0, 5));
        d.model.setColour(colour == 7 ? 15 : 7, 0);
        d.model.write(text.substr(5));
      } else {
        d.model.write(text);
      }
      d.model.lineEnd();
      std::string glyphs;
      for (char c : text) glyphs += cp437Glyph(static_cast<std::uint8_t>(c));
      glyphs.erase(glyphs.find_last_not_of(' ') + 1);
      expected.push_back(glyphs);
    }
    d.model.setColour(7, 0);
    d.frame();
    const std::vector<std::string> kept(expected.end() - static_cast<std::ptrdiff_t>(TerminalRenderer::KeptRows),
                                        expected.end());
    EXPECT_TRUE(holdsInOrder(d.terminal.allLines(), kept)) << rows << " rows";
    const int visible = std::min(rows, ScreenModel::Rows);
    expectShows(d.terminal, d.model, TerminalRenderer::viewportTop(d.model.row(), visible), 1, visible);
  }
}

TEST(TerminalRenderer, TooSmallShowsOneCentredSizeLineUntilLargeEnoughAgain) {
  Drawn d(80, 24);
  d.model.moveCursor(5, 15);
  d.model.write("Enter drive:\\path of PAF data files ?  ");
  d.frame();

  d.terminal.resize(60, 20);
  d.renderer.resize(60, 20);
  d.model.write("C:");  // typed while the window is small
  const std::string small = d.renderer.render(d.model);
  d.terminal.apply(small);
  const std::string line = "KINROW needs a window of at least 80 columns by 24 rows";
  for (int r = 1; r <= 20; ++r) {
    if (r == 10) {
      EXPECT_EQ(d.terminal.text(r), std::string((60 - line.size()) / 2, ' ') + line);
    } else {
      EXPECT_EQ(d.terminal.text(r), "") << "row " << r;
    }
  }
  EXPECT_FALSE(d.terminal.cursorShown());
  EXPECT_EQ(d.renderer.render(d.model), "");  // shown once
  EXPECT_EQ(TerminalRenderer::sizeLineText(30), "Needs at least 80x24");
  EXPECT_EQ(TerminalRenderer::sizeLineText(10), "Needs at l");

  d.terminal.resize(80, 24);
  d.renderer.resize(80, 24);
  d.frame();
  expectShows(d.terminal, d.model, 1, 1, 24);
  EXPECT_TRUE(d.terminal.cursorShown());
  EXPECT_EQ(d.terminal.text(5), "              Enter drive:\\path of PAF data files ?  C:");
}

TEST(TerminalRenderer, TheClosingPutsTheUsersPromptBelowTheLastScreen) {
  {
    Drawn d;
    EXPECT_EQ(d.renderer.closing(), "\x1b[0m\x1b[?25h");  // nothing drawn yet
    d.model.moveCursor(2, 15);
    d.model.write("Do you want to <K>eep or <E>rase your Index file ? ");
    d.model.lineEnd();
    d.model.lineEnd();
    d.frame();
    d.terminal.apply(d.renderer.closing());
    EXPECT_EQ(d.terminal.row(), 3);
    EXPECT_EQ(d.terminal.column(), 1);
    EXPECT_EQ(d.renderer.closing().substr(0, 10), "\x1b[0m\x1b[?25h");
  }
  {
    Drawn d;
    writeLines(d.model, 1, 30);  // the screen full to its last row
    d.model.write("x");
    d.frame();
    d.terminal.apply(d.renderer.closing());
    EXPECT_EQ(d.terminal.row(), 25);
    EXPECT_EQ(d.terminal.text(24), "x");  // the last screen moved up a row
    EXPECT_EQ(d.terminal.text(25), "");
  }
}

// Lines streamed at the foot of the screen give the frames, the screen and
// the history that the same lines written through the screen's cells give:
// on terminals of 25, 24 and 40 rows, with frames now and then (passing
// ones among them), floods longer than the rows kept, colours, wrapped and
// empty lines, prompts and clears between the streams.
TEST(TerminalRenderer, StreamedLinesGiveTheFramesThatLinesThroughTheScreenGive) {
  // Long streams with little between them, and short ones with much.
  for (const auto& [rows, lineShare] : {std::pair{25, 960}, {24, 960}, {40, 960}, {25, 700}, {24, 700}}) {
    Drawn plain(80, rows), streamed(80, rows);
    std::mt19937 random(static_cast<unsigned>(rows + lineShare));
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    int streamedLines = 0;
    for (int step = 0; step < 2000; ++step) {
      const int roll = pick(1000);
      // The other steps in the proportions of the long streams.
      const int what = roll < lineShare ? 0 : 960 + (roll - lineShare) * 40 / (1000 - lineShare);
      if (what < 960) {
        // A chart line: mostly short, some wrapped, some empty, any codes.
        const int length = pick(10) == 0 ? pick(241) : pick(70);
        std::string text;
        for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(pick(8) == 0 ? pick(256) : 'a' + pick(26)));
        const int repeat = pick(150) == 0 ? static_cast<int>(TerminalRenderer::KeptRows) + pick(3000) : 1;
        for (int r = 0; r < repeat; ++r) {
          plain.model.write(text);
          plain.model.lineEnd();
          if (streamed.renderer.streamLine(streamed.model, text)) {
            ++streamedLines;
          } else {
            streamed.model.write(text);
            streamed.model.lineEnd();
          }
        }
        continue;
      }
      // Anything else settles the stream first, as the console does.
      streamed.renderer.settle(streamed.model);
      const int colour = pick(2) ? 7 : 15;
      for (Drawn* d : {&plain, &streamed}) {
        if (what < 970) {
          d->model.setColour(colour, 0);
        } else if (what < 975) {
          d->model.write("Enter <A>bort, or <R>etry ");
        } else if (what < 978) {
          d->model.clear();
        } else if (what < 980) {
          d->model.moveCursor(ScreenModel::Rows, 1);
        }
      }
      if (what >= 980) {
        const bool passing = what < 995;
        const std::string a = plain.renderer.render(plain.model, passing);
        const std::string b = streamed.renderer.render(streamed.model, passing);
        ASSERT_EQ(a, b) << rows << " rows, step " << step;
      }
      for (int r = 1; r <= ScreenModel::Rows; ++r)
        for (int c = 1; c <= ScreenModel::Columns; ++c)
          ASSERT_EQ(plain.model.cell(r, c), streamed.model.cell(r, c)) << rows << " rows, step " << step << " what " << what << " at " << r << "," << c;
    }
    streamed.renderer.settle(streamed.model);
    const std::string a = plain.renderer.render(plain.model), b = streamed.renderer.render(streamed.model);
    ASSERT_EQ(a, b) << rows << " rows";
    for (int r = 1; r <= ScreenModel::Rows; ++r)
      for (int c = 1; c <= ScreenModel::Columns; ++c) ASSERT_EQ(plain.model.cell(r, c), streamed.model.cell(r, c));
    EXPECT_EQ(plain.model.scrolls(), streamed.model.scrolls());
    EXPECT_EQ(plain.renderer.closing(), streamed.renderer.closing());
    EXPECT_GT(streamedLines, 1000) << rows << " rows: the lines were streamed";
  }
}

// Lines handed over by reference give the frames, the screen and the
// history that the same lines written whole give: most of a long flood is
// skipped unseen, yet every frame, passing or not, every settle and the
// scroll count are as they were. The tails are released now and then and
// then overwritten, so a row still referring to one would show it; a large
// frame's early parts, put together, are the frame.
TEST(TerminalRenderer, LinesByReferenceGiveTheFramesOfWholeLines) {
  for (const int rows : {25, 24, 40}) {
    Drawn plain(80, rows), lasting(80, rows);
    std::mt19937 random(static_cast<unsigned>(rows) * 7919u);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // The tails in use, where they stay until released.
    std::deque<std::string> tails;
    std::vector<LastingLine> batch;
    std::size_t earlyParts = 0, skippedFloods = 0;
    auto handOver = [&] {
      for (std::size_t done = 0; done < batch.size();) {
        const std::size_t taken = lasting.renderer.streamLasting(lasting.model, batch.data() + done, batch.size() - done);
        if (taken > 0) {
          done += taken;
          continue;
        }
        // The stream could not start: the line is written whole, as the
        // console writes it.
        std::string whole;
        appendLastingLine(whole, batch[done++]);
        lasting.model.write(whole);
        lasting.model.lineEnd();
      }
      batch.clear();
    };
    auto release = [&] {
      handOver();
      lasting.renderer.releaseLasting();
      for (std::string& tail : tails) std::fill(tail.begin(), tail.end(), '#');
      tails.clear();
    };
    auto render = [&](bool passing) {
      const std::string a = plain.renderer.render(plain.model, passing);
      std::string b;
      const std::string rest = lasting.renderer.render(lasting.model, passing, [&](std::string_view part) {
        b += part;
        ++earlyParts;
      });
      b += rest;
      return std::pair{a, b};
    };
    for (int step = 0; step < 3000; ++step) {
      const int what = pick(1000);
      if (what < 960) {
        // A chart line: a number or none, then a tail of any length and codes.
        const int length = pick(10) == 0 ? pick(241) : pick(70);
        std::string& tail = tails.emplace_back();
        for (int i = 0; i < length; ++i) tail.push_back(static_cast<char>(pick(8) == 0 ? pick(256) : 'a' + pick(26)));
        const std::int64_t number = pick(3) == 0 ? -1 : static_cast<std::int64_t>(random() >> pick(64));
        const LastingLine line{number, tail.data(), static_cast<std::uint32_t>(tail.size())};
        std::string whole;
        appendLastingLine(whole, line);
        const int repeat = pick(200) == 0 ? static_cast<int>(TerminalRenderer::KeptSlots) * 2 + pick(3000) : 1;
        if (repeat > 1) ++skippedFloods;
        for (int r = 0; r < repeat; ++r) {
          plain.model.write(whole);
          plain.model.lineEnd();
          batch.push_back(line);
          if (batch.size() == static_cast<std::size_t>(1 + pick(600))) handOver();
        }
        continue;
      }
      handOver();
      if (what < 970) {
        release();
        continue;
      }
      // Anything else settles the stream first, as the console does.
      lasting.renderer.settle(lasting.model);
      const int colour = pick(2) ? 7 : 15;
      for (Drawn* d : {&plain, &lasting}) {
        if (what < 975) {
          d->model.write("Enter <A>bort, or <R>etry ");
        } else if (what < 978) {
          d->model.clear();
        } else if (what < 982) {
          d->model.setColour(colour, 0);
        }
      }
      if (what >= 982) {
        const auto [a, b] = render(what < 995);
        ASSERT_EQ(a, b) << rows << " rows, step " << step;
      }
      for (int r = 1; r <= ScreenModel::Rows; ++r)
        for (int c = 1; c <= ScreenModel::Columns; ++c)
          ASSERT_EQ(plain.model.cell(r, c), lasting.model.cell(r, c)) << rows << " rows, step " << step;
    }
    release();
    lasting.renderer.settle(lasting.model);
    const auto [a, b] = render(false);
    ASSERT_EQ(a, b) << rows << " rows";
    EXPECT_EQ(plain.model.scrolls(), lasting.model.scrolls());
    EXPECT_EQ(plain.renderer.closing(), lasting.renderer.closing());
    EXPECT_GT(skippedFloods, 3u) << rows << " rows: floods longer than the rows kept";
    EXPECT_GT(earlyParts, 0u) << rows << " rows: large frames went out in parts";
  }
}

}  // namespace
}  // namespace kinrow
