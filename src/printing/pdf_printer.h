// A printer whose jobs reach their destination as PDF documents: the bytes
// of a job (the ESC/P stream a chart sends from its set-up to its reset)
// are kept until the job ends, then laid out as pages and handed to the
// destination as one document. A job that prints nothing hands over
// nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"
#include "printing/paper_size.h"

namespace kinrow::printing {

class PdfPrinter final : public Printer {
 public:
  // `destination` takes the document's bytes as one job.
  PdfPrinter(Printer& destination, PaperSize paper) : destination_(destination), paper_(std::move(paper)) {}

  // Reachable when the destination is and the pages can be drawn: a
  // machine without the libraries they are drawn with is a printer that is
  // off line, as a destination that cannot be reached is.
  IoStatus probe() override;
  IoStatus write(std::string_view bytes) override {
    stream_.append(bytes);
    return IoStatus::Ok;
  }
  IoStatus endJob() override;
  std::string failureReason() const override { return reason_.empty() ? destination_.failureReason() : reason_; }
  void setWaitNotice(std::function<void()> notice) override {
    notice_ = notice;
    destination_.setWaitNotice(std::move(notice));
  }
  void titleJob(std::string_view cp437Title) override { destination_.titleJob(cp437Title); }

  const PaperSize& paper() const { return paper_; }

 private:
  Printer& destination_;
  PaperSize paper_;
  std::string stream_;
  std::string reason_;
  std::function<void()> notice_;
};

}  // namespace kinrow::printing
