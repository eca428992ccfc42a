// The pages of a pictured pedigree as geometry in points: each chart's boxes
// (generation 1 at the left, each person's father above and mother below),
// the lines that join them, every text with its place and width, the
// headings, the links between the charts, and the index of names at the end.
//
// A box is as tall as its text needs within its place in the chart's grid:
// names whole (every given name and the suffix, broken onto lines between
// words), places whole where the box has the lines. A chart whose
// ancestors stop after a few generations needs only the top rows of the
// grid: several such charts share a page, each with its number and heading.
//
// Pure: the widths and line breaks of texts come from a
// picture::TextMeasure, which the canvas makes from the real fonts, so what
// is laid out here is what is drawn, and a test can check from this
// geometry alone that boxes never overlap and that no text leaves its box.
// pedigreePicture() hands the pages to the canvas.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "charts/pedigree/pedigree_people.h"
#include "charts/pedigree/pedigree_plan.h"
#include "picture/picture.h"
#include "picture/text_measure.h"

namespace kinrow::pedigree {

struct PageSize {
  double width = 0;  // points
  double height = 0;
};

using picture::Ascent;
using picture::Descent;
using picture::Rect;
using picture::TextMeasure;

// The smallest box text that is still read on paper: a page that cannot
// hold five generations at this size holds four.
constexpr double ReadableSize = 5.0;
// Below this a chart is not made at all.
constexpr double SmallestSize = 3.0;

// The geometry every chart of a document shares.
struct ChartGeometry {
  int generations = 0;  // per chart
  double margin = 0;
  double top = 0;        // of a whole chart's grid, below the heading
  double height = 0;     // of a whole chart's grid
  double left = 0;
  double width = 0;
  double gap = 0;        // between two columns
  double boxWidth = 0;
  double slot = 0;       // the height of a place of the last column
  double fontSize = 0;   // of every text in the boxes and the index
  double lineHeight = 0;
  double padX = 0, padY = 0;
  double headingHeight = 0;
};

ChartGeometry chartGeometry(PageSize page, int generationsPerChart);
// 5 when five generations can be read on the page, else 4 (else 3).
int generationsPerChartFor(PageSize page);

struct Segment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TextRun {
  double x = 0, baseline = 0, size = 0;
  bool bold = false;
  bool faint = false;  // the number of an empty box
  std::string text;    // UTF-8
  double width = 0;    // as the measure gives it
  int box = -1;        // the box it stands in, -1 for the headings and the index
  std::string link;    // the destination it takes the reader to ("chart-7"), or empty
};

struct DrawnBox {
  Rect rect;
  BoxKind kind = BoxKind::Person;
  int chart = 0;
  int local = 0;
  int rin = 0;  // the person's key in the plan
};

enum class PageKind { Chart, Index };

struct PedigreePage {
  PageKind kind = PageKind::Chart;
  std::vector<int> charts;  // on a chart page, in order
  std::vector<DrawnBox> boxes;
  std::vector<Segment> lines;
  std::vector<TextRun> texts;
  std::vector<picture::Destination> destinations;  // "chart-7" at each chart's heading, "index"
};

// One person of the index of names.
struct NameIndexEntry {
  int rin = 0;        // the key in the plan
  std::string name;   // "ASHFORD, Daniel James"
  std::string years;  // "1850-1920", "b. 1850", "d. 1920" or empty
  std::vector<BoxPlace> places;
};

struct PedigreeDocument {
  PageSize page;
  ChartGeometry geometry;
  int charts = 0;
  int chartPages = 0;
  std::vector<PedigreePage> pages;  // the charts, then the index
  std::vector<NameIndexEntry> names;
  std::string title;                // "Pedigree of ASHFORD, Daniel James"
  std::vector<picture::OutlineEntry> outline;  // "Chart 3: ASHFORD, Richard" ... "Index of names"
};

// The destination of a chart's heading.
std::string chartDestination(int chart);

// Every person `plan` draws, in the order of their sort keys.
std::vector<NameIndexEntry> nameIndex(const PedigreePlan& plan, const PeopleFacts& people);

// The pages laid out one at a time as they are asked for, so a document of
// thousands of pages is never held whole.
class PedigreeLayout {
 public:
  PedigreeLayout(const PedigreePlan& plan, const PeopleFacts& people, PageSize page, const TextMeasure& measure);
  ~PedigreeLayout();
  PedigreeLayout(const PedigreeLayout&) = delete;
  PedigreeLayout& operator=(const PedigreeLayout&) = delete;

  // The document's facts, its pages left empty.
  const PedigreeDocument& document() const;
  std::size_t pageCount() const;  // the pages of charts, then of the index
  PageKind kindOf(std::size_t page) const;
  // The destinations the page holds ("chart-7", "index").
  std::vector<std::string> destinationsOf(std::size_t page) const;
  PedigreePage page(std::size_t page) const;

 private:
  class Pages;
  std::unique_ptr<Pages> pages_;
};

// Every page at once.
PedigreeDocument layOutPedigree(const PedigreePlan& plan, const PeopleFacts& people, PageSize page,
                                const TextMeasure& measure);

// The document as the canvas paints it: a repeat's box shaded, an unknown
// parent's box in grey dashes, every reference to a chart a link to it.
picture::Picture pedigreePicture(const PedigreeDocument& document);
// Page `page` of that picture alone, for painting a page at a time.
picture::Page pedigreePage(const PedigreeDocument& document, std::size_t page);
picture::Page pedigreePage(const PedigreePage& page, PageSize size);

}  // namespace kinrow::pedigree
