// Failures of file and printer operations, and the ways a run ends early.
//
// A failing operation hands its Failure to the one installed FailureHandler
// from inside the operation. The handler either returns (the user chose Retry
// after a device fault: the operation counts as done and its output is lost)
// or throws one of the exceptions below, which unwind to the step machine.
#pragma once

#include <stdexcept>
#include <string>

#include "io/locations.h"

namespace kinrow {

enum class FailureKind { DeviceFault, Other };

struct Failure {
  FailureKind kind;
  Loc location;
  // The operating system's words for it ("No space left on device"); empty
  // when they are not known.
  std::string reason = {};
  // The run can go on after it: the output it lost is made again from its
  // start (a chart file on a disk that was full), so Retry resumes as after
  // a device fault.
  bool resumable = false;
};

class FailureHandler {
 public:
  virtual ~FailureHandler() = default;
  // Returns only when the run may go on after the failed operation.
  virtual void handle(const Failure& failure) = 0;
};

// quitProgram from anywhere below the step machine: Abort at the error
// prompt, or Quit at the search-again prompt.
struct QuitProgram {
  int exitStatus = 0;
};

// The keyboard input has ended for good (a script on standard input ran out).
struct InputEnded {};

// A failure while the data set is being checked: the handler has shown the
// "Path " message and the DataSetCheck step goes on at the data-not-found key.
struct DataSetCheckFailed {};

// Exit statuses of the program.
constexpr int ExitNormal = 0;
constexpr int ExitAborted = 1;
constexpr int ExitInputEnded = 2;
constexpr int ExitScreenTooSmall = 3;
constexpr int ExitPrinterJobFailed = 4;
// Standard output could not be written (a full disk, a closed descriptor).
constexpr int ExitOutputLost = 1;
// Standard output's reader has gone: the status a shell shows for a
// program ended by SIGPIPE (128 + 13).
constexpr int ExitBrokenPipe = 141;

}  // namespace kinrow
