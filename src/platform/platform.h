// The seam between KINROW and the operating system. Everything the program
// needs from the machine (the text screen and keyboard, record and text files,
// the printer) is reached through these interfaces. The POSIX implementations
// live beside this file; the tests bring in-memory ones.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/status.h"
#include "terminal/key.h"

namespace kinrow {

// The 80x25 colour text screen and the keyboard.
class Console {
 public:
  virtual ~Console() = default;
  virtual void clear() = 0;                       // blank screen, cursor at 1,1
  virtual void moveCursor(int row, int column) = 0;
  virtual void setColour(int foreground, int background) = 0;  // background < 0 keeps it
  virtual void write(std::string_view bytes) = 0;  // every byte is one cell, never a control
  virtual void lineEnd() = 0;                      // column 1 of the next row, scrolling at the bottom
  // `bytes` and a line end (a console may take a whole line its own way).
  virtual void writeLine(std::string_view bytes) {
    write(bytes);
    lineEnd();
  }
  virtual int row() const = 0;
  virtual int column() const = 0;                  // 81 when the row is full and not yet wrapped
  // The next key, waiting until there is one; nullopt when the keyboard
  // input has ended for good (a script that ran out).
  virtual std::optional<Key> takeKey() = 0;
  // Makes everything written so far visible.
  virtual void flush() {}
};

// One open file of fixed-length records, addressed by byte offset. Reads of
// bytes beyond the end of the file yield zero bytes: a read that reports Ok
// has filled all of its buffer.
class RecordFile {
 public:
  virtual ~RecordFile() = default;
  virtual IoStatus read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  virtual IoStatus write(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
  virtual IoStatus length(std::uint64_t& bytes) = 0;
  virtual IoStatus close() = 0;  // writes back anything still buffered
  // Waits until every write made so far is in the file; fails when one of
  // them could not be made (and was not reported yet).
  virtual IoStatus settle() { return IoStatus::Ok; }
  // Why the last operation that failed did, in the operating system's
  // words ("No space left on device"); empty when that is not known.
  virtual std::string failureReason() const { return {}; }
};

// One sequential text file being written.
class TextFile {
 public:
  virtual ~TextFile() = default;
  virtual IoStatus write(std::string_view bytes) = 0;
  // `text` and CR LF as one write; a file with a buffer puts the two in it
  // without joining them first.
  virtual IoStatus writeLine(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text);
    line.append("\r\n");
    return write(line);
  }
  virtual IoStatus flush() = 0;
  virtual IoStatus close() = 0;
  // Why the last operation that failed did; empty when not known.
  virtual std::string failureReason() const { return {}; }
  // Whether what failed was a full disk (or quota): the same text can be
  // written again once space is freed.
  virtual bool outOfSpace() const { return false; }
};

enum class RecordAccess {
  ReadOnly,         // the file must exist; nothing can write it
  ReadWriteCreate,  // opened for reading and writing, created when absent
};

// What may be done in a directory.
enum class DirectoryAccess { Missing, ReadOnly, Writable };

// Which file a name stands for: two names (two spellings, a link and its
// target) of one file have the same identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What is found under a name that an output is to be written to.
enum class PlaceKind {
  Missing,    // nothing: the output is a new file
  Regular,    // a regular file, replaced
  Stream,     // a FIFO or a character device, written into
  Directory,
  Other,      // a socket, a block device: refused
};

struct OutputPlace {
  PlaceKind kind = PlaceKind::Missing;
  // The file the output goes to, in the file system's own spelling, with
  // symbolic links followed: a link stays and its target is replaced.
  std::string path;
  FileIdentity identity;  // when the file exists
  unsigned mode = 0;      // its permission bits, when it is a regular file
  // Its owner and group, which a replacement made by root keeps.
  std::int64_t owner = -1;
  std::int64_t group = -1;
};

// How an output is written: a text from its start to its end, or records
// at offsets that are read back as well (the index is its own queue).
enum class OutputForm { Text, Records };

// An output being written before it is put in place. A regular file is
// written as a temporary of its own in the place's directory, held against
// the ending signals; a stream is written where it is. Putting it in place
// is two steps, each a point where the file system can be watched (a test
// stalls there): sync, then putInPlace; a failure of either leaves the
// output to be abandoned.
class OutputFile {
 public:
  virtual ~OutputFile() = default;  // not put in place: the temporary is removed
  // The file to write, once, in the form it was opened for (the other form
  // gives null). Its owner closes it before the sync.
  virtual std::unique_ptr<TextFile> takeText() = 0;
  virtual std::unique_ptr<RecordFile> takeRecords() = 0;
  // Makes what was written (and closed) durable: the temporary synced and
  // given the mode of the file it replaces (a new file the usual mode of
  // new files). A stream has nothing to do.
  virtual Status sync() = 0;
  // Puts the synced temporary in place: renamed over the place, the
  // directory synced. A stream has nothing to do.
  virtual Status putInPlace() = 0;
  // The temporary goes; whatever the place held stays as it was.
  virtual void abandon() = 0;
};

// An advisory lock on a directory, held for as long as the object lives
// (and by no process after this one has ended, however it ended). The
// directory's index, and what an import makes there, belong to the run
// that holds it.
class DirectoryLock {
 public:
  virtual ~DirectoryLock() = default;
};

enum class LockStatus {
  Taken,          // held now by this run
  HeldElsewhere,  // another run holds it
  Unavailable,    // no lock can be taken there (no such directory, or a
                  // file system without locks): the run goes on without
};

// File names arrive as the program forms them: a DOS-style DataPath with "\"
// separators followed by a file name, in code page 437 like every text of
// the program. The file system turns "\" into "/", spells the name in the
// character set of the machine, matches an existing file regardless of case,
// and creates a new file under the name given.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual IoStatus openRecordFile(const std::string& name, RecordAccess access,
                                  std::unique_ptr<RecordFile>& file) = 0;
  // Created anew: an existing file of that name (in any case) is emptied.
  virtual IoStatus createTextFile(const std::string& name, std::unique_ptr<TextFile>& file) = 0;
  // A file that does not exist is an Other failure.
  virtual IoStatus remove(const std::string& name) = 0;
  // Replaces `to` (matched regardless of case) by `from`.
  virtual IoStatus rename(const std::string& from, const std::string& to) = 0;
  // Makes a new directory of a name of its own beside `name` (in the same
  // parent directory), held against the ending signals like a temporary
  // file; `made` is its name, in the form of `name`.
  virtual IoStatus makeTemporaryDirectory(const std::string& name, std::string& made);
  // Removes what the temporary directories beside `name` of runs that are
  // no longer alive left (a run ended by SIGKILL or a power cut): each such
  // directory's files and the directory. Their names say whose they are.
  virtual void removeTemporaryDirectoriesOfEndedRuns(const std::string& /*name*/) {}
  // Removes an empty directory.
  virtual IoStatus removeDirectory(const std::string& /*name*/) { return IoStatus::Other; }
  // The names of the entries of the directory `name`, without the
  // directory; none when it cannot be read.
  virtual std::vector<std::string> entriesOf(const std::string& /*name*/) { return {}; }
  // Whether a file of that name exists (regardless of case); never fails.
  virtual bool exists(const std::string& name) = 0;
  // Makes a directory (its parent must exist); Ok when it exists already.
  // A file system that cannot make directories reports Other.
  virtual IoStatus makeDirectory(const std::string& /*name*/) { return IoStatus::Other; }
  // Makes a directory of the user's own and every parent of it that is
  // missing; Ok when it exists already. Here: each missing level by
  // makeDirectory, from the top down.
  virtual IoStatus makePrivateDirectories(const std::string& name) {
    IoStatus status = IoStatus::Ok;
    for (std::size_t end = name.find_first_of("/\\", 1); status == IoStatus::Ok; end = name.find_first_of("/\\", end + 1)) {
      const std::string level = name.substr(0, end);
      if (!level.empty() && level != "~" && directoryAccess(level) == DirectoryAccess::Missing) status = makeDirectory(level);
      if (end == std::string::npos) break;
    }
    return status;
  }
  // Whether the directory `name` (a DataPath, ending in "\" or not) is
  // there, and whether files can be made in it; never fails.
  virtual DirectoryAccess directoryAccess(const std::string& name) = 0;
  // A file the program must not leave behind if a signal ends it (an index
  // being built): from holdTemporary until releaseTemporary, the end of the
  // program by SIGINT, SIGTERM or SIGHUP removes it.
  virtual void holdTemporary(const std::string& /*name*/) {}
  virtual void releaseTemporary(const std::string& /*name*/) {}
  // Which file `name` (matched as every name is) stands for; false when
  // there is none or it cannot be told.
  virtual bool identify(const std::string& /*name*/, FileIdentity& /*identity*/) { return false; }
  // The length of the file `name` and when it last changed (its contents or
  // its place, in nanoseconds of the system's clock); false when there is
  // no such file or it cannot be told.
  virtual bool fileState(const std::string& /*name*/, std::uint64_t& /*length*/, std::int64_t& /*changed*/) {
    return false;
  }
  // What an output named `name` would be written to: the directories
  // matched as in every name, the last component exactly as given (a file
  // KINROW makes has the name it was given), symbolic links followed.
  // With `anyCase`, an existing file of the name in another case is the
  // place (a file the program reads as well as writes: the index).
  virtual Status findOutputPlace(const std::string& name, OutputPlace& place, bool anyCase);
  Status findOutputPlace(const std::string& name, OutputPlace& place) { return findOutputPlace(name, place, false); }
  // Starts an output to `place` as findOutputPlace found it. A temporary
  // is named from `temporaryStem` when one is given ("kinrow": kinrow.tmp
  // where there is one run at a time, kinrow.<unique>.tmp where each run
  // needs a name of its own), else from the place's own name.
  virtual Status openOutput(const OutputPlace& place, OutputForm form, const std::string& temporaryStem,
                            std::unique_ptr<OutputFile>& file);
  // Takes the lock of the directory `name` (a DataPath, ending in "\\" or
  // not) without waiting for it.
  virtual LockStatus lockDirectory(const std::string& /*name*/, std::unique_ptr<DirectoryLock>& lock) {
    lock.reset();
    return LockStatus::Unavailable;
  }
  // Why the last operation that failed did; empty when not known.
  virtual std::string failureReason() const { return {}; }
};

// Holds `name` against the ending signals for as long as it lives.
class HeldTemporary {
 public:
  HeldTemporary(FileSystem& files, std::string name) : files_(files), name_(std::move(name)) {
    files_.holdTemporary(name_);
  }
  ~HeldTemporary() { files_.releaseTemporary(name_); }
  HeldTemporary(const HeldTemporary&) = delete;
  HeldTemporary& operator=(const HeldTemporary&) = delete;

 private:
  FileSystem& files_;
  std::string name_;
};

// The printer: raw bytes. Line breaking at the set width is done above this
// layer; here bytes go to the device unchanged. A job is what a chart sends
// from its set-up to its reset.
class Printer {
 public:
  virtual ~Printer() = default;
  // Whether a job can be handed to the destination now (the spooler and a
  // default printer are there, the command can start, the directory
  // exists): asked at a job's set-up, before its first byte, and again on
  // every Retry until it can. Ok does not mean the job will succeed.
  virtual IoStatus probe() { return IoStatus::Ok; }
  // A write that fails ends the job; the next write starts a new one.
  virtual IoStatus write(std::string_view bytes) = 0;
  // The end of one chart's output: the destination may be released (a
  // spooler job is handed over). The next write opens it again.
  virtual IoStatus endJob() = 0;
  // Why the last probe, write or endJob that failed did, in plain words
  // ("lp: no default destination"); empty when not known.
  virtual std::string failureReason() const { return {}; }
  // Called before the printer waits on its destination (a command that is
  // slow to take the bytes or to end), so the screen can be drawn first.
  virtual void setWaitNotice(std::function<void()> /*notice*/) {}
  // What the next job is, for a spooler to show ("Ahnentafel chart of
  // ASHFORD, Daniel James (1)"), in code page 437; kept until the next.
  virtual void titleJob(std::string_view /*cp437Title*/) {}
};

struct Platform {
  Console& console;
  FileSystem& files;
  Printer& printer;
};

}  // namespace kinrow
