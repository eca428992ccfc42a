#include "platform/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "platform/cp437.h"

namespace kinrow {
namespace {

// A small terminal that understands exactly the sequences the renderer may
// send (cursor position, SGR, clear, cursor shown or hidden) and fails the
// test on any other control byte.
class FakeTerminal {
 public:
  struct Shown {
    std::string glyph = " ";
    std::string colour;
  };

  void apply(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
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
        } else if (final == 'm') {
          colour_ = params;
        } else if (final == 'J') {
          EXPECT_EQ(params, "2");
          cells_.fill(Shown{" ", colour_});
        } else {
          EXPECT_TRUE((final == 'l' || final == 'h') && params == "?25") << params << final;
        }
        i = end + 1;
        continue;
      }
      ASSERT_TRUE(byte >= 0x20 && byte != 0x7f) << "raw control byte " << int(byte) << " at " << i;
      std::size_t size = byte < 0x80 ? 1 : byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : 2;
      ASSERT_TRUE(row_ >= 1 && row_ <= 25 && column_ >= 1 && column_ <= 80) << row_ << "," << column_;
      cells_[(row_ - 1) * 80 + (column_ - 1)] = Shown{bytes.substr(i, size), colour_};
      if (column_ < 80) ++column_;
      i += size;
    }
  }

  const Shown& at(int row, int column) const { return cells_[(row - 1) * 80 + (column - 1)]; }
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  std::array<Shown, 80 * 25> cells_{};
  int row_ = 1;
  int column_ = 1;
  std::string colour_;
};

void expectShows(const FakeTerminal& terminal, const ScreenModel& model) {
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const Cell& cell = model.cell(r, c);
      const auto& shown = terminal.at(r, c);
      ASSERT_EQ(shown.glyph, cp437Glyph(cell.code)) << "row " << r << " column " << c;
      ASSERT_EQ("\x1b[" + shown.colour + "m", TerminalRenderer::colourSequence(cell.foreground, cell.background))
          << "row " << r << " column " << c;
    }
  }
  EXPECT_EQ(terminal.row(), model.row());
  EXPECT_EQ(terminal.column(), std::min(model.column(), 80));
}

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

  renderer.redrawAll();
  const std::string full = renderer.render(model);
  EXPECT_NE(full.find("\x1b[2J"), std::string::npos);
  FakeTerminal fresh;
  fresh.apply(full);
  expectShows(fresh, model);
}

TEST(TerminalRenderer, FollowsScrollingWrappingAndColoursFrameByFrame) {
  ScreenModel model;
  TerminalRenderer renderer;
  FakeTerminal terminal;
  for (int line = 0; line < 40; ++line) {
    model.setColour(line % 3 == 0 ? 15 : 7, 0);
    model.write("line " + std::to_string(line) + std::string(static_cast<std::size_t>(line * 7 % 90), '*'));
    model.lineEnd();
    if (line % 4 == 0) {
      terminal.apply(renderer.render(model));
      expectShows(terminal, model);
    }
  }
  model.setColour(4, 1);  // DOS red on blue
  model.write(std::string(80, '#'));  // the cursor waits beyond the last column
  terminal.apply(renderer.render(model));
  expectShows(terminal, model);
  EXPECT_EQ(TerminalRenderer::colourSequence(4, 1), "\x1b[0;31;44m");
  EXPECT_EQ(TerminalRenderer::colourSequence(7, 0), "\x1b[0;37;40m");
}

}  // namespace
}  // namespace kinrow
