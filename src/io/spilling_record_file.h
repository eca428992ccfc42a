// A record file held in memory while it is small and moved to a file once
// it grows past a limit: an index a command builds and throws away costs no
// file while it is small and no more memory than the limit when it is
// large. The file is made by the caller (a temporary that nothing keeps)
// the moment it is needed; everything held so far is written to it first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kinrow {

class SpillingRecordFile final : public RecordFile {
 public:
  // Makes the file to go on in; its failure reason is asked of it when it
  // fails (`reason` otherwise).
  using Spill = std::function<IoStatus(RecordFile*& file, std::string& reason)>;

  SpillingRecordFile(std::uint64_t memoryLimit, Spill spill) : limit_(memoryLimit), spill_(std::move(spill)) {}

  IoStatus read(std::uint64_t offset, std::span<std::uint8_t> out) override;
  IoStatus write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  IoStatus length(std::uint64_t& bytes) override;
  IoStatus close() override { return file_ ? file_->close() : IoStatus::Ok; }
  IoStatus settle() override { return file_ ? file_->settle() : IoStatus::Ok; }
  std::string failureReason() const override { return file_ ? file_->failureReason() : reason_; }

  // Whether the records have moved to the file.
  bool spilled() const { return file_ != nullptr; }

 private:
  std::uint64_t limit_;
  Spill spill_;
  std::vector<std::uint8_t> memory_;
  RecordFile* file_ = nullptr;  // owned by whoever the spill made it for
  std::string reason_;
};

}  // namespace kinrow
