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

// A read of at least this much at once is served from the file where it
// lies, even from a file that is held whole once read: a reader that takes
// a file in large batches gains nothing from a second copy of it.
constexpr std::size_t LargeRead = 16 * 1024;

// A file that could be held whole is read whole once it has had about as
// many small reads as reading it whole costs: one for every 8 KiB of it
// (a read costs about what a copy of 8 KiB and its pages do). A chart
// that wants a hundred individuals of a data set of 65,000 reads them
// where they lie; one that wants them all holds the file from its first
// few hundred reads on.
constexpr std::uint64_t BytesPerSmallRead = 8 * 1024;

// Starts the writing to the disk of what the file holds and the disk does
// not yet, without waiting for it. A file written front to back then never
// has much left for the sync that makes the finished file durable before it
// takes its name, and the system does not hold the writes up for the many
// pages waiting to go to the disk. A hint where the system has one: it
// makes nothing durable (the sync of the finished file does, and empties
// the disk's own cache) and loses nothing when it fails.
#if defined(__linux__)
constexpr std::uint64_t StartWritingEvery = 4 * 1024 * 1024;

int startWriting(int fd) {
  (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return 0;
}
#endif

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
  if (whole_ && !contents_ && out.size() < LargeRead && ++smallReads_ >= length_ / BytesPerSmallRead &&
      !readWhole())
    return failed(errno);
  // Bytes still on their way to the file are waited for; once a write was
  // lost, what the file holds is not what was written.
  if (writer_) {
    if (const int error = writer_->waitFor(offset, offset + out.size()); error != 0) return failed(error);
  }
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
  if (!writer_) {
    const int fd = fd_;
    // The writes are made by a worker while the builder goes on, from the
    // first full buffer on. The file is not synced as it grows: syncs on the
    // writer's worker hold its writes up, and many small syncs cost the
    // disk more than the one that makes the finished file durable (a 70 MB
    // index: 264 syncs of 256 KiB, 0.10 s in all, against one of 16-19 ms).
    // The worker starts the writing to the disk every few megabytes instead.
    OrderedWriter::Options options;
    options.workerFrom = options.bufferBytes;
#if defined(__linux__)
    options.sync = [fd] { return startWriting(fd); };
    options.syncEvery = StartWritingEvery;
#endif
    writer_ = std::make_unique<OrderedWriter>(
        [fd](std::uint64_t at, const char* data, std::size_t size) { return pwriteAll(fd, data, size, at) ? 0 : errno; },
        std::move(options));
  }
  // The bytes are taken even when an earlier write is reported.
  length_ = std::max(length_, offset + bytes.size());
  if (const int error = writer_->write(offset, bytes); error != 0) return failed(error);
  return IoStatus::Ok;
}

IoStatus PosixRecordFile::settle() {
  if (!open_) return IoStatus::Other;
  if (!writer_) return IoStatus::Ok;
  const int error = writer_->settle();
  return error == 0 ? IoStatus::Ok : failed(error);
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
  const int writeError = writer_ ? writer_->close() : 0;
  writer_.reset();
  const bool closed = ::close(fd_) == 0;
  const int closeError = errno;
  fd_ = -1;
  if (!writable_) return IoStatus::Ok;
  if (writeError != 0) return failed(writeError);
  // Every write reached the file before the close; a close that fails can
  // only have lost what the system still held for a written file.
  return closed ? IoStatus::Ok : failed(closeError);
}

IoStatus PosixRecordFile::failed(int error) {
  reason_ = std::strerror(error);
  return IoStatus::Other;
}

}  // namespace kinrow
