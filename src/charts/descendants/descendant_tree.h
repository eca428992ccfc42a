// The descendants of one person drawn as a tree: the person at the top,
// each generation a row below, each descendant side by side with his or
// her spouses and their children under them, joined by lines. A box is as
// tall as its text needs, the boxes of a row as tall as its tallest: the
// name whole, broken between words (a word wider than the box between its
// letters, none lost), the facts and the references under it.
//
// Chart after chart: a chart holds as many generations as fit the page's
// height and width; a person in its last row whose children are known goes
// on as the top of a chart of his or her own ("continued on chart 7"
// there, "from chart 2" on chart 7), and a family too wide for one chart
// goes on with its later children on the next, so no box is ever cut at a
// page's edge. Charts are numbered in the order a reader turns to them,
// and as many of them share a page, one under the other, as fit it.
//
// Every person is drawn in full once. A descendant stands in full where
// the descendant report (depth first) enters him or her; every other place
// of the same person (a descendant married to another descendant, the
// child of cousins under the second parent, a spouse married twice into
// the family) is a shaded box that names the person and says where the
// full one is ("see chart 3, no. 12"), so the tree never has more boxes
// than its people and its places. An index of names follows.
//
// Pure: the widths of texts come from the TextMeasure given, so what is
// laid out is what is drawn and a test can check from the geometry alone
// that no boxes overlap, no text leaves its box, no line crosses a box and
// every person stands in full once.
#pragma once

#include <string>
#include <vector>

#include "charts/descendants/descendant_report.h"
#include "charts/pedigree/pedigree_tree.h"
#include "family/family.h"
#include "picture/picture.h"
#include "picture/text_measure.h"

namespace kinrow::descendants {

struct TreePageSize {
  double width = 0, height = 0;  // points
};

enum class TreeBoxKind {
  Descendant,  // a descendant in full
  Spouse,      // a spouse in full
  Continued,   // the top of a continuation chart, the person repeated from the chart before
  Reference,   // a person drawn in full elsewhere: named, and where
};

struct BoxPlace {
  int chart = 0;
  int local = 0;  // the box's number on its chart, from 1
  bool operator==(const BoxPlace&) const = default;
};

struct TreeText {
  std::string text;
  picture::Point at;  // the start of its baseline
  picture::Font font;
  double width = 0;   // as the measure gives it
  int box = -1;       // the box it stands in, -1 for the heading and the index
};

struct TreeSegment {
  picture::Point from, to;
};

struct TreeBox {
  picture::Rect rect;
  int chart = 0;  // the chart it stands on
  TreeBoxKind kind = TreeBoxKind::Descendant;
  family::PersonId person = family::NoPerson;
  int local = 0;
  BoxPlace see;        // a Reference: the full box; Continued: the box it continues
  int continuedOn = 0;  // the chart its children (or its later children) go on to, 0 when none
};

enum class TreePageKind { Chart, Index };

struct TreePage {
  TreePageKind kind = TreePageKind::Chart;
  std::vector<int> charts;  // the charts on it, from the top; none on an index page
  std::vector<TreeBox> boxes;
  std::vector<TreeSegment> lines;
  std::vector<TreeText> texts;
  std::vector<picture::Link> links;
  std::vector<picture::Destination> destinations;
  std::vector<std::string> outline;  // an entry for each chart ("Chart 3: Bob Able"), or "Index of names"
};

struct TreeIndexEntry {
  family::PersonId person = family::NoPerson;
  std::string name;   // "ABLE, Bob"
  std::string years;  // "1826-1890", "b. Abt 1835"
  std::vector<BoxPlace> places;  // the full box first
};

struct TreeDocument {
  TreePageSize page;
  std::string title;  // "Descendants of Adam Able"
  int charts = 0;
  std::vector<TreePage> pages;  // the charts' pages, then the index's
  std::vector<TreeIndexEntry> names;
  int chartPages = 0;  // the pages holding the charts, before the index's
  // The sizes the chart pages were laid out at.
  double boxWidth = 0, fontSize = 0;
};

// `report` is the depth-first report (daboville numbering) of the person;
// `style` writes the index's surnames in capitals and orders its names.
TreeDocument layOutDescendantTree(const family::FamilyTree& tree, const DescendantReport& report, TreePageSize page,
                                  const picture::TextMeasure& measure,
                                  const pedigree::NameStyle& style = pedigree::NameStyle::plain());

// The document as the canvas paints it.
picture::Picture treePicture(const TreeDocument& document);

// The destination of a box ("box-3-12") and of a chart's page ("chart-3").
std::string boxDestination(BoxPlace place);
std::string chartDestination(int chart);

}  // namespace kinrow::descendants
