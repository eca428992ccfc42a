#include "platform/posix_record_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/fd_io.h"

namespace kinrow {

IoStatus PosixRecordFile::open(int fd, bool writable, std::uint64_t fileLength, std::uint64_t wholeFileLimit,
                               std::unique_ptr<RecordFile>& file) {
  file.reset();
  if (writable || fileLength > wholeFileLimit) {
    file.reset(new PosixRecordFile(fd, writable, fileLength, nullptr));
    return IoStatus::Ok;
  }
  const auto size = static_cast<std::size_t>(fileLength);
  std::unique_ptr<std::uint8_t[]> contents(new std::uint8_t[std::max<std::size_t>(size, 1)]);
  const long long got = preadAll(fd, contents.get(), size, 0);
  ::close(fd);
  if (got < 0) return IoStatus::Other;
  // A file that shrank since it was measured reads as zero bytes where it
  // ended, as any read beyond the end does.
  std::fill(contents.get() + got, contents.get() + size, std::uint8_t{0});
  file.reset(new PosixRecordFile(-1, false, fileLength, std::move(contents)));
  return IoStatus::Ok;
}

PosixRecordFile::~PosixRecordFile() {
  if (open_) (void)close();
}

IoStatus PosixRecordFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (!open_ || out.size() > std::numeric_limits<std::uint64_t>::max() - offset) return IoStatus::Other;
  // The part of `out` that lies inside the file; the rest reads as zeros.
  const std::size_t inside =
      offset >= length_ ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), length_ - offset));
  std::size_t got = inside;
  if (inside > 0) {
    if (whole_) {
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
