/*
 * Reads and writes go straight to a shared byte vector; what a read asks for past the end comes
 * back as zeros with Ok.
 */
#include "io/memory_record_file.h"

#include <algorithm>
#include <cstring>

namespace kinrow {

IoStatus MemoryRecordFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  const std::uint64_t size = bytes_->size();
  const std::uint64_t available = offset < size ? std::min<std::uint64_t>(size - offset, out.size()) : 0;
  if (available > 0) std::memcpy(out.data(), bytes_->data() + offset, static_cast<std::size_t>(available));
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(available), out.end(), std::uint8_t{0});
  return IoStatus::Ok;
}

IoStatus MemoryRecordFile::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!writable_) return IoStatus::Other;
  if (bytes.empty()) return IoStatus::Ok;
  const std::uint64_t end = offset + bytes.size();
  if (end < offset || end > bytes_->max_size()) return IoStatus::Other;
  // A write past the end grows the vector first, and the gap reads as zeros: 4 bytes at offset 10
  // of a 6-byte vector leave it 14 long.
  if (end > bytes_->size()) bytes_->resize(static_cast<std::size_t>(end));
  std::memcpy(bytes_->data() + offset, bytes.data(), bytes.size());
  return IoStatus::Ok;
}

}  // namespace kinrow
