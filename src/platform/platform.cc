// The outputs of a file system that knows files only by their names (the
// in-memory one of the tests): every existing file is a regular one, its
// output goes to a temporary beside it that a rename puts in place.
#include "platform/platform.h"

namespace kinrow {

namespace {

class RenamedOutput final : public OutputFile {
 public:
  RenamedOutput(FileSystem& files, std::string temporary, std::string place)
      : files_(files), temporary_(std::move(temporary)), place_(std::move(place)) {
    files_.holdTemporary(temporary_);
  }
  ~RenamedOutput() override { abandon(); }

  Status open(OutputForm form) {
    const IoStatus status = form == OutputForm::Text
                                ? files_.createTextFile(temporary_, text_)
                                : files_.openRecordFile(temporary_, RecordAccess::ReadWriteCreate, records_);
    return status == IoStatus::Ok ? Status::done() : Status::failed(files_.failureReason(), status);
  }

  std::unique_ptr<TextFile> takeText() override { return std::move(text_); }
  std::unique_ptr<RecordFile> takeRecords() override { return std::move(records_); }

  // The file system's rename syncs what it renames.
  Status sync() override { return done_ ? Status::failed("it is put in place already") : Status::done(); }

  Status putInPlace() override {
    if (done_) return Status::failed("it is put in place already");
    const IoStatus status = files_.rename(temporary_, place_);
    if (status != IoStatus::Ok) return Status::failed(files_.failureReason(), status);
    done_ = true;
    files_.releaseTemporary(temporary_);
    return Status::done();
  }

  void abandon() override {
    if (done_) return;
    done_ = true;
    text_.reset();
    records_.reset();
    if (files_.exists(temporary_)) (void)files_.remove(temporary_);
    files_.releaseTemporary(temporary_);
  }

 private:
  FileSystem& files_;
  std::string temporary_;
  std::string place_;
  std::unique_ptr<TextFile> text_;
  std::unique_ptr<RecordFile> records_;
  bool done_ = false;
};

}  // namespace

IoStatus FileSystem::makeTemporaryDirectory(const std::string& name, std::string& made) {
  std::string base = name;
  while (base.size() > 1 && (base.back() == '/' || base.back() == '\\')) base.pop_back();
  for (int n = 1; n < 1000; ++n) {
    made = base + "." + std::to_string(n) + ".tmp";
    if (directoryAccess(made) != DirectoryAccess::Missing || exists(made)) continue;
    const IoStatus status = makeDirectory(made);
    if (status == IoStatus::Ok) holdTemporary(made);
    return status;
  }
  return IoStatus::Other;
}

Status FileSystem::findOutputPlace(const std::string& name, OutputPlace& place, bool /*anyCase*/) {
  place = OutputPlace{};
  place.path = name;
  if (directoryAccess(name) != DirectoryAccess::Missing) {
    place.kind = PlaceKind::Directory;
  } else if (exists(name)) {
    place.kind = PlaceKind::Regular;
    place.mode = 0666;
  }
  (void)identify(name, place.identity);
  return Status::done();
}

Status FileSystem::openOutput(const OutputPlace& place, OutputForm form, const std::string& temporaryStem,
                              std::unique_ptr<OutputFile>& file) {
  file.reset();
  if (place.kind != PlaceKind::Missing && place.kind != PlaceKind::Regular)
    return Status::failed("it is not a regular file");
  // A name beside the place, of the stem given, else of its own that no
  // file has.
  std::string temporary;
  if (!temporaryStem.empty()) {
    const auto separator = place.path.find_last_of("/\\");
    temporary = (separator == std::string::npos ? std::string() : place.path.substr(0, separator + 1)) + temporaryStem + ".tmp";
  } else {
    for (int n = 1;; ++n) {
      temporary = place.path + "." + std::to_string(n) + ".tmp";
      if (!exists(temporary)) break;
    }
  }
  auto output = std::make_unique<RenamedOutput>(*this, temporary, place.path);
  const Status status = output->open(form);
  if (!status.ok()) return status;
  file = std::move(output);
  return Status::done();
}

}  // namespace kinrow
