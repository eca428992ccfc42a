#include "io/printer_port.h"

#include "io/file_table.h"

namespace kinrow {

void PrinterPort::report(IoStatus status, Loc at) {
  handler_.handle(Failure{status == IoStatus::DeviceFault ? FailureKind::DeviceFault : FailureKind::Other, at,
                          printer_.failureReason()});
}

void PrinterPort::reach(Loc at) {
  while (!inJob_) {
    const IoStatus reachable = printer_.probe();
    if (reachable == IoStatus::Ok) {
      inJob_ = true;
    } else {
      report(reachable, at);
    }
  }
}

void PrinterPort::send(const std::string& bytes, Loc at) {
  reach(at);
  const IoStatus status = printer_.write(bytes);
  if (status == IoStatus::Ok) {
    job_.append(bytes);
    return;
  }
  // The destination has given the job up: what it took is gone with it.
  inJob_ = false;
  job_.clear();
  report(status, at);
}

void PrinterPort::control(std::string_view bytes, Loc at) { send(std::string(bytes), at); }

void PrinterPort::line(std::string_view text, Loc at) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code == '\r' || code == '\n') {
      out.push_back(c);
      column_ = 0;
      continue;
    }
    if (code >= 32) {
      if (width_ > 0 && column_ >= width_) {
        out.append("\r\n");
        column_ = 0;
      }
      ++column_;
    }
    out.push_back(c);
  }
  out.append("\r\n");
  column_ = 0;
  send(out, at);
}

void PrinterPort::endJob(Loc at) {
  for (;;) {
    inJob_ = false;
    const IoStatus status = printer_.endJob();
    if (status == IoStatus::Ok) break;
    // Abort does not come back; after a Retry the whole job, still here, is
    // handed over again until the destination takes it.
    report(status, at);
    handOverAgain(at);
  }
  job_.clear();
}

void PrinterPort::handOverAgain(Loc at) {
  for (;;) {
    reach(at);
    if (job_.empty()) return;
    const IoStatus status = printer_.write(job_);
    if (status == IoStatus::Ok) return;
    inJob_ = false;
    report(status, at);
  }
}

}  // namespace kinrow
