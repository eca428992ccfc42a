// A record file on a file descriptor with a bounded block cache: reads and
// writes go to cached blocks, so walking records one by one costs a system
// call per block, not per record. Blocks of a read-write file are written
// back when they are given up and on close.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/platform.h"
#include "platform/posix_file_system.h"

namespace kinrow {

class CachedRecordFile final : public RecordFile {
 public:
  // Takes over `fd`, whose file is `fileLength` bytes long now.
  CachedRecordFile(int fd, bool writable, std::uint64_t fileLength, RecordCacheShape shape);
  ~CachedRecordFile() override;
  CachedRecordFile(const CachedRecordFile&) = delete;
  CachedRecordFile& operator=(const CachedRecordFile&) = delete;

  IoStatus read(std::uint64_t offset, std::span<std::uint8_t> out) override;
  IoStatus write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  IoStatus length(std::uint64_t& bytes) override;
  IoStatus close() override;

 private:
  struct Block {
    std::uint64_t number = 0;
    std::uint64_t lastUse = 0;
    bool used = false;
    bool dirty = false;
    std::vector<std::uint8_t> bytes;
  };

  // The cached block `number`, read in when it is not cached; null when the
  // read or the write-back of the block it replaces failed.
  Block* block(std::uint64_t number);
  bool writeBack(Block& block);

  int fd_;
  bool writable_;
  // The length of the file as the program sees it: what is on disk plus
  // what has been written into the cache beyond it.
  std::uint64_t length_;
  std::size_t blockBytes_;
  std::vector<Block> blocks_;
  Block* recent_ = nullptr;
  std::uint64_t clock_ = 0;
  // A write-back that failed when its block was given up: the data is lost,
  // so close reports it even if nothing else fails.
  bool lostWrite_ = false;
};

}  // namespace kinrow
