#include "platform/terminal_renderer.h"

#include "platform/cp437.h"

namespace kinrow {

namespace {

// DOS colours 0-7 are black, blue, green, cyan, red, magenta, brown, grey;
// ANSI numbers them black, red, green, yellow, blue, magenta, cyan, white.
constexpr int AnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string TerminalRenderer::colourSequence(int foreground, int background) {
  foreground &= 15;
  background &= 15;
  const int fg = (foreground < 8 ? 30 : 90) + AnsiOf[foreground & 7];
  const int bg = (background < 8 ? 40 : 100) + AnsiOf[background & 7];
  return "\x1b[0;" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
}

bool TerminalRenderer::bridgesGap(const ScreenModel& model, int row, int column) const {
  // Rewriting a few unchanged cells costs no more than a cursor move over
  // them, and keeps the words of a line together in the output.
  if (row != row_ || column != column_) return false;
  constexpr int ShortGap = 6;
  for (int c = column + 1; c <= ScreenModel::Columns && c <= column + ShortGap; ++c) {
    if (!(model.cell(row, c) == shown_[(row - 1) * ScreenModel::Columns + (c - 1)])) return true;
  }
  return false;
}

void TerminalRenderer::moveTo(std::string& out, int row, int column) {
  if (row == row_ && column == column_) return;
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  row_ = row;
  column_ = column;
}

std::string TerminalRenderer::render(const ScreenModel& model) {
  std::string out;
  if (!drawn_) {
    foreground_ = background_ = -1;
    out += colourSequence(7, 0);
    out += "\x1b[2J";
    row_ = column_ = 0;
  }
  for (int r = 1; r <= ScreenModel::Rows; ++r) {
    for (int c = 1; c <= ScreenModel::Columns; ++c) {
      const Cell& cell = model.cell(r, c);
      Cell& shown = shown_[(r - 1) * ScreenModel::Columns + (c - 1)];
      if (drawn_ && cell == shown && !bridgesGap(model, r, c)) continue;
      moveTo(out, r, c);
      if ((cell.foreground & 15) != foreground_ || (cell.background & 15) != background_) {
        foreground_ = cell.foreground & 15;
        background_ = cell.background & 15;
        out += colourSequence(foreground_, background_);
      }
      out += cp437Glyph(cell.code);
      shown = cell;
      // The terminal's cursor moved on; at the last column it waits for a
      // wrap that the next move cancels, so it is taken as unknown there.
      if (c < ScreenModel::Columns) {
        column_ = c + 1;
      } else {
        row_ = column_ = 0;
      }
    }
  }
  drawn_ = true;
  const bool cellsDrawn = !out.empty();
  moveTo(out, model.row(), model.column() > ScreenModel::Columns ? ScreenModel::Columns : model.column());
  if (out.empty()) return out;  // nothing changed
  // The cursor is hidden while cells are drawn, so it does not flicker.
  return cellsDrawn ? "\x1b[?25l" + out + "\x1b[?25h" : out;
}

}  // namespace kinrow
