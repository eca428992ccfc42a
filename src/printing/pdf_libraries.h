// The functions of cairo, fontconfig and Pango the PDF writer and the
// canvas draw with, found in the libraries the first time pages are drawn: a run that draws none never
// loads them, nor the twenty-odd libraries they bring with them (pixman,
// freetype, png, harfbuzz, glib, the X libraries...), which the dynamic loader would
// otherwise map at every start of the program.
//
// The packages' headers give the types and constants; each function is
// reached through this table, under its own name (lib.cairo_create(...)).
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <string>

namespace kinrow::printing {

#define KINROW_CAIRO_FUNCTIONS(F)         \
  F(cairo_arc)                            \
  F(cairo_arc_negative)                   \
  F(cairo_close_path)                     \
  F(cairo_create)                         \
  F(cairo_destroy)                        \
  F(cairo_fill)                           \
  F(cairo_fill_preserve)                  \
  F(cairo_font_face_destroy)              \
  F(cairo_font_options_create)            \
  F(cairo_font_options_destroy)           \
  F(cairo_font_options_set_hint_metrics)  \
  F(cairo_font_options_set_hint_style)    \
  F(cairo_ft_font_face_create_for_pattern) \
  F(cairo_glyph_free)                     \
  F(cairo_image_surface_create)           \
  F(cairo_line_to)                        \
  F(cairo_matrix_init_identity)           \
  F(cairo_matrix_init_scale)              \
  F(cairo_move_to)                        \
  F(cairo_new_path)                       \
  F(cairo_new_sub_path)                   \
  F(cairo_paint)                          \
  F(cairo_pdf_surface_add_outline)        \
  F(cairo_pdf_surface_create_for_stream)  \
  F(cairo_pdf_surface_set_metadata)       \
  F(cairo_rectangle)                      \
  F(cairo_restore)                        \
  F(cairo_rotate)                         \
  F(cairo_save)                           \
  F(cairo_scale)                          \
  F(cairo_scaled_font_create)             \
  F(cairo_scaled_font_destroy)            \
  F(cairo_scaled_font_reference)          \
  F(cairo_scaled_font_glyph_extents)      \
  F(cairo_scaled_font_text_extents)       \
  F(cairo_scaled_font_text_to_glyphs)     \
  F(cairo_set_font_face)                  \
  F(cairo_set_font_matrix)                \
  F(cairo_set_dash)                       \
  F(cairo_set_font_options)               \
  F(cairo_set_font_size)                  \
  F(cairo_set_scaled_font)                \
  F(cairo_set_line_width)                 \
  F(cairo_set_source_rgb)                 \
  F(cairo_show_glyphs)                    \
  F(cairo_show_page)                      \
  F(cairo_show_text)                      \
  F(cairo_show_text_glyphs)               \
  F(cairo_status)                         \
  F(cairo_status_to_string)               \
  F(cairo_stroke)                         \
  F(cairo_surface_destroy)                \
  F(cairo_surface_finish)                 \
  F(cairo_surface_flush)                  \
  F(cairo_surface_status)                 \
  F(cairo_surface_write_to_png_stream)    \
  F(cairo_svg_surface_create_for_stream)  \
  F(cairo_svg_surface_set_document_unit)  \
  F(cairo_tag_begin)                      \
  F(cairo_tag_end)                        \
  F(cairo_translate)

#define KINROW_FONTCONFIG_FUNCTIONS(F) \
  F(FcConfigSubstitute)                \
  F(FcDefaultSubstitute)               \
  F(FcFontMatch)                       \
  F(FcPatternAddInteger)               \
  F(FcPatternAddString)                \
  F(FcPatternCreate)                   \
  F(FcPatternDestroy)                  \
  F(FcPatternGetString)

#define KINROW_PANGO_FUNCTIONS(F)                \
  F(pango_context_set_base_dir)                  \
  F(pango_context_set_round_glyph_positions)     \
  F(pango_font_description_free)                 \
  F(pango_font_description_from_string)          \
  F(pango_font_description_set_absolute_size)    \
  F(pango_font_description_set_weight)           \
  F(pango_font_map_create_context)               \
  F(pango_get_log_attrs)                         \
  F(pango_language_get_default)                  \
  F(pango_layout_get_extents)                    \
  F(pango_layout_index_to_pos)                   \
  F(pango_layout_get_line_readonly)              \
  F(pango_layout_get_log_attrs_readonly)         \
  F(pango_layout_new)                            \
  F(pango_layout_set_auto_dir)                   \
  F(pango_layout_set_font_description)           \
  F(pango_layout_set_single_paragraph_mode)      \
  F(pango_layout_set_text)                       \
  F(pango_layout_set_width)

#define KINROW_PANGOCAIRO_FUNCTIONS(F)           \
  F(pango_cairo_context_set_font_options)        \
  F(pango_cairo_font_get_scaled_font)            \
  F(pango_cairo_font_map_new)                    \
  F(pango_cairo_show_layout_line)

#define KINROW_GOBJECT_FUNCTIONS(F) F(g_object_unref)

struct PdfLibraries {
#define KINROW_PDF_FUNCTION(name) decltype(&::name) name = nullptr;
  KINROW_CAIRO_FUNCTIONS(KINROW_PDF_FUNCTION)
  KINROW_FONTCONFIG_FUNCTIONS(KINROW_PDF_FUNCTION)
  KINROW_PANGO_FUNCTIONS(KINROW_PDF_FUNCTION)
  KINROW_PANGOCAIRO_FUNCTIONS(KINROW_PDF_FUNCTION)
  KINROW_GOBJECT_FUNCTIONS(KINROW_PDF_FUNCTION)
#undef KINROW_PDF_FUNCTION
  std::string problem;  // empty when every function was found
};

// A library by the name the dynamic loader knows it by on this platform
// and the package that holds it there.
struct PdfLibrary {
  std::string soname;
  std::string package;
  bool operator==(const PdfLibrary&) const = default;
};

struct PdfLibraryNames {
#if defined(__APPLE__)
  // The install names of the libraries as Homebrew and MacPorts build them.
  PdfLibrary cairo{"libcairo.2.dylib", "cairo"};
  PdfLibrary fontconfig{"libfontconfig.1.dylib", "fontconfig"};
  PdfLibrary pango{"libpango-1.0.0.dylib", "pango"};
  PdfLibrary pangocairo{"libpangocairo-1.0.0.dylib", "pango"};
  PdfLibrary gobject{"libgobject-2.0.0.dylib", "glib"};
#else
  PdfLibrary cairo{"libcairo.so.2", "libcairo2"};
  PdfLibrary fontconfig{"libfontconfig.so.1", "libfontconfig1"};
  PdfLibrary pango{"libpango-1.0.so.0", "libpango-1.0-0"};
  PdfLibrary pangocairo{"libpangocairo-1.0.so.0", "libpangocairo-1.0-0"};
  PdfLibrary gobject{"libgobject-2.0.so.0", "libglib2.0-0"};
#endif
  bool operator==(const PdfLibraryNames&) const = default;
};

// Loads the libraries `names` names and finds every function in them; the
// problem, when one cannot be loaded or lacks a function, names the library
// and its package.
PdfLibraries loadPdfLibraries(const PdfLibraryNames& names);

// The table the PDF writer draws with, loaded the first time it is asked
// for and kept for the life of the program. Null, with `problem` saying
// why, when it cannot be loaded; the next call tries again, so a library
// installed meanwhile is found on a Retry.
const PdfLibraries* pdfLibraries(std::string& problem);

// For tests: while one lives, pdfLibraries() loads from the libraries it
// names, so a soname no library has makes drawing fail as on a machine
// without that library.
class ScopedPdfLibraryNames {
 public:
  explicit ScopedPdfLibraryNames(PdfLibraryNames names);
  ~ScopedPdfLibraryNames();
  ScopedPdfLibraryNames(const ScopedPdfLibraryNames&) = delete;
  ScopedPdfLibraryNames& operator=(const ScopedPdfLibraryNames&) = delete;

 private:
  PdfLibraryNames names_;
  const PdfLibraryNames* before_;
};

}  // namespace kinrow::printing
