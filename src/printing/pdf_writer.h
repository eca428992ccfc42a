// A printer stream as a PDF document: the pages the ESC/P renderer lays out,
// drawn through cairo in DejaVu Sans Mono (found through fontconfig,
// embedded as a subset), one glyph in each character cell so the columns
// line up exactly. The paper has a quarter inch of margin all round, the
// printer's form length is what lies between; when the widest line is wider
// than the paper, every page of the document is scaled down by the same
// factor, so nothing is cut off. cairo and fontconfig are loaded the first
// time a document has pages to draw (pdf_libraries.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "printing/paper_size.h"

namespace kinrow::printing {

struct PdfResult {
  bool ok = false;
  int pages = 0;        // 0: the stream printed nothing, and nothing was written
  double scale = 1.0;   // the factor the pages were drawn at
  std::string problem;  // why not ok, in plain words
  // Not ok because the libraries the pages are drawn with (cairo and
  // fontconfig, loaded the first time pages are drawn) cannot be loaded or
  // lack a function; `problem` names the library and its package.
  bool librariesMissing = false;
};

// Takes each piece of the document in order; false stops the writing.
using PdfOutput = std::function<bool(std::string_view bytes)>;

PdfResult writePdf(std::string_view stream, const PaperSize& paper, const PdfOutput& out);

// A stream too long to hold, read a part at a time: the source hands the
// whole stream to `feed` from its start, as often as it is asked (the pages
// are measured before they are drawn), and returns false, with its reason
// in `problem`, when it could not be read.
using StreamFeed = std::function<void(std::string_view part)>;
using StreamSource = std::function<bool(const StreamFeed& feed, std::string& problem)>;

PdfResult writePdf(const StreamSource& stream, const PaperSize& paper, const PdfOutput& out);

// Whether pages can be drawn on this machine: the libraries they are drawn
// with are loaded now, if they were not yet. `problem` says why not.
bool pdfPagesCanBeDrawn(std::string& problem);

}  // namespace kinrow::printing
