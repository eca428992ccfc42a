// The one handler of failures for the whole run. It shows where the run
// failed and what kind of failure it was, and lets the user retry a device
// or end the program.
#pragma once

#include <string>

#include "console/screen.h"
#include "io/failure.h"
#include "io/file_table.h"

namespace kinrow {

struct RunState;

class ErrorRecovery : public FailureHandler {
 public:
  ErrorRecovery(Screen& screen, RunState& state) : screen_(screen), state_(state) {}
  void attach(FileTable& files) { files_ = &files; }

  // Returns only after Retry of a device fault; otherwise throws QuitProgram
  // (Abort) or, while the data set is being checked, DataSetCheckFailed.
  void handle(const Failure& failure) override;

  // While one lives, failures are reported with the "Path " message.
  class DataSetCheckScope {
   public:
    explicit DataSetCheckScope(ErrorRecovery& recovery) : recovery_(recovery) { recovery_.inDataSetCheck_ = true; }
    ~DataSetCheckScope() { recovery_.inDataSetCheck_ = false; }
    DataSetCheckScope(const DataSetCheckScope&) = delete;
    DataSetCheckScope& operator=(const DataSetCheckScope&) = delete;

   private:
    ErrorRecovery& recovery_;
  };

 private:
  [[noreturn]] void dataSetCheckFailed();
  void abortRetry(bool devicePending);
  // The operating system's words for the failure, on the row below its
  // message.
  void showReason(const std::string& reason);

  Screen& screen_;
  RunState& state_;
  FileTable* files_ = nullptr;
  bool inDataSetCheck_ = false;
  bool handling_ = false;
  std::string lastReason_;  // of the failure being handled, for its retries
};

}  // namespace kinrow
