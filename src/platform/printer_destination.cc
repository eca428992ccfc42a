#include "platform/printer_destination.h"

namespace kinrow {

std::string numberedPdfName(const std::string& file, int job) {
  if (job <= 1) return file;
  const std::size_t slash = file.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = file.find_last_of('.');
  // A dot that starts the name (.pdf) or lies in a directory is no extension.
  if (dot == std::string::npos || dot <= nameStart) dot = file.size();
  return file.substr(0, dot) + "-" + std::to_string(job) + file.substr(dot);
}

}  // namespace kinrow
