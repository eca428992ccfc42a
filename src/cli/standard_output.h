// Whether what a command wrote to standard output reached it. A command
// whose output was lost has failed, whatever else it did; a reader that has
// gone (a pipe into `head`) ends it as other programs end, with SIGPIPE's
// status and no word.
#pragma once

#include <ostream>
#include <stdexcept>

#include "platform/standard_stream.h"

namespace kinrow::cli {

using kinrow::standardOutputError;  // platform/standard_stream.h

// Thrown where standard output's reader has gone; the command then ends
// with ExitBrokenPipe and says nothing.
struct StandardOutputGone : std::runtime_error {
  StandardOutputGone() : std::runtime_error("standard output: the reader has gone") {}
};

// The status of a command that returned `status`, after a look at standard
// output: a reader that has gone gives ExitBrokenPipe; another failure is
// told on `err` with the system's reason and fails a command that had
// succeeded (a command that failed has told its own failure already).
int statusAfterOutput(int status, std::ostream& out, std::ostream& err);

}  // namespace kinrow::cli
