/*
 * Paints a laid-out pedigree through cairo as a whole PDF, or as one page in SVG or PNG. The
 * constructor finds the libraries and loads the two font faces; what goes wrong there is kept in
 * problem_, which each output method returns when the painter is not ready. The layout takes its
 * text widths from measure(), and the same faces and font options then draw the text, so measured
 * and drawn widths agree. Each output method makes its own surface, sends pages through PageDrawer
 * and leaves the final status check and the release of the surface to finished().
 */
#include "charts/pedigree/pedigree_painter.h"

#include <cmath>

#include "printing/cairo_stream.h"
#include "printing/pdf_libraries.h"

namespace kinrow::pedigree {

namespace {

constexpr const char* FontFamily = "DejaVu Sans";
// Pen widths in points, like all the page geometry; on a PNG they grow with the dpi.
constexpr double BoxLine = 0.6;
constexpr double JoinLine = 0.5;

// Takes over the surface and destroys it, so the caller must not use it afterwards. The drawing
// context's status comes in as an argument because the context is already gone; the surface's own
// error is read only when that one was clean. A refused output is reported ahead of cairo's status
// text.
PaintResult finished(const printing::PdfLibraries& lib, cairo_surface_t* surface, const printing::CairoSink& closure,
                     cairo_status_t status) {
  PaintResult result;
  if (status == CAIRO_STATUS_SUCCESS) status = lib.cairo_surface_status(surface);
  lib.cairo_surface_destroy(surface);
  if (closure.failed) result.problem = "the document could not be handed over";
  else if (status != CAIRO_STATUS_SUCCESS)
    result.problem = std::string("the document could not be made: ") + lib.cairo_status_to_string(status);
  else result.ok = true;
  return result;
}

}  // namespace

// DejaVu Sans and its bold face, and the same at a size of one point for
// measuring. Unhinted metrics, so widths grow exactly with the size and a
// text is as wide on a PNG as in the PDF.
class PedigreePainter::Fonts : public TextMeasure {
 public:
  explicit Fonts(const printing::PdfLibraries& lib) : lib_(lib) {
    options_ = lib.cairo_font_options_create();
    lib.cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
    lib.cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
    for (int bold = 0; bold < 2; ++bold) {
      faces_[bold] = printing::findFontFace(lib, FontFamily, bold == 1, problem_);
      // Faces not reached stay null, and the destructor skips them.
      if (faces_[bold] == nullptr) return;
      cairo_matrix_t unit;
      lib.cairo_matrix_init_identity(&unit);
      // Identity for both the font matrix and the page matrix gives a size of one unit, so a
      // caller multiplies by the size: an advance of 0.6 here is 4.8 points at size 8.
      unit_[bold] = lib.cairo_scaled_font_create(faces_[bold], &unit, &unit, options_);
    }
  }
  ~Fonts() override {
    for (int bold = 0; bold < 2; ++bold) {
      if (unit_[bold] != nullptr) lib_.cairo_scaled_font_destroy(unit_[bold]);
      if (faces_[bold] != nullptr) lib_.cairo_font_face_destroy(faces_[bold]);
    }
    lib_.cairo_font_options_destroy(options_);
  }
  // The destructor releases raw cairo handles, so a copy would release them twice.
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  const std::string& problem() const { return problem_; }
  cairo_font_face_t* face(bool bold) const { return faces_[bold ? 1 : 0]; }
  const cairo_font_options_t* options() const { return options_; }

  double width(std::string_view utf8, bool bold) const override {
    if (utf8.empty()) return 0;
    const std::string text(utf8);  // cairo takes a terminated text
    cairo_text_extents_t extents;
    lib_.cairo_scaled_font_text_extents(unit_[bold ? 1 : 0], text.c_str(), &extents);
    // The advance, not the inked width: it counts blanks too, and the index layout measures a
    // single blank to space its words.
    return extents.x_advance;
  }

 private:
  const printing::PdfLibraries& lib_;
  cairo_font_options_t* options_ = nullptr;
  cairo_font_face_t* faces_[2] = {nullptr, nullptr};
  cairo_scaled_font_t* unit_[2] = {nullptr, nullptr};
  std::string problem_;
};

namespace {

// Draws one page in points, whatever the surface. Ending the page and reading the status are left
// to the caller.
class PageDrawer {
 public:
  PageDrawer(const printing::PdfLibraries& lib, const cairo_font_options_t* options) : lib_(lib), options_(options) {}

  void draw(cairo_t* cr, const PedigreePage& page, cairo_font_face_t* regular, cairo_font_face_t* bold) const {
    // These must be the options the widths were measured with, or texts could outgrow the room the
    // layout gave them.
    lib_.cairo_set_font_options(cr, options_);
    for (const DrawnBox& box : page.boxes) {
      const Rect& r = box.rect;
      lib_.cairo_rectangle(cr, r.x, r.y, r.width, r.height);
      // A repeat is shaded, an unknown parent's box only outlined in grey
      // dashes.
      if (box.kind == BoxKind::Repeat) {
        lib_.cairo_set_source_rgb(cr, 0.92, 0.92, 0.92);
        lib_.cairo_fill(cr);
        // The fill used up the path, so the outline needs the rectangle again.
        lib_.cairo_rectangle(cr, r.x, r.y, r.width, r.height);
      }
      if (box.kind == BoxKind::Empty) {
        const double dash[] = {2.0, 1.5};
        lib_.cairo_set_dash(cr, dash, 2, 0);
        lib_.cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
      } else {
        lib_.cairo_set_dash(cr, nullptr, 0, 0);
        lib_.cairo_set_source_rgb(cr, 0, 0, 0);
      }
      lib_.cairo_set_line_width(cr, BoxLine);
      lib_.cairo_stroke(cr);
    }
    // The dash stays set in the context, and the last box may have been an empty one.
    lib_.cairo_set_dash(cr, nullptr, 0, 0);
    lib_.cairo_set_source_rgb(cr, 0, 0, 0);
    lib_.cairo_set_line_width(cr, JoinLine);
    for (const Segment& s : page.lines) {
      lib_.cairo_move_to(cr, s.x1, s.y1);
      lib_.cairo_line_to(cr, s.x2, s.y2);
    }
    // One stroke for all the joining lines; each move_to began a separate piece, so they are not
    // linked to one another.
    lib_.cairo_stroke(cr);
    for (const TextRun& run : page.texts) {
      if (run.text.empty()) continue;
      lib_.cairo_set_font_face(cr, run.bold ? bold : regular);
      lib_.cairo_set_font_size(cr, run.size);
      if (run.faint) lib_.cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
      else lib_.cairo_set_source_rgb(cr, 0, 0, 0);
      lib_.cairo_move_to(cr, run.x, run.baseline);
      lib_.cairo_show_text(cr, run.text.c_str());
    }
  }

 private:
  const printing::PdfLibraries& lib_;
  const cairo_font_options_t* options_;
};

}  // namespace

PedigreePainter::PedigreePainter() {
  lib_ = printing::pdfLibraries(problem_);
  if (lib_ == nullptr) return;
  fonts_ = std::make_unique<Fonts>(*lib_);
  // Empty unless a face could not be found.
  problem_ = fonts_->problem();
}

// Defined here because the unique_ptr can only delete Fonts where its full definition is known.
PedigreePainter::~PedigreePainter() = default;

// Valid only once the libraries were found, since fonts_ is not made without them.
const TextMeasure& PedigreePainter::measure() const { return *fonts_; }

// Rounds up so no edge of the page is cut: 595 points at 100 dpi are 826.4 pixels, so 827. The
// tiny subtraction keeps a whole result such as 850 from becoming 851 through floating-point
// error.
std::pair<int, int> PedigreePainter::pixelSize(PageSize page, double dpi) {
  return {static_cast<int>(std::ceil(page.width * dpi / 72 - 1e-9)), static_cast<int>(std::ceil(page.height * dpi / 72 - 1e-9))};
}

PaintResult PedigreePainter::pdf(const PedigreeDocument& document, const std::string& title, const PaintOutput& out) const {
  if (!ready()) return PaintResult{false, problem_};
  const printing::PdfLibraries& lib = *lib_;
  // The document is made in memory and handed over whole: cairo 1.16 ends
  // a PDF with an outline by reading freed memory when its output fails, so
  // its output here never does. A document is some kilobytes a chart.
  std::string made;
  const PaintOutput collect = [&made](std::string_view bytes) {
    made.append(bytes);
    return true;
  };
  // Cairo keeps this pointer and writes through it until the surface is finished, so closure must
  // outlive that call.
  printing::CairoSink closure{&collect};
  cairo_surface_t* surface =
      lib.cairo_pdf_surface_create_for_stream(printing::writeToSink, &closure, document.page.width, document.page.height);
  lib.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  lib.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "KINROW");
  cairo_t* cr = lib.cairo_create(surface);
  const PageDrawer drawer(lib, fonts_->options());
  bool indexListed = false;
  for (std::size_t p = 0; p < document.pages.size(); ++p) {
    const PedigreePage& page = document.pages[p];
    drawer.draw(cr, page, fonts_->face(false), fonts_->face(true));
    // One entry for each chart, one for the index.
    if (page.kind == PageKind::Chart || !indexListed) {
      // Link pages count from 1. With four charts and two index pages the entries lead to pages 1
      // to 5, and page 6 gets none.
      const std::string link = "page=" + std::to_string(p + 1);
      lib.cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, page.outline.c_str(), link.c_str(),
                                        static_cast<cairo_pdf_outline_flags_t>(0));
      indexListed = indexListed || page.kind == PageKind::Index;
    }
    lib.cairo_show_page(cr);
  }
  // Read before the context is destroyed. Finishing the surface then writes the end of the PDF, so
  // `made` is complete only after that.
  const cairo_status_t status = lib.cairo_status(cr);
  lib.cairo_destroy(cr);
  lib.cairo_surface_finish(surface);
  PaintResult result = finished(lib, surface, closure, status);
  if (result.ok && !out(made)) result = PaintResult{false, "the document could not be handed over"};
  return result;
}

// `page` counts from 0 through charts and index alike; at() throws when it is out of range. Bytes
// go to `out` as cairo produces them, so some may have been delivered before a failure is
// reported.
PaintResult PedigreePainter::svg(const PedigreeDocument& document, std::size_t page, const PaintOutput& out) const {
  if (!ready()) return PaintResult{false, problem_};
  const printing::PdfLibraries& lib = *lib_;
  printing::CairoSink closure{&out};
  cairo_surface_t* surface =
      lib.cairo_svg_surface_create_for_stream(printing::writeToSink, &closure, document.page.width, document.page.height);
  lib.cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
  cairo_t* cr = lib.cairo_create(surface);
  // A white page under the drawing: a browser shows the SVG on its own
  // background otherwise.
  lib.cairo_set_source_rgb(cr, 1, 1, 1);
  lib.cairo_paint(cr);
  PageDrawer(lib, fonts_->options()).draw(cr, document.pages.at(page), fonts_->face(false), fonts_->face(true));
  lib.cairo_show_page(cr);
  const cairo_status_t status = lib.cairo_status(cr);
  lib.cairo_destroy(cr);
  lib.cairo_surface_finish(surface);
  return finished(lib, surface, closure, status);
}

PaintResult PedigreePainter::png(const PedigreeDocument& document, std::size_t page, double dpi,
                                 const PaintOutput& out) const {
  if (!ready()) return PaintResult{false, problem_};
  const printing::PdfLibraries& lib = *lib_;
  const auto [width, height] = pixelSize(document.page, dpi);
  cairo_surface_t* surface = lib.cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = lib.cairo_create(surface);
  lib.cairo_set_source_rgb(cr, 1, 1, 1);
  lib.cairo_paint(cr);
  // Set after the white ground is painted; from here the drawing's points map to pixels, 150 dpi
  // giving a factor of about 2.08.
  lib.cairo_scale(cr, dpi / 72, dpi / 72);
  PageDrawer(lib, fonts_->options()).draw(cr, document.pages.at(page), fonts_->face(false), fonts_->face(true));
  lib.cairo_surface_flush(surface);
  cairo_status_t status = lib.cairo_status(cr);
  lib.cairo_destroy(cr);
  printing::CairoSink closure{&out};
  // An image surface sends nothing while it is drawn on; the PNG is encoded here, and only if the
  // drawing succeeded.
  if (status == CAIRO_STATUS_SUCCESS) status = lib.cairo_surface_write_to_png_stream(surface, printing::writeToSink, &closure);
  return finished(lib, surface, closure, status);
}

}  // namespace kinrow::pedigree
