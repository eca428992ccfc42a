#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "io/failure.h"

namespace kinrow::cli {

int statusAfterOutput(int status, std::ostream& out, std::ostream& err) {
  const int error = standardOutputError(out);
  if (error == 0) return status;
  if (error == EPIPE) return ExitBrokenPipe;
  if (status != ExitNormal) return status;
  err << "kinrow: standard output cannot be written: " << std::strerror(error) << '\n';
  return ExitOutputLost;
}

}  // namespace kinrow::cli
