#include "platform/fd_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kinrow {

// Offsets are 64-bit everywhere above this file; an off_t of 32 bits (a
// 32-bit build without large file support) would wrap a record offset past
// 2 GiB onto another record. The build asks for the 64-bit interfaces.
static_assert(sizeof(off_t) >= sizeof(std::int64_t), "off_t must hold every 64-bit file offset");

long long preadAll(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

namespace {

// Writes all `size` bytes through `step` (one write call that takes the
// bytes still to go and how many are done), retrying when a signal
// interrupts it.
template <typename Step>
bool writeFully(const void* bytes, std::size_t size, Step step) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = step(in + done, size - done, done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool pwriteAll(int fd, const void* bytes, std::size_t size, std::uint64_t offset) {
  return writeFully(bytes, size, [fd, offset](const unsigned char* from, std::size_t count, std::size_t done) {
    return ::pwrite(fd, from, count, static_cast<off_t>(offset + done));
  });
}

bool writeAll(int fd, const void* bytes, std::size_t size) {
  return writeFully(bytes, size, [fd](const unsigned char* from, std::size_t count, std::size_t) {
    return ::write(fd, from, count);
  });
}

std::string pathOfOpenFile(int fd) {
#ifdef __linux__
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n > 0) return std::string(target, static_cast<std::size_t>(n));
#elif defined(F_GETPATH)
  char target[MAXPATHLEN];
  if (::fcntl(fd, F_GETPATH, target) == 0) return target;
#endif
  (void)fd;
  return {};
}

}  // namespace kinrow
