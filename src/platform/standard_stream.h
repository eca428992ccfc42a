// Whether what was written to a stream (standard output, most of all)
// reached its descriptor.
#pragma once

#include <ostream>

namespace kinrow {

// Flushes `out` and, when it is std::cout, the C library's stdout too: 0
// when everything written reached the descriptor, else the system's error
// number (EIO when it gave none).
int standardOutputError(std::ostream& out);

}  // namespace kinrow
