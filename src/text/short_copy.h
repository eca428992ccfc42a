// Copies of a few dozen bytes, as a line of text is: whole blocks of 16
// and one last block that overlaps the one before, instead of a library
// call (or a string instruction) whose start costs as much as the copy.
#pragma once

#include <cstddef>
#include <cstring>

namespace kinrow {

inline void copyShort(char* to, const char* from, std::size_t size) {
  if (size >= 16) {
    if (size > 128) {
      std::memcpy(to, from, size);
      return;
    }
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) std::memcpy(to + at, from + at, 16);
    if (at < size) std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  }
}

}  // namespace kinrow
