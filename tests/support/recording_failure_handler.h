// A FailureHandler for tests that drive one operation without error
// recovery's screen. It keeps every failure and then ends the operation as
// the program does: after a device fault it returns, as Retry does (the
// failed operation counts as done and its output is lost); after any other
// failure it throws QuitProgram{ExitAborted}, as Abort does, since the
// program never goes on from one.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "io/failure.h"

namespace kinrow::test {

class RecordingFailureHandler : public FailureHandler {
 public:
  RecordingFailureHandler() = default;

  // A handler that also returns after any other failure, for a test that
  // looks at what an operation leaves behind when a handler does return
  // (which no handler of the program does). `why` says what the test needs
  // it for; it must not be empty.
  static RecordingFailureHandler returningAfterEveryFailure(std::string why) {
    RecordingFailureHandler handler;
    handler.returnsAfterEveryFailure_ = !why.empty();
    handler.why_ = std::move(why);
    return handler;
  }

  void handle(const Failure& failure) override {
    failures.push_back(failure);
    if (failure.kind != FailureKind::DeviceFault && !returnsAfterEveryFailure_) throw QuitProgram{ExitAborted};
  }

  std::vector<Failure> failures;

 private:
  bool returnsAfterEveryFailure_ = false;
  std::string why_;
};

}  // namespace kinrow::test

namespace kinrow {

inline bool operator==(const Failure& a, const Failure& b) { return a.kind == b.kind && a.location == b.location; }

inline std::ostream& operator<<(std::ostream& out, const Failure& f) {
  return out << (f.kind == FailureKind::DeviceFault ? "device fault" : "other failure") << " at "
             << locationNumber(f.location);
}

}  // namespace kinrow
