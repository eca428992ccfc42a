#include "io/put_in_place.h"

#include <array>
#include <stdexcept>

#include "platform/dos_path.h"

namespace kinrow {

namespace {

std::string_view lastComponent(std::string_view name) {
  const auto slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Whether the file of `output` is one of `inputs`.
bool isOneOf(FileSystem& files, const FileIdentity& output, const RunInputs& inputs) {
  for (const std::string& input : inputs.names()) {
    FileIdentity identity;
    if (files.identify(input, identity) && identity == output) return true;
  }
  return false;
}

std::string reasonOr(std::string reason, const char* otherwise) {
  return reason.empty() ? std::string(otherwise) : reason;
}

}  // namespace

bool isPafDataFileName(std::string_view name) {
  static constexpr std::array<std::string_view, 3> DataFiles{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"};
  const std::string_view last = lastComponent(name);
  for (std::string_view file : DataFiles)
    if (sameNameIgnoringCase(last, file)) return true;
  return false;
}

bool isRunInput(FileSystem& files, const std::string& name, const RunInputs& inputs) {
  FileIdentity output;
  if (inputs.names().empty() || !files.identify(name, output)) return false;
  return isOneOf(files, output, inputs);
}

OutputWriter::OutputWriter(FileSystem& files, std::string name, RunInputs inputs, OutputOptions options)
    : files_(files), name_(std::move(name)), inputs_(std::move(inputs)), options_(options) {}

OutputWriter::~OutputWriter() { abandon(); }

bool OutputWriter::fail(std::string problem, IoStatus status) {
  problem_ = std::move(problem);
  status_ = status == IoStatus::Ok ? IoStatus::Other : status;
  return false;
}

bool OutputWriter::open() {
  abandon();
  problem_.clear();
  status_ = IoStatus::Ok;
  if (options_.refusePafNames && isPafDataFileName(name_)) return fail("it is the name of a PAF data file");
  if (files_.findOutputPlace(name_, place_, options_.matchExistingCase) != IoStatus::Ok)
    return fail(reasonOr(files_.failureReason(), "it cannot be looked at"));
  switch (place_.kind) {
    case PlaceKind::Missing:
    case PlaceKind::Regular:
      break;
    case PlaceKind::Stream:
      if (options_.form == OutputForm::Records) return fail("it is not a regular file");
      break;
    case PlaceKind::Directory:
      return fail("it is a directory");
    case PlaceKind::Other:
      return fail("it is not a regular file, a FIFO or a character device");
  }
  // A link to a data file is refused as the data file's own name is.
  if (options_.refusePafNames && isPafDataFileName(place_.path)) return fail("it is the name of a PAF data file");
  if (place_.kind != PlaceKind::Missing && isOneOf(files_, place_.identity, inputs_))
    return fail("it is one of the files this run reads");
  std::unique_ptr<OutputFile> output;
  if (const IoStatus status = files_.openOutput(place_, options_.form, temporaryStem_, output);
      status != IoStatus::Ok || !output)
    return fail(reasonOr(files_.failureReason(), "it cannot be written"), status);
  output_ = std::move(output);
  closed_ = false;
  broken_ = false;
  if (options_.form == OutputForm::Text) {
    text_ = output_->takeText();
  } else {
    records_ = output_->takeRecords();
  }
  if (!text_ && !records_) {
    abandon();
    return fail("it cannot be written");
  }
  return true;
}

TextFile& OutputWriter::text() {
  if (!text_) throw std::logic_error("an output is written as text that is not open as text");
  return *text_;
}

RecordFile& OutputWriter::records() {
  if (!records_) throw std::logic_error("an output is written as records that is not open as records");
  return *records_;
}

bool OutputWriter::write(std::string_view bytes) {
  if (!text_) return fail("it is not open");
  const IoStatus status = text_->write(bytes);
  if (status == IoStatus::Ok) return true;
  return fail(reasonOr(text_->failureReason(), "a write failed"), status);
}

bool OutputWriter::close() {
  if (!output_) return fail(problem_.empty() ? "it is not open" : problem_);
  if (closed_) return !broken_;
  closed_ = true;
  IoStatus status = IoStatus::Ok;
  std::string why;
  if (text_) {
    status = text_->close();
    why = text_->failureReason();
  } else if (records_) {
    status = records_->close();
    why = records_->failureReason();
  }
  if (status != IoStatus::Ok) {
    broken_ = true;
    return fail(reasonOr(why, "a write failed"), status);
  }
  return true;
}

bool OutputWriter::commit() {
  if (!output_) return fail(problem_.empty() ? "it is not open" : problem_);
  if (!close()) {
    const std::string why = problem_;
    const IoStatus status = status_;
    abandon();
    return fail(why, status);
  }
  if (const IoStatus status = output_->commit(); status != IoStatus::Ok) {
    const std::string why = reasonOr(output_->failureReason(), "it cannot be put in place");
    abandon();
    return fail(why, status);
  }
  text_.reset();
  records_.reset();
  output_.reset();
  return true;
}

void OutputWriter::abandon() {
  text_.reset();
  records_.reset();
  if (output_) output_->abandon();
  output_.reset();
}

}  // namespace kinrow
