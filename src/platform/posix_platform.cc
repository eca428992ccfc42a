#include "platform/posix_platform.h"

#include <cstdio>

namespace kinrow {

// Not built yet.
int runOnPosix(const std::function<int(Platform&)>&) {
  std::fputs("kinrow: the terminal platform is not built yet\n", stderr);
  return 1;
}

}  // namespace kinrow
