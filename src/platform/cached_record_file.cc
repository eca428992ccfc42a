/*
 * Serves reads and writes at any offset from a bounded set of block-sized slots in memory. read()
 * and write() split a request at block edges and get each piece through block(), which reads a
 * block from the descriptor when no slot has it and gives up the oldest one when all slots are
 * taken. The slots are linked by index in order of use. length_ may run ahead of the file on disk
 * until close() has written the dirty blocks.
 */
#include "platform/cached_record_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/fd_io.h"

namespace kinrow {

namespace {

// The number of no block: a slot whose read failed.
constexpr std::uint64_t NoBlock = ~std::uint64_t{0};

// 1 gives 0, 4096 gives 12 and 3000 gives -1, which sends blockOf() and offsetInBlock() to
// division.
int log2IfPowerOfTwo(std::size_t n) {
  if ((n & (n - 1)) != 0) return -1;
  int shift = 0;
  while ((std::size_t{1} << shift) < n) ++shift;
  return shift;
}

}  // namespace

CachedRecordFile::CachedRecordFile(int fd, bool writable, std::uint64_t fileLength, RecordCacheShape shape)
    : fd_(fd),
      writable_(writable),
      length_(fileLength),
      blockBytes_(std::max<std::size_t>(shape.blockBytes, 1)),
      shift_(log2IfPowerOfTwo(blockBytes_)),
      blocks_(std::max<std::size_t>(shape.blocks, 1)) {
  recent_.fill(-1);
}

CachedRecordFile::~CachedRecordFile() {
  if (fd_ >= 0) (void)close();
}

// The block is cut at length_, so its padding never lengthens the file: with 4096-byte blocks and
// a length of 5000, block 1 writes 904 bytes. The dirty flag is cleared even when the write fails,
// so the caller has to record the failure.
bool CachedRecordFile::writeBack(Block& b) {
  b.dirty = false;
  const std::uint64_t start = b.number * blockBytes_;
  if (start >= length_) return true;
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(blockBytes_, length_ - start));
  return pwriteAll(fd_, b.bytes.data(), size, start);
}

// The slot must be in the list: unlinking one that has no neighbours sets both newest_ and oldest_
// to -1.
void CachedRecordFile::unlink(int slot) {
  Block& b = blocks_[static_cast<std::size_t>(slot)];
  if (b.newer >= 0) blocks_[static_cast<std::size_t>(b.newer)].older = b.older; else newest_ = b.older;
  if (b.older >= 0) blocks_[static_cast<std::size_t>(b.older)].newer = b.newer; else oldest_ = b.newer;
  b.newer = b.older = -1;
}

void CachedRecordFile::makeOldest(int slot) {
  Block& b = blocks_[static_cast<std::size_t>(slot)];
  b.newer = oldest_;
  b.older = -1;
  if (oldest_ >= 0) blocks_[static_cast<std::size_t>(oldest_)].older = slot;
  oldest_ = slot;
  if (newest_ < 0) newest_ = slot;
}

void CachedRecordFile::makeNewest(int slot) {
  Block& b = blocks_[static_cast<std::size_t>(slot)];
  b.older = newest_;
  b.newer = -1;
  if (newest_ >= 0) blocks_[static_cast<std::size_t>(newest_)].newer = slot;
  newest_ = slot;
  if (oldest_ < 0) oldest_ = slot;
}

CachedRecordFile::Block* CachedRecordFile::block(std::uint64_t number) {
  // The newest block is already at the head of the list, so a hit here changes no links.
  if (newest_ >= 0 && blocks_[static_cast<std::size_t>(newest_)].number == number) {
    return &blocks_[static_cast<std::size_t>(newest_)];
  }
  return otherBlock(number);
}

CachedRecordFile::Block* CachedRecordFile::otherBlock(std::uint64_t number) {
  // Blocks 3 and 67 share entry 3, so the number is compared before the entry is believed. Being a
  // reference, the entry is also updated by the paths below.
  int& recent = recent_[static_cast<std::size_t>(number % RecentSlots)];
  if (recent >= 0 && blocks_[static_cast<std::size_t>(recent)].number == number) {
    unlink(recent);
    makeNewest(recent);
    return &blocks_[static_cast<std::size_t>(recent)];
  }
  if (auto found = slots_.find(number); found != slots_.end()) {
    recent = found->second;
    unlink(found->second);
    makeNewest(found->second);
    return &blocks_[static_cast<std::size_t>(found->second)];
  }
  // A free slot while there is one, else the least recently used block.
  int slot;
  if (usedSlots_ < blocks_.size()) {
    slot = static_cast<int>(usedSlots_++);
  } else {
    slot = oldest_;
    unlink(slot);
    Block& old = blocks_[static_cast<std::size_t>(slot)];
    slots_.erase(old.number);
    // A failed write-back does not stop the new block from being read in and returned, so callers
    // test lostWrite_ as well as the null pointer.
    if (old.dirty && !writeBack(old)) lostWrite_ = true;
  }
  Block& b = blocks_[static_cast<std::size_t>(slot)];
  b.bytes.resize(blockBytes_);
  const long long got = preadAll(fd_, b.bytes.data(), blockBytes_, number * blockBytes_);
  if (got < 0) {
    // The slot holds nothing now and is the first to be taken again.
    b.number = NoBlock;
    b.dirty = false;
    slots_[NoBlock] = slot;
    makeOldest(slot);
    return nullptr;
  }
  // The slot's buffer may still hold bytes of the block it had before, so whatever the file did
  // not supply is zeroed.
  std::fill(b.bytes.begin() + got, b.bytes.end(), std::uint8_t{0});
  b.number = number;
  b.dirty = false;
  slots_[number] = slot;
  recent = slot;
  makeNewest(slot);
  return &b;
}

const std::uint8_t* CachedRecordFile::recentBytes(std::uint64_t offset, std::size_t size) {
  // The size is compared first so that the subtraction cannot wrap. With a length of 100 and a
  // size of 8, offset 92 passes and 93 does not.
  if (size == 0 || newest_ < 0 || lostWrite_ || size > length_ || offset > length_ - size) return nullptr;
  const std::uint64_t number = blockOf(offset);
  const std::size_t inBlock = offsetInBlock(offset);
  if (size > blockBytes_ - inBlock) return nullptr;
  int slot = newest_;
  if (blocks_[static_cast<std::size_t>(slot)].number != number) {
    slot = recent_[static_cast<std::size_t>(number % RecentSlots)];
    if (slot < 0 || blocks_[static_cast<std::size_t>(slot)].number != number) return nullptr;
    // A block used through this short way has to move up as well, or it would be given up as if it
    // had not been used.
    unlink(slot);
    makeNewest(slot);
  }
  return blocks_[static_cast<std::size_t>(slot)].bytes.data() + inBlock;
}

// The span points into a cache slot, so it holds only until a later call changes that block, gives
// it up or closes the file. An empty span says nothing about the file's content: read() may still
// succeed, as for bytes that cross a block edge.
std::span<const std::uint8_t> CachedRecordFile::peek(std::uint64_t offset, std::size_t size) {
  if (fd_ < 0) return {};
  const std::uint8_t* bytes = recentBytes(offset, size);
  if (bytes == nullptr) return {};
  return {bytes, size};
}

IoStatus CachedRecordFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (fd_ < 0) return IoStatus::Other;
  if (out.size() > std::numeric_limits<std::uint64_t>::max() - offset) return IoStatus::Other;
  // Most reads are one record inside the file, in a block used lately.
  if (const std::uint8_t* bytes = recentBytes(offset, out.size())) {
    std::memcpy(out.data(), bytes, out.size());
    return IoStatus::Ok;
  }
  std::size_t done = 0;
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    // With 4096-byte blocks and a length of 5000, a read of 10000 bytes at 0 takes blocks 0 and 1
    // and zeroes the last 1808 bytes here.
    if (at >= length_) {
      // Nothing of the file lies here: the rest reads as zero bytes.
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), std::uint8_t{0});
      break;
    }
    Block* b = block(blockOf(at));
    if (b == nullptr || lostWrite_) return IoStatus::Other;
    const std::size_t inBlock = offsetInBlock(at);
    const std::size_t piece = std::min(out.size() - done, blockBytes_ - inBlock);
    std::memcpy(out.data() + done, b->bytes.data() + inBlock, piece);
    done += piece;
  }
  return IoStatus::Ok;
}

IoStatus CachedRecordFile::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (fd_ < 0 || !writable_) return IoStatus::Other;
  if (bytes.size() > std::numeric_limits<std::uint64_t>::max() - offset) return IoStatus::Other;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::uint64_t at = offset + done;
    Block* b = block(blockOf(at));
    if (b == nullptr || lostWrite_) return IoStatus::Other;
    const std::size_t inBlock = offsetInBlock(at);
    const std::size_t piece = std::min(bytes.size() - done, blockBytes_ - inBlock);
    std::memcpy(b->bytes.data() + inBlock, bytes.data() + done, piece);
    b->dirty = true;
    done += piece;
    // Raised with each piece and not after the loop: the next block() call may give this block up,
    // and writeBack() drops what lies beyond length_.
    length_ = std::max(length_, at + piece);
  }
  return IoStatus::Ok;
}

IoStatus CachedRecordFile::length(std::uint64_t& bytes) {
  if (fd_ < 0) return IoStatus::Other;
  bytes = length_;
  return IoStatus::Ok;
}

IoStatus CachedRecordFile::close() {
  if (fd_ < 0) return IoStatus::Other;
  bool ok = !lostWrite_;
  // Written back in file order, so a growing file grows front to back.
  std::vector<Block*> dirty;
  for (Block& b : blocks_) {
    if (b.dirty) dirty.push_back(&b);
  }
  std::sort(dirty.begin(), dirty.end(), [](const Block* a, const Block* b) { return a->number < b->number; });
  // writeBack() stands before ok so that the remaining blocks are still written after one has
  // failed.
  for (Block* b : dirty) ok = writeBack(*b) && ok;
  if (::close(fd_) != 0 && writable_) ok = false;
  // From here on read(), write(), length() and close() return Other and peek() an empty span, and
  // the destructor does not close again.
  fd_ = -1;
  blocks_.clear();
  slots_.clear();
  recent_.fill(-1);
  newest_ = oldest_ = -1;
  usedSlots_ = 0;
  return ok ? IoStatus::Ok : IoStatus::Other;
}

}  // namespace kinrow
