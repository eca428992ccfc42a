// Printed pages as a dot-matrix printer on continuous paper leaves them:
// lines of characters at fixed positions, measured in units of 1/360 inch
// from the top of the form and from the printer's left edge. Every pitch and
// line spacing the printer knows is a whole number of these units (a pica
// cell is 36, a condensed elite cell 18, a 1/8-inch line 45).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kinrow::printing {

constexpr int UnitsPerInch = 360;

// Characters printed one after another at one pitch: cell i begins at
// x + i * pitch. The codes are code page 437 characters, blanks included.
struct TextRun {
  int x = 0;
  int pitch = 0;
  std::string codes;

  int right() const { return x + pitch * static_cast<int>(codes.size()); }
};

// One print line: its top edge and the line spacing in force when it was
// printed (the height its characters are drawn in). Runs that a carriage
// return sent back over the line overprint the earlier ones.
struct PrintLine {
  int top = 0;
  int height = 0;
  std::vector<TextRun> runs;
};

struct Page {
  std::vector<PrintLine> lines;  // in the order they were printed, top to bottom

  // The right edge of the furthest character of the page; 0 when blank.
  int rightEdge() const {
    int edge = 0;
    for (const PrintLine& line : lines) {
      for (const TextRun& run : line.runs) {
        if (run.right() > edge) edge = run.right();
      }
    }
    return edge;
  }
};

}  // namespace kinrow::printing
