#include "io/staged_data_set.h"

#include <vector>

#include "io/put_in_place.h"
#include "platform/printable_text.h"

namespace kinrow {

namespace {

// In the directory while a staged data set moves its files in: a run that
// finds it knows the files beside it are an unfinished import's, not a
// data set. Its first line names the staging directory the files came
// from.
constexpr std::string_view UnfinishedMarker = "kinrow-import.tmp";

std::string reasonOf(FileSystem& files, const char* otherwise) {
  const std::string reason = files.failureReason();
  return reason.empty() ? std::string(otherwise) : reason;
}

void removeIfThere(FileSystem& files, const std::string& name) {
  if (files.exists(name)) (void)files.remove(name);
}

// A staging directory and what it holds.
void removeStaging(FileSystem& files, const std::string& staging) {
  for (std::string_view name : StagedDataSet::Files) {
    const std::string file = fileInDirectory(staging, name);
    removeIfThere(files, file);
    files.releaseTemporary(file);
  }
  (void)files.removeDirectory(staging);
  files.releaseTemporary(staging);
}

// `bytes` as the file `name`, through the one way of putting a file in place.
Status writeWhole(FileSystem& files, const std::string& name, std::string_view bytes) {
  OutputWriter out(files, name);
  Status status = out.open();
  if (status.ok()) status = out.write(bytes);
  if (status.ok()) status = out.commit();
  if (!status.ok()) return Status::failed(printableText(name) + ": cannot be written: " + status.reason(), status.kind());
  return status;
}

// The first line of the file `name`; empty when it cannot be read.
std::string firstLineOf(FileSystem& files, const std::string& name) {
  std::unique_ptr<RecordFile> file;
  std::uint64_t length = 0;
  if (files.openRecordFile(name, RecordAccess::ReadOnly, file) != IoStatus::Ok || file->length(length) != IoStatus::Ok)
    return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  const bool read = file->read(0, bytes) == IoStatus::Ok;
  file->close();
  if (!read) return {};
  std::string line(bytes.begin(), bytes.end());
  return line.substr(0, line.find('\n'));
}

}  // namespace

StagedDataSet::StagedDataSet(FileSystem& files, std::string directory)
    : files_(files), directory_(std::move(directory)), shown_(printableText(directory_)) {}

StagedDataSet::~StagedDataSet() { abandon(); }

Status StagedDataSet::prepare() {
  // A directory that is there is worked in under its lock, so two runs
  // never write one data set and no run uses an index of it meanwhile.
  existed_ = files_.directoryAccess(directory_) != DirectoryAccess::Missing;
  if (existed_ && files_.lockDirectory(directory_, lock_) == LockStatus::HeldElsewhere)
    return Status::failed(shown_ + " is in use by another KINROW (an import, or a run using its index)");
  // What a data set cut short left: complete when its INDIV2.DAT got in,
  // else the files it had moved in are taken out again. Either way the
  // marker and the staging directory go.
  // Staging directories of imports that were killed, which nothing else
  // would ever remove.
  files_.removeTemporaryDirectoriesOfEndedRuns(directory_);
  if (existed_) files_.removeTemporaryDirectoriesOfEndedRuns(fileInDirectory(directory_, ".kinrow-import"));
  const std::string marker = fileInDirectory(directory_, UnfinishedMarker);
  if (existed_ && files_.exists(marker)) {
    const std::string staging = firstLineOf(files_, marker);
    if (files_.exists(fileInDirectory(directory_, IndividualsFileName))) {
      note_ = "an import into " + shown_ + " that was cut short had put its data set in place; its marker was removed";
    } else {
      for (std::string_view name : Files) removeIfThere(files_, fileInDirectory(directory_, name));
      note_ = "the files of an import into " + shown_ + " that was cut short were removed";
    }
    if (!staging.empty()) removeStaging(files_, staging);
    // Whatever index is there was made before the import began: it names
    // RINs of another data set.
    removeIfThere(files_, fileInDirectory(directory_, IndexFileName));
    (void)files_.remove(marker);
  }
  if (holdsDataSet(files_, directory_))
    return Status::failed(shown_ + " already holds a data set (INDIV2.DAT, MARR2.DAT or NAME2.DAT)");
  for (std::string_view name : Files) {
    if (files_.exists(fileInDirectory(directory_, name)))
      return Status::failed(shown_ + " holds a " + std::string(name) +
                            " this import did not write, which it does not replace");
  }
  return Status::done();
}

Status StagedDataSet::stage(const Contents& contents) {
  // A directory that is there stages inside itself where it cannot stage
  // beside itself: its parent cannot be written, or it is a mount point (a
  // file system of its own, which files renamed from beside it cannot
  // reach).
  bool inside = false;
  if (existed_) {
    const std::size_t end = directory_.find_last_not_of("/\\");
    const std::size_t slash = end == std::string::npos ? std::string::npos : directory_.find_last_of("/\\", end);
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : directory_.substr(0, slash);
    FileIdentity own, above;
    inside = files_.identify(directory_, own) && files_.identify(parent, above) && own.device != above.device;
  }
  IoStatus made = inside ? IoStatus::Other : files_.makeTemporaryDirectory(directory_, staging_);
  if (made != IoStatus::Ok && existed_) {
    const std::string besideWhy = inside ? std::string() : reasonOf(files_, "it cannot be made");
    made = files_.makeTemporaryDirectory(fileInDirectory(directory_, ".kinrow-import"), staging_);
    if (made != IoStatus::Ok) {
      staging_.clear();
      return Status::failed("cannot make a directory beside or inside " + shown_ + ": " +
                            reasonOf(files_, besideWhy.empty() ? "it cannot be made" : besideWhy.c_str()));
    }
  } else if (made != IoStatus::Ok) {
    staging_.clear();
    return Status::failed("cannot make a directory beside " + shown_ + ": " +
                          reasonOf(files_, "it cannot be made"));
  }
  for (std::size_t i = 0; i < Files.size(); ++i) {
    const std::string file = fileInDirectory(staging_, Files[i]);
    files_.holdTemporary(file);
    if (Status written = writeWhole(files_, file, contents[i]); !written.ok()) return written;
  }
  return Status::done();
}

Status StagedDataSet::moveIn() {
  if (!existed_) {
    if (files_.rename(staging_, directory_) == IoStatus::Ok) {
      for (std::string_view name : Files) files_.releaseTemporary(fileInDirectory(staging_, name));
      files_.releaseTemporary(staging_);
      staging_.clear();
      return Status::done();
    }
    const std::string why = reasonOf(files_, "it cannot be renamed");
    if (files_.directoryAccess(directory_) != DirectoryAccess::Missing)
      return Status::failed(shown_ + " was made by another run while this one worked");
    return Status::failed("cannot put the data set in place as " + shown_ + ": " + why);
  }
  const std::string marker = fileInDirectory(directory_, UnfinishedMarker);
  files_.holdTemporary(marker);
  marked_ = true;
  if (Status written = writeWhole(files_, marker, staging_ + "\n"); !written.ok()) return written;
  // An index of the data that was there before names RINs of another data
  // set: it goes before any new file comes in, so no run, and no run after
  // a kill at any step, finds it beside the new data.
  const std::string index = fileInDirectory(directory_, IndexFileName);
  if (files_.exists(index)) {
    if (files_.remove(index) != IoStatus::Ok)
      return Status::failed("cannot remove " + index + ", the index of data no longer there: " +
                            reasonOf(files_, "it cannot be removed"));
    removedIndex_ = index;
  }
  for (; movedIn_ < Files.size(); ++movedIn_) {
    const std::string from = fileInDirectory(staging_, Files[movedIn_]);
    const std::string to = fileInDirectory(directory_, Files[movedIn_]);
    files_.holdTemporary(to);
    if (files_.rename(from, to) != IoStatus::Ok) {
      files_.releaseTemporary(to);
      return Status::failed("cannot rename " + from + " to " + to + ": " + reasonOf(files_, "it cannot be renamed"));
    }
  }
  // In place: nothing of it is a temporary any more.
  for (std::string_view name : Files) files_.releaseTemporary(fileInDirectory(directory_, name));
  movedIn_ = 0;
  (void)files_.remove(marker);
  files_.releaseTemporary(marker);
  marked_ = false;
  removeStaging(files_, staging_);
  staging_.clear();
  return Status::done();
}

Status StagedDataSet::commit(const Contents& contents) {
  Status status = committed_ ? Status::failed("the data set is in place already") : stage(contents);
  if (status.ok()) status = moveIn();
  if (!status.ok()) {
    abandon();
    return status;
  }
  committed_ = true;
  return status;
}

void StagedDataSet::abandon() {
  for (std::size_t i = 0; i < movedIn_; ++i) {
    const std::string moved = fileInDirectory(directory_, Files[i]);
    removeIfThere(files_, moved);
    files_.releaseTemporary(moved);
  }
  movedIn_ = 0;
  if (marked_) {
    const std::string marker = fileInDirectory(directory_, UnfinishedMarker);
    removeIfThere(files_, marker);
    files_.releaseTemporary(marker);
    marked_ = false;
  }
  if (!staging_.empty()) removeStaging(files_, staging_);
  staging_.clear();
}

}  // namespace kinrow
