// A record file of the POSIX file system. A read-only file that is no
// larger than the whole-file limit (the PAF files: a few megabytes at most,
// read at random record by record) is read whole once it has had a number
// of small reads that grows with its size, and served from memory from
// then on; any other file is read where it lies,
// one system call per read, and its users read in batches; so is a large
// read of a file that could be held whole. The writes of a file go through
// an OrderedWriter's buffers, written by its worker while the program goes
// on.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/ordered_writer.h"
#include "platform/platform.h"

namespace kinrow {

class PosixRecordFile final : public RecordFile {
 public:
  // Takes over `fd`, an open regular file `fileLength` bytes long.
  PosixRecordFile(int fd, bool writable, std::uint64_t fileLength, std::uint64_t wholeFileLimit)
      : fd_(fd), writable_(writable), whole_(!writable && fileLength <= wholeFileLimit), length_(fileLength) {}
  ~PosixRecordFile() override;
  PosixRecordFile(const PosixRecordFile&) = delete;
  PosixRecordFile& operator=(const PosixRecordFile&) = delete;

  IoStatus read(std::uint64_t offset, std::span<std::uint8_t> out) override;
  IoStatus write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  IoStatus length(std::uint64_t& bytes) override;
  IoStatus close() override;
  IoStatus settle() override;
  std::string failureReason() const override { return reason_; }

 private:
  // Keeps the operating system's words for `error`.
  IoStatus failed(int error);
  // Reads the whole file into contents_ and gives up the descriptor; false
  // when the read failed (the next read tries again).
  bool readWhole();

  int fd_;          // -1 once closed, or once the file is held whole
  bool writable_;
  bool whole_;      // served from contents_ once it is read
  bool open_ = true;
  std::uint64_t smallReads_ = 0;  // of a file that may be held whole, until it is
  // The length of the file: what was there at the open, grown by writes.
  std::uint64_t length_;
  // Left uninitialised until the read fills it: a fresh buffer of some
  // megabytes costs as much to clear as to read.
  std::unique_ptr<std::uint8_t[]> contents_;
  // Made with the first write.
  std::unique_ptr<OrderedWriter> writer_;
  std::string reason_;
};

}  // namespace kinrow
