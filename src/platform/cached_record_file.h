// A record file on a file descriptor with a bounded block cache: reads and
// writes go to cached blocks, so walking records one by one costs a system
// call per block, not per record. Blocks of a read-write file are written
// back when they are given up and on close.
#pragma once

#include <array>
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
  std::span<const std::uint8_t> peek(std::uint64_t offset, std::size_t size) override;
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
  // The same for a block that was not the one used last: the lookup in the
  // small table of recent blocks, then the full map, then the read.
  Block* otherBlock(std::uint64_t number);
  // Where the `size` bytes at `offset` lie in a block used lately (the one
  // used last, or one the recent table names), made the newest; null when
  // they do not lie so, or lie beyond the file, or a write was lost.
  const std::uint8_t* recentBytes(std::uint64_t offset, std::size_t size);
  std::uint64_t blockOf(std::uint64_t offset) const {
    return shift_ >= 0 ? offset >> shift_ : offset / blockBytes_;
  }
  std::size_t offsetInBlock(std::uint64_t offset) const {
    return static_cast<std::size_t>(shift_ >= 0 ? offset & (blockBytes_ - 1) : offset % blockBytes_);
  }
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
  // log2 of blockBytes_ when it is a power of two, so a block number is a
  // shift away; -1 otherwise.
  int shift_;
  std::vector<Block> blocks_;
  std::unordered_map<std::uint64_t, int> slots_;  // block number -> slot
  // A direct-mapped table in front of slots_: the slot that last held a
  // block whose number ends in these bits, or -1. A hit is checked against
  // the block's number, so an entry that went stale is just a miss.
  static constexpr std::size_t RecentSlots = 64;
  std::array<int, RecentSlots> recent_;
  int newest_ = -1;
  int oldest_ = -1;
  std::size_t usedSlots_ = 0;
  // A write-back that failed when its block was given up: the data is lost,
  // so every later read and write, and the close, report it.
  bool lostWrite_ = false;
};

}  // namespace kinrow
