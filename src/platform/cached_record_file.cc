#include "platform/cached_record_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/fd_io.h"

namespace kinrow {

CachedRecordFile::CachedRecordFile(int fd, bool writable, std::uint64_t fileLength, RecordCacheShape shape)
    : fd_(fd),
      writable_(writable),
      length_(fileLength),
      blockBytes_(std::max<std::size_t>(shape.blockBytes, 1)),
      blocks_(std::max<std::size_t>(shape.blocks, 1)) {}

CachedRecordFile::~CachedRecordFile() {
  if (fd_ >= 0) (void)close();
}

bool CachedRecordFile::writeBack(Block& b) {
  b.dirty = false;
  const std::uint64_t start = b.number * blockBytes_;
  if (start >= length_) return true;
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(blockBytes_, length_ - start));
  return pwriteAll(fd_, b.bytes.data(), size, start);
}

CachedRecordFile::Block* CachedRecordFile::block(std::uint64_t number) {
  ++clock_;
  if (recent_ != nullptr && recent_->number == number) {
    recent_->lastUse = clock_;
    return recent_;
  }
  Block* victim = nullptr;
  for (Block& b : blocks_) {
    if (b.used && b.number == number) {
      b.lastUse = clock_;
      recent_ = &b;
      return &b;
    }
    if (victim == nullptr || (victim->used && (!b.used || b.lastUse < victim->lastUse))) victim = &b;
  }
  recent_ = nullptr;
  if (victim->used && victim->dirty && !writeBack(*victim)) {
    victim->used = false;
    lostWrite_ = true;
    return nullptr;
  }
  victim->used = false;
  victim->bytes.resize(blockBytes_);
  const long long got = preadAll(fd_, victim->bytes.data(), blockBytes_, number * blockBytes_);
  if (got < 0) return nullptr;
  std::fill(victim->bytes.begin() + got, victim->bytes.end(), std::uint8_t{0});
  victim->number = number;
  victim->used = true;
  victim->dirty = false;
  victim->lastUse = clock_;
  recent_ = victim;
  return victim;
}

IoStatus CachedRecordFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (fd_ < 0) return IoStatus::Other;
  if (out.size() > std::numeric_limits<std::uint64_t>::max() - offset) return IoStatus::Other;
  std::size_t done = 0;
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    if (at >= length_) {
      // Nothing of the file lies here: the rest reads as zero bytes.
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), std::uint8_t{0});
      break;
    }
    Block* b = block(at / blockBytes_);
    if (b == nullptr) return IoStatus::Other;
    const std::size_t inBlock = static_cast<std::size_t>(at % blockBytes_);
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
    Block* b = block(at / blockBytes_);
    if (b == nullptr) return IoStatus::Other;
    const std::size_t inBlock = static_cast<std::size_t>(at % blockBytes_);
    const std::size_t piece = std::min(bytes.size() - done, blockBytes_ - inBlock);
    std::memcpy(b->bytes.data() + inBlock, bytes.data() + done, piece);
    b->dirty = true;
    done += piece;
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
    if (b.used && b.dirty) dirty.push_back(&b);
  }
  std::sort(dirty.begin(), dirty.end(), [](const Block* a, const Block* b) { return a->number < b->number; });
  for (Block* b : dirty) ok = writeBack(*b) && ok;
  if (::close(fd_) != 0 && writable_) ok = false;
  fd_ = -1;
  blocks_.clear();
  recent_ = nullptr;
  return ok ? IoStatus::Ok : IoStatus::Other;
}

}  // namespace kinrow
