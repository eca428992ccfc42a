// The real platform put together: the terminal, the file system and the
// printer destination named by KINROW_PRINTER (or the system spooler), the
// PDF printer laid over it where the destination takes PDF.
#pragma once

#include <functional>

#include "platform/platform.h"

namespace kinrow {

// Sets up the terminal (or standard input when it is not a terminal), runs
// `program` on the real platform and returns its exit status. The terminal
// is restored on every way out: a normal end, an exception, a signal that
// ends the program, a crash.
int runOnPosix(const std::function<int(Platform&)>& program);

}  // namespace kinrow
