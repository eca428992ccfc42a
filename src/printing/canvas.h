// The canvas every picture of a chart is painted on: a picture::Picture
// (picture/picture.h, pages in points) as a PDF of every page, or one page
// as a PNG at a resolution of its own or as an SVG.
//
// Texts are laid out by Pango over cairo: fonts found through fontconfig
// (DejaVu Sans, Noto Sans CJK for Chinese, Japanese and Korean, whatever
// fontconfig falls back to for a letter neither has), shaped, right-to-left
// scripts in their order, lines broken by Unicode's rules. measure() gives a
// chart the widths and line breaks of those very fonts, unhinted, so a text
// is as wide in the PDF as on a PNG of any resolution and as its chart
// measured it.
//
// - PDF: the fonts embedded as subsets; each Link a link to its
//   Destination, the picture's outline as the document's.
// - PNG: one page on white, links left out.
// - SVG: written here from the same items, texts as real <text> elements
//   (searchable and selectable in a browser) at the positions laid out,
//   each held to its measured length, the fonts named with fallbacks; a
//   text along an arc is a <textPath>; a link an <a> around its area.
//
// cairo, fontconfig and Pango are loaded the first time a canvas is made
// (printing/pdf_libraries.h): a command that draws nothing never maps them.
// A canvas is for one thread at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "picture/picture.h"
#include "picture/text_measure.h"
#include "printing/svg_page.h"

namespace kinrow::printing {

struct PdfLibraries;

// Takes each piece of a document in order; false stops the writing.
using CanvasOutput = std::function<bool(std::string_view bytes)>;

struct CanvasResult {
  bool ok = false;
  std::string problem;  // why not, in plain words
};

// Where an SVG page's link to `destination` goes ("#name", "chart-7.svg#name"),
// or empty for no link.
using SvgLinkTarget = SvgHref;

class Canvas {
 public:
  // Loads the libraries and finds the fonts; see ready().
  Canvas();
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool ready() const { return problem_.empty(); }
  // Why the canvas cannot paint: a library or DejaVu Sans missing, with
  // the Debian package that holds it.
  const std::string& problem() const { return problem_; }

  // The widths and line breaks of the canvas's fonts; only when ready().
  const picture::TextMeasure& measure() const;

  CanvasResult pdf(const picture::Picture& picture, const CanvasOutput& out) const;
  // The same for `pages` pages made one at a time as they are painted
  // (page(0), page(1) ...), so a document of thousands of pages is never
  // held whole; the PDF goes to `out` as cairo makes it.
  using PageSource = std::function<picture::Page(std::size_t)>;
  CanvasResult pdf(const std::string& title, const std::vector<picture::OutlineEntry>& outline, std::size_t pages,
                   const PageSource& page, const CanvasOutput& out) const;
  // `dpi` pixels to the inch.
  CanvasResult png(const picture::Page& page, double dpi, const CanvasOutput& out) const;
  // Links go where `target` says; without one, to a destination of the
  // same page ("#name") and nowhere else.
  CanvasResult svg(const picture::Page& page, const CanvasOutput& out, const SvgLinkTarget& target = {}) const;

  // The size in pixels of a page at `dpi`; cairo's images end at 32767 a side.
  static std::pair<int, int> pixelSize(double width, double height, double dpi);
  static constexpr int MostPixels = 32767;

  class Fonts;  // the canvas's own

 private:
  const PdfLibraries* lib_ = nullptr;
  std::unique_ptr<Fonts> fonts_;
  std::string problem_;
};

}  // namespace kinrow::printing
