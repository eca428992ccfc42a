// What the PDF writer and the pictured pedigree both do with cairo: hand
// the bytes of a surface on to a function, and find a DejaVu face by name.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "printing/pdf_libraries.h"

namespace kinrow::printing {

// The closure of a cairo stream: each piece goes to out; after the first
// piece it refuses, every further one is refused without being offered.
struct CairoSink {
  const std::function<bool(std::string_view bytes)>* out;
  bool failed = false;
};

// The cairo_write_func_t for a CairoSink.
cairo_status_t writeToSink(void* sink, const unsigned char* data, unsigned int length);

// The face of exactly this family (bold or regular, upright), or nullptr
// with problem set when fontconfig offers only another family.
cairo_font_face_t* findFontFace(const PdfLibraries& lib, const char* family, bool bold, std::string& problem);

}  // namespace kinrow::printing
