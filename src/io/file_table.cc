#include "io/file_table.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "io/data_set_names.h"
#include "io/put_in_place.h"
#include "platform/dos_path.h"

namespace kinrow {

namespace {

// The file of an output, lent to a channel: its writer closes it.
class LentRecords final : public RecordFile {
 public:
  explicit LentRecords(RecordFile& file) : file_(file) {}
  IoStatus read(std::uint64_t offset, std::span<std::uint8_t> out) override { return file_.read(offset, out); }
  IoStatus write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    return file_.write(offset, bytes);
  }
  IoStatus length(std::uint64_t& bytes) override { return file_.length(bytes); }
  IoStatus close() override { return IoStatus::Ok; }
  IoStatus settle() override { return file_.settle(); }
  std::string failureReason() const override { return file_.failureReason(); }

 private:
  RecordFile& file_;
};

// The chart file's text, lent to its channel: the file table's writer
// closes it and puts it in place.
class LentText final : public TextFile {
 public:
  // `wrote` is set once anything was written.
  LentText(TextFile& file, bool& wrote) : file_(file), wrote_(wrote) {}
  IoStatus write(std::string_view bytes) override {
    wrote_ = wrote_ || !bytes.empty();
    return file_.write(bytes);
  }
  IoStatus writeLine(std::string_view text) override {
    wrote_ = true;
    return file_.writeLine(text);
  }
  IoStatus flush() override { return file_.flush(); }
  IoStatus close() override { return IoStatus::Ok; }
  std::string failureReason() const override { return file_.failureReason(); }
  bool outOfSpace() const override { return file_.outOfSpace(); }

 private:
  TextFile& file_;
  bool& wrote_;
};

// A reason shown on a row of its own begins as a sentence does.
std::string asSentence(std::string reason) {
  if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 32);
  return reason;
}

}  // namespace

void reportStatus(FailureHandler& handler, IoStatus status, Loc at, std::string reason) {
  if (status == IoStatus::Ok) return;
  handler.handle(
      Failure{status == IoStatus::DeviceFault ? FailureKind::DeviceFault : FailureKind::Other, at, std::move(reason)});
}

bool RecordChannel::read(std::int64_t n, std::span<std::uint8_t> out, Loc at) {
  // A read the file takes fills all of `out` (past the end with zero
  // bytes), so `out` is only cleared on the ways that do not reach it.
  std::uint64_t offset = 0;
  if (!offsetOf(n, offset)) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    handler_.handle(Failure{FailureKind::Other, at});
    return false;
  }
  if (!file_) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    return false;
  }
  IoStatus status = file_->read(offset, out);
  if (status != IoStatus::Ok) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    reportStatus(handler_, status, at, file_->failureReason());
    return false;
  }
  return true;
}

void RecordChannel::write(std::int64_t n, std::span<const std::uint8_t> bytes, Loc at) {
  std::uint64_t offset = 0;
  if (!offsetOf(n, offset)) {
    handler_.handle(Failure{FailureKind::Other, at});
    return;
  }
  if (!file_) {
    writeLost_ = true;
    return;
  }
  const IoStatus status = file_->write(offset, bytes);
  if (status == IoStatus::Ok) return;
  writeLost_ = true;
  reportStatus(handler_, status, at, file_->failureReason());
}

void RecordChannel::settle(Loc at) {
  if (!file_) return;
  const IoStatus status = file_->settle();
  if (status == IoStatus::Ok) return;
  writeLost_ = true;
  reportStatus(handler_, status, at, file_->failureReason());
}

std::uint64_t RecordChannel::lengthBytes(Loc at) {
  if (!file_) return 0;
  std::uint64_t bytes = 0;
  IoStatus status = file_->length(bytes);
  if (status != IoStatus::Ok) {
    reportStatus(handler_, status, at, file_->failureReason());
    return 0;
  }
  return bytes;
}

void TextChannel::report(IoStatus status, Loc at) {
  std::string reason = file_->failureReason();
  // A chart file whose write failed is given up before the message, so
  // what the user sees is true already: no chart file cut in the middle of
  // a line. A refused write of a device (Retry goes on without the line)
  // keeps the file.
  if (status != IoStatus::DeviceFault && lost_) {
    const bool full = file_->outOfSpace();
    auto file = std::move(file_);
    (void)file->close();
    lost_(full);
    // A full disk can take the file again once there is room.
    handler_.handle(Failure{FailureKind::Other, at, std::move(reason), full});
    return;
  }
  reportStatus(handler_, status, at, std::move(reason));
}

void TextChannel::flushQuietly() {
  if (file_) (void)file_->flush();
}

void FileTable::fail(IoStatus status, Loc at) {
  if (status != IoStatus::Ok) reportStatus(handler_, status, at, fs_.failureReason());
}

RecordChannel& FileTable::open(FileSlot slot, const std::string& name, std::size_t recordLength,
                               RecordAccess access, Loc at) {
  if (isOpen(slot)) throw std::logic_error("a file is opened in a slot that is still taken");
  std::unique_ptr<RecordFile> file;
  IoStatus status = fs_.openRecordFile(name, access, file);
  if (status != IoStatus::Ok) file.reset();
  auto& entry = records_[static_cast<std::size_t>(slot)];
  entry = std::make_unique<RecordChannel>(std::move(file), recordLength, handler_);
  // The slot is filled before the failure is reported, so a retried open
  // leaves a file that reads as empty rather than a hole.
  fail(status, at);
  return *entry;
}

bool FileTable::isOpen(FileSlot slot) const { return records_[static_cast<std::size_t>(slot)] != nullptr; }

RecordChannel& FileTable::records(FileSlot slot) { return *records_[static_cast<std::size_t>(slot)]; }

RecordChannel& FileTable::openOutput(FileSlot slot, const std::string& name, std::size_t recordLength,
                                     const RunInputs& inputs, const std::string& temporaryStem, Loc at) {
  if (isOpen(slot)) throw std::logic_error("an output is opened in a slot that is still taken");
  auto writer = std::make_unique<OutputWriter>(
      fs_, name, inputs, OutputOptions{.form = OutputForm::Records, .refusePafNames = false, .matchExistingCase = true});
  writer->nameTemporaryFrom(temporaryStem);
  const Status opened = writer->open();
  std::unique_ptr<RecordFile> file;
  if (opened.ok()) file = std::make_unique<LentRecords>(writer->records());
  auto& entry = records_[static_cast<std::size_t>(slot)];
  entry = std::make_unique<RecordChannel>(std::move(file), recordLength, handler_);
  if (opened.ok()) outputs_[static_cast<std::size_t>(slot)] = std::move(writer);
  if (!opened.ok()) reportStatus(handler_, opened.kind(), at, asSentence(opened.reason()));
  return *entry;
}

bool FileTable::closeOutput(FileSlot slot, Loc at) {
  OutputWriter* writer = outputs_[static_cast<std::size_t>(slot)].get();
  records_[static_cast<std::size_t>(slot)].reset();
  if (!writer) return false;
  const Status closed = writer->close();
  if (closed.ok()) return true;
  reportStatus(handler_, closed.kind(), at, asSentence(closed.reason()));
  return false;
}

bool FileTable::putInPlace(FileSlot slot, Loc at) {
  auto writer = std::move(outputs_[static_cast<std::size_t>(slot)]);
  records_[static_cast<std::size_t>(slot)].reset();
  if (!writer) return false;
  const Status committed = writer->commit();
  if (committed.ok()) return true;
  reportStatus(handler_, committed.kind(), at, asSentence(committed.reason()));
  return false;
}

void FileTable::abandonOutput(FileSlot slot) {
  records_[static_cast<std::size_t>(slot)].reset();
  outputs_[static_cast<std::size_t>(slot)].reset();
}

bool FileTable::close(FileSlot slot, Loc at) {
  // An output is closed and put in place as one step.
  if (outputs_[static_cast<std::size_t>(slot)]) return putInPlace(slot, at);
  if (slot == FileSlot::ChartText) return closeText(at);
  auto& entry = records_[static_cast<std::size_t>(slot)];
  if (!entry) return true;
  auto channel = std::move(entry);
  std::unique_ptr<RecordFile> recordFile = channel->release();
  const IoStatus status = recordFile ? recordFile->close() : IoStatus::Ok;
  if (status != IoStatus::Ok) reportStatus(handler_, status, at, recordFile->failureReason());
  return status == IoStatus::Ok;
}

bool FileTable::closeText(Loc at) {
  if (!text_) return true;
  text_.reset();
  if (!textOutput_) return true;
  OutputWriter& writer = *textOutput_;
  const Status closed = writer.close();
  if (!closed.ok()) {
    // The chart file's last writes did not reach it: given up, as a failed
    // write gives it up (made again from its start on Retry where the disk
    // was full); the file of that name stays as it was.
    const bool full = writer.text().outOfSpace();
    std::string reason = writer.text().failureReason();
    loseText(full);
    handler_.handle(Failure{closed.kind() == IoStatus::DeviceFault ? FailureKind::DeviceFault : FailureKind::Other, at,
                            std::move(reason), full});
    return false;
  }
  // Whole: the chart takes the place of the file of its name.
  auto done = std::move(textOutput_);
  const Status committed = done->commit();
  if (committed.ok()) return true;
  reportStatus(handler_, committed.kind(), at, asSentence(committed.reason()));
  return false;
}

void FileTable::putTextInPlaceQuietly() {
  text_.reset();
  // What was written so far becomes the chart file: a chart that was
  // stopped keeps it. One whose write failed, or that was stopped before
  // it wrote anything, has nothing to put there: the file of its name
  // stays as it was.
  auto writer = std::move(textOutput_);
  if (writer && textWritten_) (void)writer->commit();
}

TextChannel& FileTable::createText(const std::string& name, Loc at, const RunInputs& inputs) {
  if (text_) throw std::logic_error("the chart text file is created while one is still open");
  // The chart file is never a file the chart reads, by whatever name or
  // link; nor a file of any data set or index, by its name or the name a
  // link leads to (the writer looks at that where it makes the file).
  if (isRunInput(fs_, name, inputs) || isDataSetFileName(name)) {
    text_ = std::make_unique<TextChannel>(nullptr, handler_);
    handler_.handle(Failure{FailureKind::Other, at, "It is one of the files this chart reads"});
    return *text_;
  }
  // Written under a temporary name beside it, which becomes the chart
  // file when the chart ends: a run killed on the way leaves the file of
  // that name as it was, never emptied or cut. A FIFO or a device is
  // written into, through the very file that was checked.
  auto writer = std::make_unique<OutputWriter>(
      fs_, name, inputs,
      OutputOptions{
          .form = OutputForm::Text, .refusePafNames = false, .matchExistingCase = true, .refuseDataSetFiles = true});
  const Status opened = writer->open();
  textName_ = name;
  textInputs_ = inputs;
  textLost_ = false;
  if (!opened.ok()) {
    text_ = std::make_unique<TextChannel>(nullptr, handler_);
    reportStatus(handler_, opened.kind(), at, asSentence(opened.reason()));
    return *text_;
  }
  textOutput_ = std::move(writer);
  textWritten_ = false;
  text_ = std::make_unique<TextChannel>(std::make_unique<LentText>(textOutput_->text(), textWritten_), handler_,
                                        [this](bool full) { loseText(full); });
  return *text_;
}

void FileTable::loseText(bool full) {
  textLost_ = full;
  // Only the temporary goes: the chart file of that name stays as it was.
  textOutput_.reset();
}

TextChannel& FileTable::recreateText(Loc at) {
  const std::string name = textName_;
  const RunInputs inputs = textInputs_;
  return createText(name, at, inputs);
}

LockStatus FileTable::lockIndexDirectory(const std::string& directory) {
  if (indexLock_) {
    // The directory held already, by whatever spelling: a second lock of
    // this run's own would be refused as another run's.
    FileIdentity held;
    FileIdentity wanted;
    if (indexLockDirectory_ == directory ||
        (fs_.identify(indexLockDirectory_, held) && fs_.identify(directory, wanted) && held == wanted))
      return LockStatus::Taken;
  }
  std::unique_ptr<DirectoryLock> lock;
  const LockStatus status = fs_.lockDirectory(directory, lock);
  // The index of the directory worked with so far stays held until the
  // run has another's: it is the one the end of the program may erase.
  if (status == LockStatus::Taken) {
    indexLock_ = std::move(lock);
    indexLockDirectory_ = directory;
  } else if (status == LockStatus::Unavailable) {
    indexLock_.reset();
    indexLockDirectory_.clear();
  }
  return status;
}

void FileTable::closeAll(const CloseAllLocations& at) {
  for (std::size_t i = 0; i < FileSlotCount; ++i) {
    const auto slot = static_cast<FileSlot>(i);
    close(slot, at.of(slot));
  }
}

void FileTable::closeAllQuietly() {
  // Outputs not finished are dropped: their old files stay as they were.
  for (std::size_t i = 0; i < FileSlotCount; ++i)
    if (outputs_[i]) abandonOutput(static_cast<FileSlot>(i));
  for (auto& entry : records_) {
    if (!entry) continue;
    auto channel = std::move(entry);
    if (auto file = channel->release()) (void)file->close();
  }
  putTextInPlaceQuietly();
}

void FileTable::closeQuietly(FileSlot slot) {
  if (outputs_[static_cast<std::size_t>(slot)]) {
    abandonOutput(slot);
    return;
  }
  if (slot == FileSlot::ChartText) {
    putTextInPlaceQuietly();
    return;
  }
  auto& entry = records_[static_cast<std::size_t>(slot)];
  if (!entry) return;
  auto channel = std::move(entry);
  if (auto file = channel->release()) (void)file->close();
}

void FileTable::flushQuietly() {
  if (text_) text_->flushQuietly();
}

void FileTable::remove(const std::string& name, Loc at) { fail(fs_.remove(name), at); }

void FileTable::removeQuietly(const std::string& name) {
  if (fs_.exists(name)) (void)fs_.remove(name);
}

void FileTable::rename(const std::string& from, const std::string& to, Loc at) {
  fail(fs_.rename(from, to), at);
}

}  // namespace kinrow
