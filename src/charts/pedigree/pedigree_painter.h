// The pages of a pictured pedigree drawn through cairo: a PDF of every page
// (the fonts embedded as subsets, an outline entry for each chart and the
// index), or one page as a standalone SVG or a PNG at a resolution of its
// own. cairo and fontconfig are loaded the first time a painter is made
// (printing/pdf_libraries.h); the painter's fonts give the layout its
// measure, so what is laid out is exactly what is drawn.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "charts/pedigree/pedigree_layout.h"

namespace kinrow::printing {
struct PdfLibraries;
}

namespace kinrow::pedigree {

// Takes each piece of a document in order; false stops the writing.
using PaintOutput = std::function<bool(std::string_view bytes)>;

struct PaintResult {
  bool ok = false;
  std::string problem;  // why not, in plain words
};

class PedigreePainter {
 public:
  // Loads the libraries and finds DejaVu Sans and DejaVu Sans Bold; see
  // ready().
  PedigreePainter();
  ~PedigreePainter();
  PedigreePainter(const PedigreePainter&) = delete;
  PedigreePainter& operator=(const PedigreePainter&) = delete;

  bool ready() const { return problem_.empty(); }
  // Why the painter cannot draw: a library or a font missing, and the
  // Debian package that holds it.
  const std::string& problem() const { return problem_; }

  // The widths of texts in the painter's fonts; only when ready().
  const TextMeasure& measure() const;

  PaintResult pdf(const PedigreeDocument& document, const std::string& title, const PaintOutput& out) const;
  PaintResult svg(const PedigreeDocument& document, std::size_t page, const PaintOutput& out) const;
  // `dpi` pixels to the inch.
  PaintResult png(const PedigreeDocument& document, std::size_t page, double dpi, const PaintOutput& out) const;

  // The size in pixels of a page at `dpi`.
  static std::pair<int, int> pixelSize(PageSize page, double dpi);

 private:
  class Fonts;
  const printing::PdfLibraries* lib_ = nullptr;
  std::unique_ptr<Fonts> fonts_;
  std::string problem_;
};

}  // namespace kinrow::pedigree
