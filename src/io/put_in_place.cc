#include "io/put_in_place.h"

#include <array>
#include <stdexcept>

#include "io/data_set_names.h"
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
  const std::string_view last = lastComponent(name);
  for (std::string_view file : PafDataFileNames)
    if (sameNameIgnoringCase(last, file)) return true;
  return false;
}

bool isDataSetFileName(std::string_view name) {
  const std::string_view last = lastComponent(name);
  for (const std::string& kept : dataSetFileNames())
    if (sameNameIgnoringCase(last, kept)) return true;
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

Status OutputWriter::fail(Status status) {
  last_ = std::move(status);
  return last_;
}

Status OutputWriter::open() {
  abandon();
  last_ = Status::done();
  const auto refused = [this](const char* why) { return fail(Status::failed(why)); };
  if (options_.refusePafNames && isPafDataFileName(name_)) return refused("it is the name of a PAF data file");
  if (Status found = files_.findOutputPlace(name_, place_, options_.matchExistingCase); !found.ok())
    return fail(Status::failed(reasonOr(found.reason(), "it cannot be looked at"), found.kind()));
  switch (place_.kind) {
    case PlaceKind::Missing:
    case PlaceKind::Regular:
      break;
    case PlaceKind::Stream:
      if (options_.form == OutputForm::Records) return refused("it is not a regular file");
      break;
    case PlaceKind::Directory:
      return refused("it is a directory");
    case PlaceKind::Other:
      return refused("it is not a regular file, a FIFO or a character device");
  }
  // A link to a data file is refused as the data file's own name is.
  if (options_.refusePafNames && isPafDataFileName(place_.path)) return refused("it is the name of a PAF data file");
  // Looked at where the output is made, so a name that became a link to
  // one since an earlier look is refused all the same.
  if (options_.refuseDataSetFiles && (isDataSetFileName(name_) || isDataSetFileName(place_.path)))
    return refused("it is one of the files this chart reads");
  if (place_.kind != PlaceKind::Missing && isOneOf(files_, place_.identity, inputs_))
    return refused("it is one of the files this run reads");
  std::unique_ptr<OutputFile> output;
  if (Status opened = files_.openOutput(place_, options_.form, temporaryStem_, output); !opened.ok() || !output)
    return fail(Status::failed(reasonOr(opened.reason(), "it cannot be written"), opened.kind()));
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
    return refused("it cannot be written");
  }
  return Status::done();
}

TextFile& OutputWriter::text() {
  if (!text_) throw std::logic_error("an output is written as text that is not open as text");
  return *text_;
}

RecordFile& OutputWriter::records() {
  if (!records_) throw std::logic_error("an output is written as records that is not open as records");
  return *records_;
}

Status OutputWriter::write(std::string_view bytes) {
  if (!text_) return fail(Status::failed("it is not open"));
  const IoStatus status = text_->write(bytes);
  if (status == IoStatus::Ok) return Status::done();
  return fail(Status::failed(reasonOr(text_->failureReason(), "a write failed"), status));
}

Status OutputWriter::close() {
  if (!output_) return fail(Status::failed(reasonOr(last_.reason(), "it is not open")));
  if (closed_) return broken_ ? last_ : Status::done();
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
    return fail(Status::failed(reasonOr(why, "a write failed"), status));
  }
  return Status::done();
}

Status OutputWriter::commit() {
  if (!output_) return fail(Status::failed(reasonOr(last_.reason(), "it is not open")));
  Status status = close();
  if (status.ok()) status = output_->sync();
  if (status.ok()) status = output_->putInPlace();
  if (!status.ok()) {
    abandon();
    return fail(Status::failed(reasonOr(status.reason(), "it cannot be put in place"), status.kind()));
  }
  text_.reset();
  records_.reset();
  output_.reset();
  return Status::done();
}

void OutputWriter::abandon() {
  text_.reset();
  records_.reset();
  if (output_) output_->abandon();
  output_.reset();
}

}  // namespace kinrow
