// An in-memory file system for tests, with the name rules of the real one
// ("\" as "/", existing names matched regardless of case) and fault
// injection: every operation is logged and any of them can be made to fail.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

namespace kinrow::test {

enum class OpKind { OpenRecord, Read, Write, Length, CloseRecord, CreateText, WriteText, FlushText, CloseText, Remove, Rename };

struct Operation {
  std::size_t sequence;  // 0-based count of operations so far
  OpKind kind;
  std::string path;      // the file's stored path
  std::uint64_t offset = 0;
};

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem() {
    directories_.insert("");
    directories_.insert("/");
  }

  // Adds a directory (and its parents). Paths use "/" or "\".
  void addDirectory(const std::string& path);
  // Puts a file in place (its directory is added as well).
  void putFile(const std::string& path, std::vector<std::uint8_t> bytes);
  void putFile(const std::string& path, const std::string& bytes);
  bool hasFile(const std::string& path) const;
  // Changes the bytes of an existing file in place, as a truncation or an
  // append does: files open on it see the new bytes (putFile makes a new
  // file of the name instead).
  void changeInPlace(const std::string& path, const std::string& bytes);
  // The stored bytes of a file; empty when it does not exist.
  std::vector<std::uint8_t> bytes(const std::string& path) const;
  std::string text(const std::string& path) const;
  // The stored names of all files, in order.
  std::vector<std::string> fileNames() const;
  // Number of writes that changed the file (record writes, text writes).
  int writeCount(const std::string& path) const;
  bool hasDirectory(const std::string& path) const { return directoryExists(normalise(path)); }
  // The directories, in lower case, in order.
  std::vector<std::string> directoryNames() const { return {directories_.begin(), directories_.end()}; }
  // Whether any open of the file asked for write access.
  bool openedForWriting(const std::string& path) const;
  // Marks a directory as write-protected: nothing in it can be created,
  // opened for writing, removed or renamed.
  void protectDirectory(const std::string& path);

  // Every operation, in order, up to the log limit.
  const std::vector<Operation>& log() const { return log_; }
  // Keeps at most `entries` operations in the log (0: none); those after
  // are still counted, offered to the fault and seen by lastOperation.
  // Without a limit the log keeps every operation.
  void setLogLimit(std::size_t entries) { logLimit_ = entries; }
  // Number of operations so far, logged or not.
  std::size_t operationCount() const { return operationCount_; }
  // The latest operation; only valid once there was one.
  const Operation& lastOperation() const { return last_; }
  // Called for every operation before it is carried out; a status other
  // than Ok makes the operation fail with it.
  void setFault(std::function<IoStatus(const Operation&)> fault) { fault_ = std::move(fault); }
  // Makes exactly operation number `sequence` fail with `status`.
  void failOperation(std::size_t sequence, IoStatus status);
  // Number of files open now.
  int openFiles() const { return openCount_; }
  // What every failure gives as its reason, the injected ones and those of
  // missing or protected places alike (empty: none).
  void setFailureReason(std::string reason) { reason_ = std::move(reason); }
  // From now on a text file's failures are those of a full disk.
  void setTextFailuresAreFullDisks(bool full) { fullDisk_ = full; }
  bool textFailuresAreFullDisks() const { return fullDisk_; }
  // The files held as temporary now (by their names as given).
  const std::set<std::string>& heldTemporaries() const { return held_; }
  // Every name that was ever held as temporary.
  const std::set<std::string>& everHeldTemporaries() const { return everHeld_; }

  IoStatus openRecordFile(const std::string& name, RecordAccess access, std::unique_ptr<RecordFile>& file) override;
  IoStatus createTextFile(const std::string& name, std::unique_ptr<TextFile>& file) override;
  IoStatus remove(const std::string& name) override;
  IoStatus rename(const std::string& from, const std::string& to) override;
  bool exists(const std::string& name) override;
  IoStatus makeDirectory(const std::string& name) override;
  // Only an empty directory, as rmdir.
  IoStatus removeDirectory(const std::string& name) override;
  // The files directly in the directory (no subdirectories).
  std::vector<std::string> entriesOf(const std::string& name) override;
  DirectoryAccess directoryAccess(const std::string& name) override;
  void holdTemporary(const std::string& name) override {
    held_.insert(name);
    everHeld_.insert(name);
  }
  void releaseTemporary(const std::string& name) override { held_.erase(name); }
  // A file's identity is its stored entry: every spelling of its name
  // gives the same, a rename keeps it.
  bool identify(const std::string& name, FileIdentity& identity) override;
  // The change time of a stored file is the count of writes that changed it.
  bool fileState(const std::string& name, std::uint64_t& length, std::int64_t& changed) override;
  // Directory locks as flock keeps them: one holder at a time, another
  // open of this run's included.
  LockStatus lockDirectory(const std::string& name, std::unique_ptr<DirectoryLock>& lock) override;
  // Another run holds the lock of `path` from now on (until released).
  void holdLockElsewhere(const std::string& path);
  void releaseLockElsewhere(const std::string& path);
  // Whether this run holds the lock of `path` now.
  bool lockHeld(const std::string& path) const;
  std::string failureReason() const override { return reason_; }

  // Used by the file handles.
  struct Stored {
    std::vector<std::uint8_t> bytes;
    int writes = 0;
    bool openedForWriting = false;
  };
  IoStatus operation(OpKind kind, const std::string& path, std::uint64_t offset = 0);
  void opened() { ++openCount_; }
  void closed() { --openCount_; }

 private:
  static std::string normalise(const std::string& name);
  static std::string lower(const std::string& text);
  static std::string parentOf(const std::string& path);
  // The stored path matching `path` regardless of case, or nullopt.
  std::optional<std::string> find(const std::string& path) const;
  // Puts or takes away a stored file, keeping byLower_ in step.
  void store(const std::string& stored, std::shared_ptr<Stored> entry);
  void unstore(const std::string& stored);
  bool directoryExists(const std::string& path) const;
  bool protectedPath(const std::string& path) const;

  std::map<std::string, std::shared_ptr<Stored>> files_;
  std::unordered_map<std::string, std::string> byLower_;  // lower-cased stored path -> stored path
  std::set<std::string> directories_;  // lower case
  std::set<std::string> protected_;    // lower case
  std::vector<Operation> log_;
  std::size_t logLimit_ = static_cast<std::size_t>(-1);
  std::size_t operationCount_ = 0;
  Operation last_{0, OpKind::OpenRecord, "", 0};
  std::function<IoStatus(const Operation&)> fault_;
  int openCount_ = 0;
  std::string reason_;
  bool fullDisk_ = false;
  std::set<std::string> held_;
  std::set<std::string> everHeld_;
  // Shared with the locks, which may outlive the file system.
  std::shared_ptr<std::set<std::string>> locks_ = std::make_shared<std::set<std::string>>();
  std::set<std::string> lockedElsewhere_;
};

}  // namespace kinrow::test
