// The pages of the family group sheets as a picture for the canvas
// (printing/canvas.h): every box, rule and text where the layout put it,
// each "see sheet S" a link to the first page of sheet S, that page a
// destination of its own, and the document's outline a sheet an entry and
// the index one more.
#pragma once

#include <string_view>

#include "charts/family/family_sheet.h"
#include "charts/family/sheet_pages.h"
#include "picture/picture.h"
#include "picture/text_measure.h"

namespace kinrow::family_sheet {

// The widths of a picture::TextMeasure (the canvas's fonts) as the layout asks for them.
class PictureMeasure final : public SheetMeasure {
 public:
  explicit PictureMeasure(const picture::TextMeasure& measure) : measure_(measure) {}
  double width(std::string_view utf8, double size, bool bold) const override {
    return measure_.width(utf8, picture::Font{size, bold});
  }

 private:
  const picture::TextMeasure& measure_;
};

picture::Picture sheetPicture(const SheetDocument& document, const SheetPages& pages);

// The picture made a page at a time, as the layout hands its pages over
// (layOutSheets with `take`), each page let go once it is drawn here.
class SheetPictureMaker {
 public:
  SheetPictureMaker(const SheetDocument& document, double pageWidth, double pageHeight);
  void add(SheetPage&& page);
  // The picture, each page with "Page n of N" at its foot.
  picture::Picture finish(const SheetMeasure& measure);

 private:
  const SheetDocument& document_;
  picture::Picture picture_;
  double width_, height_;
  bool indexListed_ = false;
};

}  // namespace kinrow::family_sheet
