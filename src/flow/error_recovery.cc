#include "flow/error_recovery.h"

#include "session/run_state.h"

namespace kinrow {

namespace {

constexpr std::size_t ScreenColumns = 80;

// Marks the handler busy for as long as one failure is being handled.
struct Busy {
  explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
  ~Busy() { flag_ = false; }
  bool& flag_;
};

}  // namespace

void ErrorRecovery::handle(const Failure& failure) {
  // Only console output and closing files happen while a failure is being
  // handled; should one of them fail all the same, the run ends.
  if (handling_) throw QuitProgram{ExitAborted};
  Busy busy(handling_);

  screen_.printNumber(locationNumber(failure.location));
  screen_.lineEnd();
  if (inDataSetCheck_) dataSetCheckFailed();

  screen_.tabToColumn(1);
  const bool device = failure.kind == FailureKind::DeviceFault;
  screen_.print(device ? "Device I/O error.  Printer not on line or out of paper."
                       : "Unknown Error Encountered.  Program Terminating.",
                true);
  showReason(failure.reason);
  if (failure.resumable) {
    screen_.tabToColumn(1);
    screen_.print("Make room on the disk; Retry writes the chart file again from its start.", true);
  }
  lastReason_ = failure.reason;
  abortRetry(device || failure.resumable);
}

void ErrorRecovery::showReason(const std::string& reason) {
  if (reason.empty()) return;
  // One row of plain text: a control byte in what the system said becomes
  // a blank, and what does not fit the row is left off.
  std::string shown = reason.substr(0, ScreenColumns);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  screen_.tabToColumn(1);
  screen_.print(shown, true);
}

void ErrorRecovery::dataSetCheckFailed() {
  if (files_) files_->closeAllQuietly();
  screen_.emptyLine();
  screen_.tabToColumn(15);
  screen_.printPieces({{"Path "}, hl(state_.dataPath), {" not found"}}, true);
  screen_.emptyLine();
  screen_.tabToColumn(15);
  screen_.printPieces({{"Press <"}, hl("R"), {">e-enter or <"}, hl("Q"), {">uit"}}, true);
  throw DataSetCheckFailed{};
}

void ErrorRecovery::abortRetry(bool devicePending) {
  for (;;) {
    screen_.emptyLine();
    screen_.tabToColumn(1);
    screen_.printPieces({{"Enter <"}, hl("A"), {">bort, or <"}, hl("R"), {">etry "}}, true);
    if (screen_.keyChoicePair("AaRr") == 1) throw QuitProgram{ExitAborted};
    if (devicePending) return;  // the run goes on after the failed operation
    // Nothing is pending after any other failure, so retrying is a failure
    // of its own, at the retry step.
    screen_.printNumber(locationNumber(Loc::RetryStep));
    screen_.lineEnd();
    screen_.print("Unknown Error Encountered.  Program Terminating.", true);
    // What failed is still the reason nothing can go on.
    showReason(lastReason_);
  }
}

}  // namespace kinrow
