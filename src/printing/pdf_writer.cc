#include "printing/pdf_writer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "text/cp437.h"
#include "printing/cairo_stream.h"
#include "printing/escp_renderer.h"
#include "printing/pdf_libraries.h"

namespace kinrow::printing {

namespace {

constexpr const char* FontFamily = "DejaVu Sans Mono";
constexpr double PointsPerUnit = 72.0 / UnitsPerInch;
constexpr double MarginPoints = 18;  // a quarter inch
// Characters are this tall at most (10 points), lower where the lines are
// closer together than that.
constexpr int TallestGlyph = 50;
// The baseline lies this far down a line of characters of that height.
constexpr double BaselineShare = 0.8;

// The font, looked up once for the life of the program.
struct Font {
  cairo_font_face_t* face = nullptr;
  std::array<unsigned long, 256> glyphs{};  // the glyph of each code
  double advance = 0;                       // of one cell, for a font size of 1
  std::string problem;
};

bool blank(std::uint8_t code) { return code == ' ' || code == 255 || code == 0; }

Font loadFont(const PdfLibraries& lib) {
  Font font;
  font.face = findFontFace(lib, FontFamily, false, font.problem);
  if (font.face == nullptr) return font;

  cairo_matrix_t unit;
  lib.cairo_matrix_init_identity(&unit);
  cairo_font_options_t* options = lib.cairo_font_options_create();
  lib.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  lib.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_scaled_font_t* scaled = lib.cairo_scaled_font_create(font.face, &unit, &unit, options);
  lib.cairo_font_options_destroy(options);
  for (int code = 0; code < 256; ++code) {
    if (code < 32 || code == 127 || blank(static_cast<std::uint8_t>(code))) continue;
    const std::string_view text = cp437Glyph(static_cast<std::uint8_t>(code));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    const cairo_status_t status = lib.cairo_scaled_font_text_to_glyphs(scaled, 0, 0, text.data(), static_cast<int>(text.size()),
                                                                   &glyphs, &count, nullptr, nullptr, nullptr);
    if (status != CAIRO_STATUS_SUCCESS || count != 1 || glyphs[0].index == 0) {
      font.problem = std::string("the font ") + FontFamily + " has no glyph for code " + std::to_string(code);
    } else {
      font.glyphs[static_cast<std::size_t>(code)] = glyphs[0].index;
    }
    lib.cairo_glyph_free(glyphs);
  }
  cairo_glyph_t m{font.glyphs['M'], 0, 0};
  cairo_text_extents_t extents;
  lib.cairo_scaled_font_glyph_extents(scaled, &m, 1, &extents);
  font.advance = extents.x_advance;
  if (font.advance <= 0 && font.problem.empty()) font.problem = "the font has no width";
  lib.cairo_scaled_font_destroy(scaled);
  return font;
}

// `lib` is the program's table, which never changes once loaded.
const Font& theFont(const PdfLibraries& lib) {
  static const Font font = loadFont(lib);
  return font;
}

struct Measure : PageSink {
  void page(const Page& p) override {
    ++pages;
    widest = std::max(widest, p.rightEdge());
    for (const PrintLine& line : p.lines) {
      for (const TextRun& run : line.runs) {
        // Blanks are no printing, as the printer counts them.
        printed = printed || run.codes.find_first_not_of(" \xff") != std::string::npos;
      }
    }
  }
  int pages = 0;
  int widest = 0;
  bool printed = false;
};

class Drawer : public PageSink {
 public:
  Drawer(const PdfLibraries& lib, cairo_surface_t* surface, const Font& font, double scale)
      : lib(lib), font_(font), scale_(scale) {
    cr_ = lib.cairo_create(surface);
    cairo_font_options_t* options = lib.cairo_font_options_create();
    lib.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    lib.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    lib.cairo_set_font_options(cr_, options);
    lib.cairo_font_options_destroy(options);
    lib.cairo_set_font_face(cr_, font.face);
    lib.cairo_set_source_rgb(cr_, 0, 0, 0);
  }
  ~Drawer() override { lib.cairo_destroy(cr_); }
  Drawer(const Drawer&) = delete;
  Drawer& operator=(const Drawer&) = delete;

  void page(const Page& p) override {
    lib.cairo_save(cr_);
    lib.cairo_translate(cr_, MarginPoints, MarginPoints);
    lib.cairo_scale(cr_, PointsPerUnit * scale_, PointsPerUnit * scale_);
    int pitch = -1;
    int height = -1;
    for (const PrintLine& line : p.lines) {
      // Lines with no spacing at all (ESC "3" 0) overprint one another at
      // the full height.
      const int glyphHeight = line.height > 0 ? std::min(line.height, TallestGlyph) : TallestGlyph;
      const double baseline = line.top + glyphHeight * BaselineShare;
      for (const TextRun& run : line.runs) {
        if (run.pitch != pitch || glyphHeight != height) {
          pitch = run.pitch;
          height = glyphHeight;
          cairo_matrix_t size;
          // As wide as the cell, as tall as the line allows.
          lib.cairo_matrix_init_scale(&size, pitch / font_.advance, glyphHeight);
          lib.cairo_set_font_matrix(cr_, &size);
        }
        glyphs_.clear();
        for (std::size_t i = 0; i < run.codes.size(); ++i) {
          const auto code = static_cast<std::uint8_t>(run.codes[i]);
          if (blank(code)) continue;
          glyphs_.push_back(cairo_glyph_t{font_.glyphs[code], run.x + static_cast<double>(i) * pitch, baseline});
        }
        if (!glyphs_.empty()) lib.cairo_show_glyphs(cr_, glyphs_.data(), static_cast<int>(glyphs_.size()));
      }
    }
    lib.cairo_restore(cr_);
    lib.cairo_show_page(cr_);
  }

  cairo_status_t status() const { return lib.cairo_status(cr_); }

 private:
  const PdfLibraries& lib;
  const Font& font_;
  double scale_;
  cairo_t* cr_;
  std::vector<cairo_glyph_t> glyphs_;
};

}  // namespace

PdfResult writePdf(std::string_view stream, const PaperSize& paper, const PdfOutput& out) {
  return writePdf(
      [stream](const StreamFeed& feed, std::string&) {
        feed(stream);
        return true;
      },
      paper, out);
}

PdfResult writePdf(const StreamSource& stream, const PaperSize& paper, const PdfOutput& out) {
  PdfResult result;
  std::string unread;
  const double widthUnits = (paper.widthPoints - 2 * MarginPoints) / PointsPerUnit;
  const int formLength = static_cast<int>((paper.heightPoints - 2 * MarginPoints) / PointsPerUnit);

  // First the pages are only measured: the scale must be known before the
  // first one is drawn.
  Measure measure;
  {
    EscpRenderer renderer(measure, RenderOptions{formLength});
    if (!stream([&renderer](std::string_view part) { renderer.feed(part); }, unread)) {
      result.problem = "the stream could not be read" + (unread.empty() ? std::string() : ": " + unread);
      return result;
    }
    renderer.finish();
  }
  // A stream that prints nothing makes no document: not even the blank
  // pages its form feeds or line feeds ran through (which the scaled pass
  // below, on a longer form, might not run through at all).
  if (!measure.printed) {
    result.ok = true;
    return result;
  }
  result.scale = measure.widest > widthUnits ? widthUnits / measure.widest : 1.0;
  // Scaled down, the printer's page is longer in its own units: the form
  // length stays the paper's.
  const int scaledFormLength = static_cast<int>(formLength / result.scale);

  // The libraries are loaded only now: nothing before needs them, and a
  // stream that prints nothing never does.
  const PdfLibraries* loaded = pdfLibraries(result.problem);
  if (loaded == nullptr) {
    result.librariesMissing = true;
    return result;
  }
  const PdfLibraries& lib = *loaded;
  const Font& font = theFont(lib);
  if (!font.problem.empty()) {
    result.problem = font.problem;
    return result;
  }

  CairoSink closure{&out};
  cairo_surface_t* surface = lib.cairo_pdf_surface_create_for_stream(writeToSink, &closure, paper.widthPoints, paper.heightPoints);
  lib.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "KINROW chart");
  lib.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "KINROW");
  cairo_status_t status;
  bool readAgain = true;
  {
    Drawer drawer(lib, surface, font, result.scale);
    EscpRenderer renderer(drawer, RenderOptions{scaledFormLength});
    readAgain = stream([&renderer](std::string_view part) { renderer.feed(part); }, unread);
    renderer.finish();
    result.pages = renderer.pagesFinished();
    status = drawer.status();
  }
  lib.cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = lib.cairo_surface_status(surface);
  lib.cairo_surface_destroy(surface);
  if (!readAgain) {
    result.problem = "the stream could not be read" + (unread.empty() ? std::string() : ": " + unread);
  } else if (closure.failed) {
    result.problem = "the document could not be handed over";
  } else if (status != CAIRO_STATUS_SUCCESS) {
    result.problem = std::string("the document could not be made: ") + lib.cairo_status_to_string(status);
  } else {
    result.ok = true;
  }
  return result;
}

}  // namespace kinrow::printing

namespace kinrow::printing {

bool pdfPagesCanBeDrawn(std::string& problem) { return pdfLibraries(problem) != nullptr; }

}  // namespace kinrow::printing
