// A record file of the POSIX file system. A read-only file that is no
// larger than the whole-file limit (the PAF files: a few megabytes at most,
// read at random record by record) is read whole when it is opened and
// served from memory, so a read of it cannot fail later; any other file is
// read and written where it lies, one system call per read or write, and
// its users read and write in batches.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/platform.h"

namespace kinrow {

class PosixRecordFile final : public RecordFile {
 public:
  // Takes over `fd` (an open regular file `fileLength` bytes long) and
  // makes the record file of it. A file read whole gives up its descriptor
  // at once. Other when the whole read fails; the descriptor is closed then.
  static IoStatus open(int fd, bool writable, std::uint64_t fileLength, std::uint64_t wholeFileLimit,
                       std::unique_ptr<RecordFile>& file);
  ~PosixRecordFile() override;
  PosixRecordFile(const PosixRecordFile&) = delete;
  PosixRecordFile& operator=(const PosixRecordFile&) = delete;

  IoStatus read(std::uint64_t offset, std::span<std::uint8_t> out) override;
  IoStatus write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  IoStatus length(std::uint64_t& bytes) override;
  IoStatus close() override;
  std::string failureReason() const override { return reason_; }

 private:
  // Keeps the operating system's words for `error`.
  IoStatus failed(int error);

  PosixRecordFile(int fd, bool writable, std::uint64_t fileLength, std::unique_ptr<std::uint8_t[]> contents)
      : fd_(fd), writable_(writable), whole_(contents != nullptr), open_(true), length_(fileLength),
        contents_(std::move(contents)) {}

  int fd_;          // -1 for a file held whole
  bool writable_;
  bool whole_;      // the file's bytes are contents_
  bool open_;
  // The length of the file: what was there at the open, grown by writes.
  std::uint64_t length_;
  // Left uninitialised until the read fills it: a fresh buffer of some
  // megabytes costs as much to clear as to read.
  std::unique_ptr<std::uint8_t[]> contents_;
  std::string reason_;
};

}  // namespace kinrow
