// The family group sheets as printed pages, in points (y down the page):
// every page under a band with the document's title and the sheet's
// number, the sheet's heading (repeated, "continued", on each page a family
// runs on to), the partners' blocks, the marriage, the children a block each
// (a child's block never split while a page can hold it), and the index of
// names in two columns at the end. Each "see sheet S" and each sheet number
// of the index is a link to the first page of sheet S.
//
// Pure: the widths of texts come from a SheetMeasure, which the painter
// answers from the very fonts it draws with, so a test can check from this
// geometry alone what each page holds, where it links, and that no text
// leaves its page.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "charts/family/family_sheet.h"

namespace kinrow::family_sheet {

// The advance width of one line of text, in points.
class SheetMeasure {
 public:
  virtual ~SheetMeasure() = default;
  virtual double width(std::string_view utf8, double size, bool bold) const = 0;
};

struct PageRect {
  double x = 0, y = 0, width = 0, height = 0;
  double right() const { return x + width; }
  double bottom() const { return y + height; }
};

enum class TextTone { Plain, Faint, Link };

struct PageText {
  double x = 0, baseline = 0, size = 0;
  bool bold = false;
  TextTone tone = TextTone::Plain;
  std::string text;  // UTF-8, as drawn
  double width = 0;  // as the measure gives it
};

struct PageBox {
  PageRect rect;
  bool shaded = false;   // a band: a block's title row
  bool outlined = true;
};

struct PageRule {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct PageLink {
  PageRect area;
  int sheet = 0;  // the sheet whose first page it opens
};

enum class SheetPageKind { Sheet, Index };

struct SheetPage {
  SheetPageKind kind = SheetPageKind::Sheet;
  int sheet = 0;        // a sheet's page: its sheet
  int pageOfSheet = 1;  // 1 for the first page of a sheet, 2 ... for the pages it runs on to
  std::vector<int> children;  // the orders of the children whose block starts on the page
  std::vector<PageBox> boxes;
  std::vector<PageRule> rules;
  std::vector<PageText> texts;
  std::vector<PageLink> links;
};

struct SheetPages {
  double width = 0, height = 0;  // of every page, points
  std::vector<SheetPage> pages;  // the sheets' pages in order, then the index's
  std::vector<std::size_t> firstPage;  // of sheet S at [S - 1]

  std::size_t sheetPages() const;  // the pages of the sheets alone
};

// The name of the place a link to sheet S opens: "sheet-S".
std::string sheetDestination(int sheet);

SheetPages layOutSheets(const SheetDocument& document, double pageWidth, double pageHeight, const SheetMeasure& measure);

// The same a page at a time, each handed to `take` as soon as it is made,
// without the "Page n of N" at its foot (pageFoot makes it once the pages
// are counted): a document of thousands of pages need not be held twice.
// Returns the first page of each sheet.
std::vector<std::size_t> layOutSheets(const SheetDocument& document, double pageWidth, double pageHeight,
                                      const SheetMeasure& measure, const std::function<void(SheetPage&&)>& take);
// "Page n of N" at the foot of page `page` (from 0) of `pages`.
PageText pageFoot(std::size_t page, std::size_t pages, double pageWidth, double pageHeight, const SheetMeasure& measure);

}  // namespace kinrow::family_sheet
