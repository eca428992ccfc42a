/*
 * Serves reads and writes from a vector until a write would end past the limit, then copies the
 * held bytes to a file and passes later calls on to it.
 */
#include "io/spilling_record_file.h"

#include <algorithm>
#include <cstring>

namespace kinrow {

IoStatus SpillingRecordFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (file_) return file_->read(offset, out);
  const std::uint64_t size = memory_.size();
  const std::uint64_t available = offset < size ? std::min<std::uint64_t>(size - offset, out.size()) : 0;
  if (available > 0) std::memcpy(out.data(), memory_.data() + offset, static_cast<std::size_t>(available));
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(available), out.end(), std::uint8_t{0});
  return IoStatus::Ok;
}

IoStatus SpillingRecordFile::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (file_) return file_->write(offset, bytes);
  if (bytes.empty()) return IoStatus::Ok;
  const std::uint64_t end = offset + bytes.size();
  if (end < offset) return IoStatus::Other;
  // A write that ends exactly at the limit stays in memory: with a limit of 100, 4 bytes at 96
  // stay and 4 at 97 spill.
  if (end > limit_) {
    RecordFile* file = nullptr;
    const IoStatus made = spill_(file, reason_);
    if (made != IoStatus::Ok || file == nullptr) return made == IoStatus::Ok ? IoStatus::Other : made;
    if (!memory_.empty()) {
      const IoStatus moved = file->write(0, memory_);
      if (moved != IoStatus::Ok) {
        reason_ = file->failureReason();
        return moved;
      }
    }
    // Set only once the held bytes are written, so after a failed move memory_ still serves reads.
    file_ = file;
    // The swap releases the vector's storage, which clear() would keep.
    std::vector<std::uint8_t>().swap(memory_);
    return file_->write(offset, bytes);
  }
  if (end > memory_.size()) memory_.resize(static_cast<std::size_t>(end));
  std::memcpy(memory_.data() + offset, bytes.data(), bytes.size());
  return IoStatus::Ok;
}

IoStatus SpillingRecordFile::length(std::uint64_t& bytes) {
  if (file_) return file_->length(bytes);
  bytes = memory_.size();
  return IoStatus::Ok;
}

}  // namespace kinrow
