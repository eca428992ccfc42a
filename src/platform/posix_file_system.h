// The file system of a POSIX machine behind the FileSystem seam. Names come
// as the program forms them (DOS style, "\" separators, any case) and are
// matched against the files that exist; record files keep a small block
// cache so record-by-record access does not cost a system call per record;
// text files are buffered.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace kinrow {

// How much of each open record file is kept in memory: `blocks` blocks of
// `blockBytes` bytes each, the least recently used one given up first.
struct RecordCacheShape {
  std::size_t blockBytes = 64 * 1024;
  std::size_t blocks = 16;
};

class PosixFileSystem final : public FileSystem {
 public:
  // Read-only files (the PAF files, read at random by record number) keep
  // up to 8 MiB in small blocks, so a whole data file usually stays in
  // memory; read-write files (the index, read and appended front to back)
  // keep 1 MiB in large blocks. Memory is taken only as blocks are used.
  static constexpr RecordCacheShape ReadOnlyCache{16 * 1024, 512};
  static constexpr RecordCacheShape ReadWriteCache{64 * 1024, 16};

  PosixFileSystem() = default;
  // The same cache shape for every file.
  explicit PosixFileSystem(RecordCacheShape cache) : readOnly_(cache), readWrite_(cache) {}

  IoStatus openRecordFile(const std::string& name, RecordAccess access,
                          std::unique_ptr<RecordFile>& file) override;
  IoStatus createTextFile(const std::string& name, std::unique_ptr<TextFile>& file) override;
  IoStatus remove(const std::string& name) override;
  IoStatus rename(const std::string& from, const std::string& to) override;
  bool exists(const std::string& name) override;

 private:
  RecordCacheShape readOnly_ = ReadOnlyCache;
  RecordCacheShape readWrite_ = ReadWriteCache;
};

}  // namespace kinrow
