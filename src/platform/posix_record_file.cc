#include "platform/posix_record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/fd_io.h"

namespace kinrow {

namespace {

// A file that is being written front to back has its pages sent to the disk
// every few megabytes while the writer goes on, so the sync that makes the
// finished file durable waits for the last few only.
constexpr std::uint64_t WritebackStep = 4 * 1024 * 1024;

void startWriteback(int fd, std::uint64_t from, std::uint64_t to) {
#ifdef SYNC_FILE_RANGE_WRITE
  // Only a hint: a file system that does not take it loses nothing.
  (void)::sync_file_range(fd, static_cast<off_t>(from), static_cast<off_t>(to - from), SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)from;
  (void)to;
#endif
}

}  // namespace

PosixRecordFile::~PosixRecordFile() {
  if (open_) (void)close();
}

bool PosixRecordFile::readWhole() {
  const auto size = static_cast<std::size_t>(length_);
  std::unique_ptr<std::uint8_t[]> contents(new std::uint8_t[std::max<std::size_t>(size, 1)]);
  const long long got = preadAll(fd_, contents.get(), size, 0);
  if (got < 0) return false;
  // A file that shrank since it was measured reads as zero bytes where it
  // ended, as any read beyond the end does.
  std::fill(contents.get() + got, contents.get() + size, std::uint8_t{0});
  contents_ = std::move(contents);
  ::close(fd_);
  fd_ = -1;
  return true;
}

IoStatus PosixRecordFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (!open_ || out.size() > std::numeric_limits<std::uint64_t>::max() - offset) return IoStatus::Other;
  if (whole_ && !contents_ && !readWhole()) return failed(errno);
  // The part of `out` that lies inside the file; the rest reads as zeros.
  const std::size_t inside =
      offset >= length_ ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), length_ - offset));
  std::size_t got = inside;
  if (inside > 0) {
    if (contents_) {
      std::memcpy(out.data(), contents_.get() + offset, inside);
    } else {
      const long long n = preadAll(fd_, out.data(), inside, offset);
      if (n < 0) return failed(errno);
      got = static_cast<std::size_t>(n);
    }
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), std::uint8_t{0});
  return IoStatus::Ok;
}

IoStatus PosixRecordFile::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!open_ || !writable_ || bytes.size() > std::numeric_limits<std::uint64_t>::max() - offset)
    return IoStatus::Other;
  if (!pwriteAll(fd_, bytes.data(), bytes.size(), offset)) return failed(errno);
  length_ = std::max(length_, offset + bytes.size());
  if (length_ - writebackStarted_ >= WritebackStep) {
    startWriteback(fd_, writebackStarted_, length_);
    writebackStarted_ = length_;
  }
  return IoStatus::Ok;
}

IoStatus PosixRecordFile::length(std::uint64_t& bytes) {
  if (!open_) return IoStatus::Other;
  bytes = length_;
  return IoStatus::Ok;
}

IoStatus PosixRecordFile::close() {
  if (!open_) return IoStatus::Other;
  open_ = false;
  contents_.reset();
  if (fd_ < 0) return IoStatus::Ok;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  // Every write went to the file at once; a close that fails can only have
  // lost what the system still held for a written file.
  if (closed || !writable_) return IoStatus::Ok;
  return failed(errno);
}

IoStatus PosixRecordFile::failed(int error) {
  reason_ = std::strerror(error);
  return IoStatus::Other;
}

}  // namespace kinrow
