// A record file held in memory: a data set imported from a GEDCOM file, or
// an index a command builds and throws away. It has no device behind it, so
// nothing it does fails; reads beyond its end yield zero bytes as a file's
// do.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/platform.h"

namespace kinrow {

class MemoryRecordFile final : public RecordFile {
 public:
  // Bytes shared with whoever made them; `writable` false refuses writes.
  MemoryRecordFile(std::shared_ptr<std::vector<std::uint8_t>> bytes, bool writable)
      : bytes_(std::move(bytes)), writable_(writable) {}

  IoStatus read(std::uint64_t offset, std::span<std::uint8_t> out) override;
  IoStatus write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  IoStatus length(std::uint64_t& bytes) override {
    bytes = bytes_->size();
    return IoStatus::Ok;
  }
  IoStatus close() override { return IoStatus::Ok; }
  std::string failureReason() const override { return writable_ ? std::string() : "the file is only read"; }

 private:
  std::shared_ptr<std::vector<std::uint8_t>> bytes_;
  bool writable_;
};

}  // namespace kinrow
