#include "index/index_origin.h"

#include <memory>
#include <vector>

#include "io/data_set_names.h"
#include "io/put_in_place.h"

namespace kinrow {

namespace {

constexpr std::string_view RecordHead = "KINROW index of the data set\n";

std::string identityText(FileSystem& files, const std::string& name) {
  FileIdentity identity;
  if (!files.identify(name, identity)) return "?";
  return std::to_string(identity.device) + ":" + std::to_string(identity.inode);
}

}  // namespace

std::string dataSetOrigin(FileSystem& files, const std::string& dataPath, const std::string& individualsFile) {
  std::uint64_t length = 0;
  std::int64_t changed = 0;
  if (!files.fileState(individualsFile, length, changed)) return {};
  // The path as the run named it: printable as it stands, one line.
  std::string path;
  for (char c : dataPath) path += static_cast<unsigned char>(c) < 32 ? '?' : c;
  return std::string(RecordHead) + "directory " + path + "\n" + "directory identity " + identityText(files, dataPath) +
         "\n" + "INDIV2.DAT " + identityText(files, individualsFile) + " " + std::to_string(length) + " bytes changed " +
         std::to_string(changed) + "\n";
}

std::string indexOriginFileName(const std::string& indexFileName) {
  const std::size_t end = indexFileName.find_last_of("/\\");
  const std::string directory = end == std::string::npos ? std::string() : indexFileName.substr(0, end + 1);
  return directory + std::string(IndexOriginFileName);
}

IndexOrigin indexOrigin(FileSystem& files, const std::string& indexFileName, const std::string& origin) {
  const std::string record = indexOriginFileName(indexFileName);
  if (!files.exists(record)) return IndexOrigin::Unknown;
  std::unique_ptr<RecordFile> file;
  std::uint64_t length = 0;
  if (files.openRecordFile(record, RecordAccess::ReadOnly, file) != IoStatus::Ok ||
      file->length(length) != IoStatus::Ok || length > 4096) {
    if (file) (void)file->close();
    return IndexOrigin::Other;  // a record that cannot be read names no data set this is
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  const bool read = file->read(0, bytes) == IoStatus::Ok;
  (void)file->close();
  if (!read || origin.empty()) return read ? IndexOrigin::Unknown : IndexOrigin::Other;
  return std::string(bytes.begin(), bytes.end()) == origin ? IndexOrigin::Same : IndexOrigin::Other;
}

void recordIndexOrigin(FileSystem& files, const std::string& indexFileName, const std::string& origin) {
  if (origin.empty()) return;
  OutputWriter out(files, indexOriginFileName(indexFileName));
  Status status = out.open();
  if (status.ok()) status = out.write(origin);
  if (status.ok()) status = out.commit();
  if (!status.ok()) out.abandon();
}

void removeIndexOrigin(FileSystem& files, const std::string& indexFileName) {
  const std::string record = indexOriginFileName(indexFileName);
  if (files.exists(record)) (void)files.remove(record);
}

}  // namespace kinrow
