// The pages of a pictured pedigree as geometry in points: each chart's boxes
// (generation 1 at the left, each person's father above and mother below),
// the lines that join them, every text with its place and width, the page
// heading with the chart number and the base person's name, and the index
// of names at the end. Pure: the widths of texts come from a TextMeasure,
// which the painter makes from the real font, so what is laid out here is
// what is drawn, and a test can check from this geometry alone that boxes
// never overlap and that no text leaves its box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "charts/pedigree/pedigree_people.h"
#include "charts/pedigree/pedigree_plan.h"

namespace kinrow::pedigree {

struct PageSize {
  double width = 0;  // points
  double height = 0;
};

// The advance width of a text at a size of one point, in points.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual double width(std::string_view utf8, bool bold) const = 0;
};

// How far a letter reaches above and below its baseline, as shares of the
// size (those of DejaVu Sans, with a little to spare).
constexpr double Ascent = 0.93;
constexpr double Descent = 0.24;

// The smallest box text that is still read on paper: a page that cannot
// hold five generations at this size holds four.
constexpr double ReadableSize = 5.0;
// Below this a chart is not made at all.
constexpr double SmallestSize = 3.0;

// The geometry every chart page of a document shares.
struct ChartGeometry {
  int generations = 0;  // per chart
  double margin = 0;
  double top = 0;        // of the chart area, below the heading
  double height = 0;     // of the chart area
  double left = 0;
  double width = 0;
  double gap = 0;        // between two columns
  double boxWidth = 0;
  double boxHeight = 0;
  double fontSize = 0;   // of every text in the boxes and the index
  double lineHeight = 0;
  double padX = 0, padY = 0;
};

ChartGeometry chartGeometry(PageSize page, int generationsPerChart);
// 5 when five generations can be read on the page, else 4 (else 3).
int generationsPerChartFor(PageSize page);

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  double right() const { return x + width; }
  double bottom() const { return y + height; }
};

struct Segment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TextRun {
  double x = 0, baseline = 0, size = 0;
  bool bold = false;
  bool faint = false;  // the number of an empty box
  std::string text;    // UTF-8
  double width = 0;    // as the measure gives it
  int box = -1;        // the box it stands in, -1 for the heading and the index
};

struct DrawnBox {
  Rect rect;
  BoxKind kind = BoxKind::Person;
  int local = 0;
  int rin = 0;
};

enum class PageKind { Chart, Index };

struct PedigreePage {
  PageKind kind = PageKind::Chart;
  int chart = 0;         // for a chart page
  std::string outline;   // the document outline's entry ("Chart 3: ASHFORD, Richard")
  std::vector<DrawnBox> boxes;
  std::vector<Segment> lines;
  std::vector<TextRun> texts;
};

// One person of the index of names.
struct NameIndexEntry {
  int rin = 0;
  std::string name;   // "ASHFORD, Daniel James"
  std::string years;  // "1850-1920", "b. 1850", "d. 1920" or empty
  std::vector<BoxPlace> places;
};

struct PedigreeDocument {
  PageSize page;
  ChartGeometry geometry;
  int chartPages = 0;
  std::vector<PedigreePage> pages;  // the charts, then the index
  std::vector<NameIndexEntry> names;
};

// The text, shortened when it is wider than `maxWidth`: words are dropped
// from the end and an ellipsis put in their place; a first word too wide
// on its own loses letters, whole letters only.
std::string fitText(std::string_view utf8, double maxWidth, const TextMeasure& measure, bool bold, double size);

// Every person `plan` draws, in the order of surname and given names.
std::vector<NameIndexEntry> nameIndex(const PedigreePlan& plan, const PeopleFacts& people);

PedigreeDocument layOutPedigree(const PedigreePlan& plan, const PeopleFacts& people, PageSize page,
                                const TextMeasure& measure);

}  // namespace kinrow::pedigree
