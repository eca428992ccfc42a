/*
 * Turns a DOS-style name into a path by walking its components from left to right.
 * resolveDosPath() changes the separators and passes the name on to resolveExistingCase(), which
 * looks for each component under the path found so far and lists that directory only when the
 * exact spelling is absent. The result depends on what the disk holds at the time of the call.
 */
#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

namespace kinrow {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// lstat() does not follow links, so a symbolic link whose target is gone still counts as present.
bool present(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

std::string joined(const std::string& directory, std::string_view component) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path += '/';
  path.append(component);
  return path;
}

// The entry of `directory` equal to `component` regardless of case. When
// several are (a directory holding both indiv2.dat and INDIV2.DAT), the
// smallest by byte order is taken so the choice does not depend on the
// order the directory lists them in.
std::string matchingEntry(const std::string& directory, std::string_view component) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  // A directory that cannot be opened, such as one still to be created, leaves the component as
  // given, and the walk goes on.
  if (dir == nullptr) return std::string(component);
  std::string best;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view candidate(entry->d_name);
    if (!sameNameIgnoringCase(candidate, component)) continue;
    if (!found || candidate < best) {
      best = std::string(candidate);
      found = true;
    }
  }
  ::closedir(dir);
  return found ? best : std::string(component);
}

}  // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

std::string resolveDosPath(std::string_view name) {
  std::string slashed(name);
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  return resolveExistingCase(slashed);
}

std::string resolveExistingCase(std::string_view slashed) {
  std::string result = (!slashed.empty() && slashed.front() == '/') ? "/" : "";
  std::size_t start = 0;
  while (start <= slashed.size()) {
    std::size_t end = slashed.find('/', start);
    if (end == std::string::npos) end = slashed.size();
    std::string_view component(slashed.data() + start, end - start);
    start = end + 1;
    // Empty components are skipped, so "a//b/" comes out as "a/b"; a leading slash is kept by the
    // start value of result.
    if (component.empty()) continue;
    const std::string exact = joined(result, component);
    if (component == "." || component == ".." || present(exact)) {
      result = exact;
    } else {
      result = joined(result, matchingEntry(result, component));
    }
  }
  return result;
}

}  // namespace kinrow
