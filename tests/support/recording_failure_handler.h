// A FailureHandler for tests that drive one operation without error
// recovery's screen: it keeps every failure and returns, as a Retry after a
// device fault does, so the failed operation counts as done.
#pragma once

#include <ostream>
#include <vector>

#include "io/failure.h"

namespace kinrow::test {

class RecordingFailureHandler : public FailureHandler {
 public:
  void handle(const Failure& failure) override { failures.push_back(failure); }
  std::vector<Failure> failures;
};

}  // namespace kinrow::test

namespace kinrow {

inline bool operator==(const Failure& a, const Failure& b) { return a.kind == b.kind && a.location == b.location; }

inline std::ostream& operator<<(std::ostream& out, const Failure& f) {
  return out << (f.kind == FailureKind::DeviceFault ? "device fault" : "other failure") << " at "
             << locationNumber(f.location);
}

}  // namespace kinrow
