#include "platform/standard_stream.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace kinrow {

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

}  // namespace kinrow
