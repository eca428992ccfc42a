#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "io/failure.h"

namespace kinrow::cli {

int standardOutputError(std::ostream& out) {
  const bool isStdout = &out == &std::cout;
  // A write that failed already left its reason in errno; the flush of a
  // stream in error would not give it again.
  const bool failedBefore = !out || (isStdout && std::ferror(stdout) != 0);
  const int before = errno;
  if (!failedBefore) errno = 0;
  out.flush();
  bool failed = failedBefore || !out;
  if (isStdout) failed = std::fflush(stdout) != 0 || failed;
  if (!failed) return 0;
  const int error = failedBefore ? before : errno;
  return error != 0 ? error : EIO;
}

int statusAfterOutput(int status, std::ostream& out, std::ostream& err) {
  const int error = standardOutputError(out);
  if (error == 0) return status;
  if (error == EPIPE) return ExitBrokenPipe;
  if (status != ExitNormal) return status;
  err << "kinrow: standard output cannot be written: " << std::strerror(error) << '\n';
  return ExitOutputLost;
}

}  // namespace kinrow::cli
