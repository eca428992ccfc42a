// A record file on a file descriptor with a bounded block cache: reads and
// writes go to cached blocks, so walking records one by one costs a system
// call per block, not per record. Blocks of a read-write file are written
// back when they are given up and on close.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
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
    bool dirty = false;
    // Neighbours in the order of use, most recent first; -1 at the ends.
    int newer = -1;
    int older = -1;
    std::vector<std::uint8_t> bytes;
  };

  // The cached block `number`, read in when it is not cached; null when the
  // read or the write-back of the block it replaces failed.
  Block* block(std::uint64_t number);
  bool writeBack(Block& block);
  void unlink(int slot);
  void makeNewest(int slot);
  void makeOldest(int slot);

  int fd_;
  bool writable_;
  // The length of the file as the program sees it: what is on disk plus
  // what has been written into the cache beyond it.
  std::uint64_t length_;
  std::size_t blockBytes_;
  std::vector<Block> blocks_;
  std::unordered_map<std::uint64_t, int> slots_;  // block number -> slot
  int newest_ = -1;
  int oldest_ = -1;
  std::size_t usedSlots_ = 0;
  // A write-back that failed when its block was given up: the data is lost,
  // so every later read and write, and the close, report it.
  bool lostWrite_ = false;
};

}  // namespace kinrow
