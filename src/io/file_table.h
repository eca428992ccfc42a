// The files the program has open, each in its slot, reached with error
// recovery: every operation names its location, and a failure goes to the
// installed FailureHandler from inside the operation. When the handler
// returns (Retry after a device fault) the operation counts as done: a read
// yields zero bytes, a write is lost.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "io/failure.h"
#include "io/put_in_place.h"
#include "platform/platform.h"
#include "text/data_controls.h"

namespace kinrow {

enum class FileSlot { Individuals, Marriages, Names, Index, ChartText };
constexpr std::size_t FileSlotCount = 5;

// Where the close of each slot's file is reported when every file is closed
// at once: closing one file is a step of its own.
struct CloseAllLocations {
  Loc individuals;
  Loc marriages;
  Loc names;
  Loc index;
  Loc chartText;

  Loc of(FileSlot slot) const {
    switch (slot) {
      case FileSlot::Individuals: return individuals;
      case FileSlot::Marriages: return marriages;
      case FileSlot::Names: return names;
      case FileSlot::Index: return index;
      case FileSlot::ChartText: return chartText;
    }
    return chartText;
  }
};

// An open file of fixed-length records. Record n (counted from 0, the header
// being record 0) lies at byte offset n x recordLength.
class RecordChannel {
 public:
  RecordChannel(std::unique_ptr<RecordFile> file, std::size_t recordLength, FailureHandler& handler)
      : file_(std::move(file)),
        recordLength_(recordLength),
        // Record numbers are formed in 64-bit arithmetic; one whose offset
        // would not fit is refused like a negative one. The bound is worked
        // out once, as every read of a chart passes it.
        highestRecord_(static_cast<std::int64_t>(std::numeric_limits<std::uint64_t>::max() / 2 / recordLength)),
        handler_(handler) {}

  std::size_t recordLength() const { return recordLength_; }

  // Fills `out` with the first out.size() bytes of record n (a buffer
  // longer than a record takes the records after it as well). A negative
  // record number is refused as a failure at `at`, as is any read the file
  // refuses. Bytes beyond the end of the file read as zero. False when the
  // bytes were not read (the failure was handled and they read as zeros).
  bool read(std::int64_t n, std::span<std::uint8_t> out, Loc at);
  void write(std::int64_t n, std::span<const std::uint8_t> bytes, Loc at);
  // Waits until every write made is in the file; a write that could not be
  // made is reported at `at`, as a failed write is.
  void settle(Loc at);
  std::uint64_t lengthBytes(Loc at);
  std::uint64_t recordCount(Loc at) { return lengthBytes(at) / recordLength_; }

  // Hands the platform file back for closing.
  std::unique_ptr<RecordFile> release() { return std::move(file_); }

  // Whether a write did not reach the file (refused and retried, or the
  // open was): the file is not what its writer made.
  bool writeLost() const { return writeLost_; }

 private:
  std::unique_ptr<RecordFile> file_;  // null after an open that failed and was retried
  bool writeLost_ = false;
  std::size_t recordLength_;
  std::int64_t highestRecord_;
  FailureHandler& handler_;

  bool offsetOf(std::int64_t n, std::uint64_t& offset) const {
    if (n < 0 || n > highestRecord_) return false;
    offset = static_cast<std::uint64_t>(n) * recordLength_;
    return true;
  }
};

// The chart text file being written; lines end with CR LF.
class TextChannel {
 public:
  // `lost` is called when a write fails, before the failure is reported:
  // the file is given up there (its owner removes what was cut); it is told
  // whether the disk was full.
  TextChannel(std::unique_ptr<TextFile> file, FailureHandler& handler, std::function<void(bool full)> lost = {})
      : file_(std::move(file)), handler_(handler), lost_(std::move(lost)) {}
  // Inline: a chart writes a line of its file per call.
  // A control from data in the line is written as "?" (text/data_controls.h).
  void writeLine(std::string_view text, Loc at) {
    if (!file_) return;
    const IoStatus status = holdsDataControl(text) ? file_->writeLine(withoutDataControls(text)) : file_->writeLine(text);
    if (status != IoStatus::Ok) report(status, at);
  }
  // A line its writer has already found free of data controls
  // (holdsDataControl false): a chart that writes the same texts again and
  // again looks at each text once, not at every line made of it.
  void writeCheckedLine(std::string_view text, Loc at) {
    if (!file_) return;
    const IoStatus status = file_->writeLine(text);
    if (status != IoStatus::Ok) report(status, at);
  }
  void flushQuietly();
  std::unique_ptr<TextFile> release() { return std::move(file_); }

 private:
  void report(IoStatus status, Loc at);

  std::unique_ptr<TextFile> file_;
  FailureHandler& handler_;
  std::function<void(bool full)> lost_;
};

class FileTable {
 public:
  FileTable(FileSystem& fileSystem, FailureHandler& handler) : fs_(fileSystem), handler_(handler) {}
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;
  ~FileTable() { closeAllQuietly(); }

  // Opens `name` in `slot`, which must be free: a file still open there is
  // closed by its owner first, at a step of its own. Opening a slot that is
  // taken is a fault of the program (std::logic_error).
  RecordChannel& open(FileSlot slot, const std::string& name, std::size_t recordLength,
                      RecordAccess access, Loc at);
  bool isOpen(FileSlot slot) const;
  // The record file in `slot`; the slot must hold one.
  RecordChannel& records(FileSlot slot);
  // False when the close failed (and the user retried): what the file was
  // given may not all have reached it.
  bool close(FileSlot slot, Loc at);

  // Starts the output `name` in `slot` (not ChartText), which must be free, as a file of
  // records written and read back (the index being built), through the
  // one way of putting an output in place: it is written as a temporary
  // (named from `temporaryStem`) and becomes `name` only when put in
  // place; an output that is one of `inputs` is refused at `at`.
  RecordChannel& openOutput(FileSlot slot, const std::string& name, std::size_t recordLength,
                            const RunInputs& inputs, const std::string& temporaryStem, Loc at);
  // Closes the output in `slot` without putting it in place; false when
  // a write did not reach it (reported at `at`).
  bool closeOutput(FileSlot slot, Loc at);
  // Puts the closed output of `slot` in place; a failure is reported at
  // `at`, and the old file stays.
  bool putInPlace(FileSlot slot, Loc at);
  // Drops the output in `slot`: the old file stays as it was.
  void abandonOutput(FileSlot slot);

  // Starts the chart text file in the ChartText slot, which must be free.
  // It is written under a temporary name beside it and takes the place of
  // the file of its name (matched regardless of case; a link's target is
  // replaced, with its mode) when the chart ends, however it ends: closed
  // at the chart's end, or quietly on a way out, with what was written so
  // far (a chart stopped before its first line leaves the old file). Only
  // a run that a signal ends leaves the old file as it was. A
  // FIFO or a device is written into. A name that stands for one of
  // `inputs` (by any spelling or link), or for a data set's file or an
  // index, is refused at `at`.
  TextChannel& createText(const std::string& name, Loc at, const RunInputs& inputs = {});
  TextChannel* text() { return text_.get(); }
  // A chart file whose write failed is given up at once: its temporary
  // goes, and nothing cut is put under its name. For want of space the failure is one the run can go on
  // from: the chart goes on without it, and chartTextLost() tells its end to
  // write it again from the start, under the same name, with recreateText.
  bool chartTextLost() const { return textLost_; }
  TextChannel& recreateText(Loc at);

  // Closes every open file; a failure while closing goes to the handler,
  // located at that file's step.
  void closeAll(const CloseAllLocations& at);
  // Closes every open file and ignores failures: for the ways out after an
  // abort, where nothing more can be reported.
  void closeAllQuietly();
  // Closes one slot and ignores a failure, for the same ways out.
  void closeQuietly(FileSlot slot);
  // Makes text output durable without reporting; a failure stays with the
  // file and is reported by its next operation.
  void flushQuietly();

  void remove(const std::string& name, Loc at);
  void rename(const std::string& from, const std::string& to, Loc at);
  // Removes a file if it is there and ignores a failure: for cleaning up on
  // the ways out after an abort.
  void removeQuietly(const std::string& name);
  bool exists(const std::string& name) { return fs_.exists(name); }
  // The file system itself, for what goes past the table's failure
  // handling (a file of no consequence when it cannot be written).
  FileSystem& fileSystem() { return fs_; }
  std::vector<std::string> entriesOf(const std::string& directory) { return fs_.entriesOf(directory); }
  DirectoryAccess directoryAccess(const std::string& name) { return fs_.directoryAccess(name); }
  IoStatus makePrivateDirectories(const std::string& name) { return fs_.makePrivateDirectories(name); }
  // A file being built that a fatal signal must not leave behind.
  void holdTemporary(const std::string& name) { fs_.holdTemporary(name); }
  void releaseTemporary(const std::string& name) { fs_.releaseTemporary(name); }

  // The lock of the directory whose index the run builds, uses and may
  // erase: taken when the run turns to the directory, kept for as long as
  // it works with it (a chart, the next pass through the menus, the end
  // of the program), let go when it turns to another.
  LockStatus lockIndexDirectory(const std::string& directory);

  FailureHandler& handler() { return handler_; }

 private:
  void fail(IoStatus status, Loc at);

  FileSystem& fs_;
  FailureHandler& handler_;
  std::array<std::unique_ptr<RecordChannel>, FileSlotCount> records_{};
  std::unique_ptr<TextChannel> text_;
  std::string textName_;
  RunInputs textInputs_;
  bool textLost_ = false;
  // The chart file being written, put in place when it is closed.
  std::unique_ptr<OutputWriter> textOutput_;
  bool textWritten_ = false;  // a line of the chart file was written
  // Gives up the chart file after a failed write; `full`: for want of space.
  void loseText(bool full);
  bool closeText(Loc at);
  void putTextInPlaceQuietly();
  // The outputs being written in their slots, put in place when closed.
  std::array<std::unique_ptr<OutputWriter>, FileSlotCount> outputs_{};
  std::unique_ptr<DirectoryLock> indexLock_;
  std::string indexLockDirectory_;
};

// Reports a failed platform status to the handler (no-op for Ok), with the
// platform's reason for it.
void reportStatus(FailureHandler& handler, IoStatus status, Loc at, std::string reason = {});

}  // namespace kinrow
