/*
 * Passes cairo's output to a caller's function and turns a family name into a cairo face through
 * fontconfig, calling both libraries through the PdfLibraries table.
 */
#include "printing/cairo_stream.h"

#include <cstring>

namespace kinrow::printing {

cairo_status_t writeToSink(void* sink, const unsigned char* data, unsigned int length) {
  auto* c = static_cast<CairoSink*>(sink);
  if (c->failed) return CAIRO_STATUS_WRITE_ERROR;
  if (!(*c->out)(std::string_view(reinterpret_cast<const char*>(data), length))) {
    // Remembered across calls, so the output can end early but never resumes after a gap.
    c->failed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

cairo_font_face_t* findFontFace(const PdfLibraries& lib, const char* family, bool bold, std::string& problem) {
  FcPattern* pattern = lib.FcPatternCreate();
  lib.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  lib.FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  lib.FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // FcFontMatch expects both substitutions to have been made on the pattern first.
  lib.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  lib.FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = lib.FcFontMatch(nullptr, pattern, &result);
  lib.FcPatternDestroy(pattern);
  FcChar8* found = nullptr;
  // Fontconfig answers with the nearest font it has, so a request for "DejaVu Sans" may return
  // another family; `found` points into `match`, which must outlive the comparison.
  if (match == nullptr || lib.FcPatternGetString(match, FC_FAMILY, 0, &found) != FcResultMatch ||
      std::strcmp(reinterpret_cast<const char*>(found), family) != 0) {
    if (match != nullptr) lib.FcPatternDestroy(match);
    problem = std::string("the font ") + family + (bold ? " Bold" : "") +
              " is not installed (Debian package fonts-dejavu-core)";
    return nullptr;
  }
  cairo_font_face_t* face = lib.cairo_ft_font_face_create_for_pattern(match);
  // The face keeps its own hold on the pattern; the caller owns the face.
  lib.FcPatternDestroy(match);
  return face;
}

}  // namespace kinrow::printing
