// Whole reads and writes on a file descriptor: short transfers are carried
// on and EINTR is retried, so callers see only done or failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kinrow {

// Reads up to `size` bytes at `offset`; stops early only at the end of the
// file. Returns the bytes read, or -1 with errno set.
long long preadAll(int fd, void* buffer, std::size_t size, std::uint64_t offset);
// Writes all `size` bytes at `offset`; false with errno set when it fails.
bool pwriteAll(int fd, const void* bytes, std::size_t size, std::uint64_t offset);
// Writes all `size` bytes at the file position; false with errno set.
bool writeAll(int fd, const void* bytes, std::size_t size);

// The path of the file open as `fd`, as the system names it now (what a
// name led to when it was opened, whatever links it went through); empty
// where the system cannot say.
std::string pathOfOpenFile(int fd);

}  // namespace kinrow
