// A printer for tests: keeps every byte it accepts and can be taken off
// line for chosen writes.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"

namespace kinrow::test {

class CapturePrinter : public Printer {
 public:
  IoStatus probe() override {
    const int number = probes_++;
    if (probeFault_) return probeFault_(number);
    return IoStatus::Ok;
  }
  IoStatus write(std::string_view bytes) override {
    const int number = writes_++;
    if (fault_) {
      IoStatus s = fault_(number, bytes);
      if (s != IoStatus::Ok) return s;
    }
    bytes_.append(bytes);
    return IoStatus::Ok;
  }
  IoStatus endJob() override {
    const int number = jobs_++;
    if (jobFault_) return jobFault_(number);
    return IoStatus::Ok;
  }

  void titleJob(std::string_view cp437Title) override { title_ = cp437Title; }
  // The title the job was last given.
  const std::string& title() const { return title_; }

  const std::string& bytes() const { return bytes_; }
  int probes() const { return probes_; }
  // Called with the 0-based number of each probe; a status other than Ok
  // is a destination that cannot be reached.
  void setProbeFault(std::function<IoStatus(int)> fault) { probeFault_ = std::move(fault); }
  int writes() const { return writes_; }
  int jobsEnded() const { return jobs_; }
  // Called with the 0-based number of each write and its bytes; a status
  // other than Ok refuses the write.
  void setFault(std::function<IoStatus(int, std::string_view)> fault) { fault_ = std::move(fault); }
  void failWrite(int number, IoStatus status) {
    setFault([number, status](int n, std::string_view) { return n == number ? status : IoStatus::Ok; });
  }
  // Called with the 0-based number of each endJob; a status other than Ok
  // is the destination refusing the job (a spooler command that failed).
  void setJobFault(std::function<IoStatus(int)> fault) { jobFault_ = std::move(fault); }
  // What a refused write or job gives as its reason (empty: none).
  void setFailureReason(std::string reason) { reason_ = std::move(reason); }
  std::string failureReason() const override { return reason_; }

 private:
  std::string bytes_;
  int writes_ = 0;
  int jobs_ = 0;
  int probes_ = 0;
  std::string reason_;
  std::string title_;
  std::function<IoStatus(int)> probeFault_;
  std::function<IoStatus(int, std::string_view)> fault_;
  std::function<IoStatus(int)> jobFault_;
};

}  // namespace kinrow::test
