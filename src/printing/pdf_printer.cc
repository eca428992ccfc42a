#include "printing/pdf_printer.h"

#include "printing/pdf_writer.h"

namespace kinrow::printing {

IoStatus PdfPrinter::probe() {
  reason_.clear();
  const IoStatus reachable = destination_.probe();
  if (reachable != IoStatus::Ok) return reachable;
  if (!pdfPagesCanBeDrawn(reason_)) return IoStatus::DeviceFault;
  return IoStatus::Ok;
}

IoStatus PdfPrinter::endJob() {
  reason_.clear();
  std::string stream;
  stream.swap(stream_);
  if (stream.empty()) return destination_.endJob();
  // Laying out a long chart takes a moment: the screen is drawn first.
  if (notice_) notice_();
  IoStatus refused = IoStatus::Ok;
  const PdfResult made = writePdf(stream, paper_, [this, &refused](std::string_view bytes) {
    refused = destination_.write(bytes);
    return refused == IoStatus::Ok;
  });
  if (!made.ok) {
    // The destination has given the job up already when it refused bytes.
    if (refused != IoStatus::Ok) return refused;
    reason_ = made.problem;
    (void)destination_.endJob();
    return made.librariesMissing ? IoStatus::DeviceFault : IoStatus::Other;
  }
  return destination_.endJob();
}

}  // namespace kinrow::printing
