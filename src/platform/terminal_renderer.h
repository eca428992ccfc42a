// Brings a terminal up to date with a ScreenModel: the cells that changed
// since the last frame, each as its code page 437 glyph in UTF-8, with ANSI
// (ECMA-48) sequences for cursor and colour. The model is drawn at the
// top-left 80x25 of the terminal. The only control bytes in the output are
// those of the renderer's own sequences: a cell holding ESC shows as its
// glyph.
#pragma once

#include <array>
#include <string>

#include "platform/screen_model.h"

namespace kinrow {

class TerminalRenderer {
 public:
  // The bytes that make the terminal show `model`, cursor included. The
  // first frame, and the first after redrawAll(), clears the terminal and
  // draws every cell.
  std::string render(const ScreenModel& model);
  // The terminal's contents are no longer known (it was resized).
  void redrawAll() { drawn_ = false; }

  // The SGR sequence for a DOS colour pair (foreground 0-15 on background
  // 0-15); the DOS palette order is mapped onto the ANSI one.
  static std::string colourSequence(int foreground, int background);

 private:
  void moveTo(std::string& out, int row, int column);
  // Whether the unchanged cell at row, column is best drawn again, as the
  // terminal's cursor is there and a changed cell follows closely.
  bool bridgesGap(const ScreenModel& model, int row, int column) const;

  std::array<Cell, ScreenModel::Rows * ScreenModel::Columns> shown_{};
  bool drawn_ = false;
  // Where the terminal's cursor is and which colours it writes in; row 0
  // when unknown.
  int row_ = 0;
  int column_ = 0;
  int foreground_ = -1;
  int background_ = -1;
};

}  // namespace kinrow
