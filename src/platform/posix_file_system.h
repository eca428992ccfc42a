// The file system of a POSIX machine behind the FileSystem seam. Names come
// as the program forms them (DOS style, "\" separators, any case) and are
// matched against the files that exist; the read-only data files are held
// in memory from their first read, so record-by-record access costs no
// system call; text files are buffered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace kinrow {

class PosixFileSystem final : public FileSystem {
 public:
  // A read-only file of at most this many bytes is read whole when it is
  // first read:
  // room for the largest PAF file (65,536 records of 92 bytes) and an index
  // of some hundred thousand entries; a larger file is read where it lies.
  static constexpr std::uint64_t WholeFileLimit = 8 * 1024 * 1024;

  PosixFileSystem() = default;
  // Another limit, so both ways of reading can be tried on small files.
  explicit PosixFileSystem(std::uint64_t wholeFileLimit) : wholeFileLimit_(wholeFileLimit) {}

  IoStatus openRecordFile(const std::string& name, RecordAccess access,
                          std::unique_ptr<RecordFile>& file) override;
  IoStatus createTextFile(const std::string& name, std::unique_ptr<TextFile>& file) override;
  IoStatus remove(const std::string& name) override;
  IoStatus rename(const std::string& from, const std::string& to) override;
  bool exists(const std::string& name) override;

 private:
  std::uint64_t wholeFileLimit_ = WholeFileLimit;
};

}  // namespace kinrow
