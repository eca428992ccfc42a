#include "io/data_set_names.h"

namespace kinrow {

std::vector<std::string> dataSetFileNames() {
  std::vector<std::string> names(PafDataFileNames.begin(), PafDataFileNames.end());
  names.emplace_back(IndexFileName);
  names.emplace_back(IndexOriginFileName);
  return names;
}

std::string fileInDirectory(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += name;
  return path;
}

bool holdsDataSet(FileSystem& files, std::string_view directory) {
  for (std::string_view name : PafDataFileNames)
    if (files.exists(fileInDirectory(directory, name))) return true;
  return false;
}

}  // namespace kinrow
