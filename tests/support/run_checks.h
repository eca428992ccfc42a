// The promises every run of the program keeps towards the data set, checked
// after the run: the PAF files keep their bytes and are never written,
// removed or opened for writing, and no file is left open. Used by the scenario
// runs and the fuzz harnesses alike.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace kinrow::test {

bool isPafFileName(const std::string& path);

// Passes every call on to a MemoryFileSystem and notes, for each open of a
// record file, the access asked for and the number of its entry in the
// operation log.
class AuditedFileSystem : public FileSystem {
 public:
  explicit AuditedFileSystem(MemoryFileSystem& inner) : inner_(inner) {}

  struct RecordOpen {
    std::size_t sequence;  // of the OpenRecord entry in the log
    std::string path;      // as the log names it
    RecordAccess access;
  };
  const std::vector<RecordOpen>& recordOpens() const { return opens_; }

  IoStatus openRecordFile(const std::string& name, RecordAccess access, std::unique_ptr<RecordFile>& file) override {
    const std::size_t sequence = inner_.operationCount();
    const IoStatus status = inner_.openRecordFile(name, access, file);
    if (inner_.operationCount() > sequence) opens_.push_back({sequence, inner_.lastOperation().path, access});
    return status;
  }
  IoStatus createTextFile(const std::string& name, std::unique_ptr<TextFile>& file) override {
    return inner_.createTextFile(name, file);
  }
  IoStatus remove(const std::string& name) override { return inner_.remove(name); }
  IoStatus rename(const std::string& from, const std::string& to) override { return inner_.rename(from, to); }
  bool exists(const std::string& name) override { return inner_.exists(name); }
  DirectoryAccess directoryAccess(const std::string& name) override { return inner_.directoryAccess(name); }
  IoStatus makeDirectory(const std::string& name) override { return inner_.makeDirectory(name); }
  IoStatus makePrivateDirectories(const std::string& name) override { return inner_.makePrivateDirectories(name); }
  void holdTemporary(const std::string& name) override { inner_.holdTemporary(name); }
  void releaseTemporary(const std::string& name) override { inner_.releaseTemporary(name); }
  bool identify(const std::string& name, FileIdentity& identity) override { return inner_.identify(name, identity); }
  bool fileState(const std::string& name, std::uint64_t& length, std::int64_t& changed) override {
    return inner_.fileState(name, length, changed);
  }
  std::vector<std::string> entriesOf(const std::string& name) override { return inner_.entriesOf(name); }
  LockStatus lockDirectory(const std::string& name, std::unique_ptr<DirectoryLock>& lock) override {
    return inner_.lockDirectory(name, lock);
  }
  std::string failureReason() const override { return inner_.failureReason(); }

 private:
  MemoryFileSystem& inner_;
  std::vector<RecordOpen> opens_;
};

// The bytes and write counts of the PAF files that hold data, taken before
// a run.
class PafSnapshot {
 public:
  explicit PafSnapshot(const MemoryFileSystem& fs);
  // What changed since the snapshot: one text per broken promise.
  std::vector<std::string> changes(const MemoryFileSystem& fs) const;

 private:
  struct Kept {
    std::string name;
    std::vector<std::uint8_t> bytes;
    int writes;
  };
  std::vector<Kept> kept_;
};

// Broken promises of the log and the opens: a PAF file written, created as
// text, renamed, removed or opened for writing, from operation number
// `firstSequence` on (what a test did before the run does not count). Needs
// the log of every operation of the run (no log limit).
std::vector<std::string> pafAccessViolations(const MemoryFileSystem& fs,
                                             const std::vector<AuditedFileSystem::RecordOpen>& opens,
                                             std::size_t firstSequence = 0);

}  // namespace kinrow::test
