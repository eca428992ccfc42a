// A buffer of bytes to be written, handed from whoever fills it to whoever
// writes it without a copy.
#pragma once

#include <cstddef>
#include <memory>

namespace kinrow {

// Bytes to be written: `used` of `capacity` bytes at `bytes`.
struct ByteBuffer {
  std::unique_ptr<char[]> bytes;
  std::size_t used = 0;
  std::size_t capacity = 0;
};

}  // namespace kinrow
