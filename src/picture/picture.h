// A picture as a chart lays it out: pages in points (y grows down the
// page), each a list of lines, boxes, ring sectors, arcs and single lines of
// text in the order they are painted over one another, with the areas that
// link to a named place of the same document and the document's outline.
//
// Pure: no library draws here. A chart fills a Picture, measuring its texts
// with a TextMeasure (picture/text_measure.h); printing/canvas.h paints it as
// PDF, PNG or SVG with the very fonts that measured it, so what is laid out
// is exactly what is drawn and a test can check the geometry alone.
//
// Angles are in degrees, clockwise from the direction of +x (3 o'clock), as
// they look on the page.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kinrow::picture {

struct Colour {
  double red = 0, green = 0, blue = 0;  // 0 to 1
  // A grey: 0 black, 1 white.
  static constexpr Colour grey(double level) { return Colour{level, level, level}; }
  bool operator==(const Colour&) const = default;
};
constexpr Colour Black{0, 0, 0};
constexpr Colour White{1, 1, 1};

// Every text is in the house's sans serif: DejaVu Sans, with Noto Sans CJK
// for Chinese, Japanese and Korean and whatever fontconfig finds for a
// letter neither has.
struct Font {
  double size = 10;  // points
  bool bold = false;
  bool operator==(const Font&) const = default;
};

struct Point {
  double x = 0, y = 0;
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool contains(const Rect& r) const {
    return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
  }
};

struct Stroke {
  double width = 0.5;
  Colour colour = Black;
  std::vector<double> dash;  // on, off, on ... in points; empty for a solid line
};

struct Line {
  Point from, to;
  Stroke stroke;
};

// A rectangle filled, outlined, or both.
struct Box {
  Rect rect;
  std::optional<Colour> fill;
  std::optional<Stroke> stroke;
};

// The ring between two circles from `start` through `sweep` degrees: a
// wedge when inner is 0, a whole ring (or disc) when sweep is 360.
struct Sector {
  Point centre;
  double inner = 0, outer = 0;
  double start = 0, sweep = 0;
  std::optional<Colour> fill;
  std::optional<Stroke> stroke;
};

// A stroked piece of a circle.
struct Arc {
  Point centre;
  double radius = 0;
  double start = 0, sweep = 0;
  Stroke stroke;
};

enum class Anchor { Start, Middle, End };

// One line of text. `at` is on its baseline: its start (the left end of
// the line as laid out, whatever the direction of its script), middle or
// end. `angle` turns the line about `at`. A text is never wrapped here: a
// chart breaks its texts into lines with TextMeasure::wrap first.
struct Text {
  std::string text;  // UTF-8
  Point at;
  Font font;
  Colour colour = Black;
  Anchor anchor = Anchor::Start;
  double angle = 0;
  // The width the chart measured the text at (TextMeasure::width), which
  // spares the canvas measuring it again; negative when not measured.
  double width = -1;
};

// One line of text along a circle of `radius` about `centre`, its baseline
// on the circle, centred on the direction `angle`, read clockwise (the
// letters stand on the circle, upright at the top).
struct ArcText {
  std::string text;
  Point centre;
  double radius = 0;
  double angle = 270;
  Font font;
  Colour colour = Black;
  // Read counter-clockwise instead, the letters hanging from the circle
  // towards the centre: upright below the centre, where clockwise text
  // would stand on its head.
  bool inward = false;
};

using Item = std::variant<Line, Box, Sector, Arc, Text, ArcText>;

// An area that takes the reader to a Destination of the same document.
struct Link {
  Rect area;
  std::string destination;
};

// A named place of the document, the top left corner of what a link shows.
struct Destination {
  std::string name;  // letters, digits, '-' and '_' only
  Point at;
};

struct Page {
  double width = 0, height = 0;
  std::vector<Item> items;  // painted in this order, each over those before it
  std::vector<Link> links;
  std::vector<Destination> destinations;

  void add(Item item) { items.push_back(std::move(item)); }
};

// An entry of the document outline (the PDF viewer's bookmarks): a title
// and the destination it opens, under the last entry of the level above.
struct OutlineEntry {
  std::string title;
  std::string destination;
  int level = 0;  // 0 at the top
};

struct Picture {
  std::string title;  // the document's title
  std::vector<Page> pages;
  std::vector<OutlineEntry> outline;
};

}  // namespace kinrow::picture
