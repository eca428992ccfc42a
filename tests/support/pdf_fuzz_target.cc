/*
 * Runs a byte string through the PDF writer, collects what it emits and returns one text for each
 * expectation that failed, so an empty list means the input passed.
 */
#include "support/pdf_fuzz_target.h"

#include <string_view>

#include "printing/paper_size.h"
#include "printing/pdf_writer.h"

namespace kinrow::test {

std::vector<std::string> fuzzPdfPages(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> problems;
  std::string pdf;
  const printing::PdfResult result = printing::writePdf(
      std::string_view(reinterpret_cast<const char*>(data), size), printing::defaultPaperSize(),
      [&pdf](std::string_view bytes) {
        pdf.append(bytes);
        return true;
      });
  if (!result.ok) problems.push_back("the document could not be made: " + result.problem);
  if (result.pages == 0 && !pdf.empty()) problems.push_back("a stream that prints nothing wrote a document");
  if (result.pages > 0) {
    if (pdf.rfind("%PDF-", 0) != 0) problems.push_back("the document does not start as a PDF");
    const std::size_t end = pdf.rfind("%%EOF");
    // Nothing but line ends may follow the last mark; end + 5 steps over its five characters.
    if (end == std::string::npos || pdf.find_first_not_of("\r\n", end + 5) != std::string::npos) {
      problems.push_back("the document does not end as a PDF");
    }
  }
  // Written as a negation so that a NaN, which fails both comparisons, is reported too.
  if (!(result.scale > 0 && result.scale <= 1)) problems.push_back("a scale outside (0, 1]");
  return problems;
}

}  // namespace kinrow::test
