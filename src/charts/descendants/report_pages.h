// A descendant report laid out as pages, in points, for the canvas
// (printing/canvas.h) to paint: the title, a heading for each generation
// of the reports that go a generation at a time, each entry's paragraphs
// broken into lines of the page's width with a hanging indent, the
// generation numbers as raised smaller text, a list of children in its
// columns ("+", number, Roman numeral). An entry's head never stands alone
// at the foot of a page. Every number that points to an entry is a link to
// it, and the outline names the title and each generation. Pure: the
// widths come from the TextMeasure given, so a test checks the geometry.
#pragma once

#include "charts/descendants/descendant_report.h"
#include "charts/descendants/report_paragraphs.h"
#include "family/family.h"
#include "picture/picture.h"
#include "picture/text_measure.h"

namespace kinrow::descendants {

struct ReportPage {
  double width = 0, height = 0;  // points
};

// The margins and sizes of the report's pages.
constexpr double ReportMargin = 50;
constexpr double BodySize = 9.5;
constexpr double RaisedShare = 0.68;  // a superscript's size, of its line's
constexpr double RaisedRise = 0.36;   // how far its baseline is raised, of its line's size

picture::Picture layOutReport(const family::FamilyTree& tree, const DescendantReport& report,
                              const ParagraphOptions& options, ReportPage page, const picture::TextMeasure& measure);

}  // namespace kinrow::descendants
