// The file system of a POSIX machine behind the FileSystem seam. Names come
// as the program forms them (DOS style, "\" separators, any case) and are
// matched against the files that exist; the read-only data files are held
// in memory from their first read, so record-by-record access costs no
// system call; text files are buffered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native_name.h"
#include "platform/platform.h"

namespace kinrow {

class PosixFileSystem final : public FileSystem {
 public:
  // A read-only file of at most this many bytes is read whole when it is
  // first read:
  // room for the largest PAF file (65,536 records of 92 bytes) and an index
  // of some hundred thousand entries; a larger file is read where it lies.
  static constexpr std::uint64_t WholeFileLimit = 8 * 1024 * 1024;

  // Names spelled in the character set of the locale in force now.
  PosixFileSystem() : encoding_(NameEncoding::ofLocale()) {}
  // Another limit, so both ways of reading can be tried on small files.
  explicit PosixFileSystem(std::uint64_t wholeFileLimit)
      : encoding_(NameEncoding::ofLocale()), wholeFileLimit_(wholeFileLimit) {}
  // Names spelled in another character set.
  explicit PosixFileSystem(NameEncoding encoding) : encoding_(std::move(encoding)) {}
  // For names from the command line: already spelled in the character set
  // of the machine, with "/" as the only separator, so they reach the
  // system byte for byte ("~" and the case of existing files aside).
  static PosixFileSystem withNativeNames() {
    PosixFileSystem files;
    files.nativeNames_ = true;
    return files;
  }

  // The path a program name stands for: "\" as "/", the characters in the
  // character set of the machine, "~" expanded, each component matched
  // regardless of case. Nothing when the name cannot be spelled there.
  std::optional<std::string> pathOf(const std::string& name) const;

  IoStatus openRecordFile(const std::string& name, RecordAccess access,
                          std::unique_ptr<RecordFile>& file) override;
  IoStatus createTextFile(const std::string& name, std::unique_ptr<TextFile>& file) override;
  IoStatus remove(const std::string& name) override;
  IoStatus rename(const std::string& from, const std::string& to) override;
  bool exists(const std::string& name) override;
  IoStatus makeDirectory(const std::string& name) override;
  // Each level made readable by its owner only (mode 0700).
  IoStatus makePrivateDirectories(const std::string& name) override;
  DirectoryAccess directoryAccess(const std::string& name) override;
  void holdTemporary(const std::string& name) override;
  void releaseTemporary(const std::string& name) override;
  bool identify(const std::string& name, FileIdentity& identity) override;
  bool fileState(const std::string& name, std::uint64_t& length, std::int64_t& changed) override;
  void removeTemporaryDirectoriesOfEndedRuns(const std::string& name) override;
  Status findOutputPlace(const std::string& name, OutputPlace& place, bool anyCase) override;
  using FileSystem::findOutputPlace;
  Status openOutput(const OutputPlace& place, OutputForm form, const std::string& temporaryStem,
                    std::unique_ptr<OutputFile>& file) override;
  IoStatus makeTemporaryDirectory(const std::string& name, std::string& made) override;
  IoStatus removeDirectory(const std::string& name) override;
  std::vector<std::string> entriesOf(const std::string& name) override;
  LockStatus lockDirectory(const std::string& name, std::unique_ptr<DirectoryLock>& lock) override;
  std::string failureReason() const override { return reason_; }

 private:
  // Keeps the operating system's words for `error` as the reason of the
  // failure being reported.
  IoStatus failed(int error);

  // The name in the machine's spelling, from the program's or the machine's.
  std::optional<std::string> nativeOf(const std::string& name) const;

  NameEncoding encoding_;
  bool nativeNames_ = false;
  std::uint64_t wholeFileLimit_ = WholeFileLimit;
  std::string reason_;
};

}  // namespace kinrow
