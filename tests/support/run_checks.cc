/*
 * Looks for harm to the PAF files in two independent ways. A PafSnapshot keeps their bytes and
 * write counts and compares them with a later state, while pafAccessViolations goes through the
 * operation log and the noted opens, so it also finds an open for writing that changed nothing.
 * Both pick their files with isPafFileName and return texts that name the file.
 */
#include "support/run_checks.h"

#include <string_view>

namespace kinrow::test {

// Without a slash find_last_of gives npos, and adding 1 wraps it to 0, so the whole path is the
// name. A backslash does not separate directories here.
bool isPafFileName(const std::string& path) {
  // Called for every logged operation: compared in place, nothing copied.
  const std::string_view name = std::string_view(path).substr(path.find_last_of('/') + 1);
  auto is = [&name](std::string_view upper) {
    if (name.size() != upper.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
      if (c != upper[i]) return false;
    }
    return true;
  };
  return is("INDIV2.DAT") || is("MARR2.DAT") || is("NAME2.DAT");
}

// Files without bytes are left out, so changes() says nothing about a PAF file that was empty at
// the start.
PafSnapshot::PafSnapshot(const MemoryFileSystem& fs) {
  for (const std::string& name : fs.fileNames())
    if (isPafFileName(name) && !fs.bytes(name).empty()) kept_.push_back({name, fs.bytes(name), fs.writeCount(name)});
}

std::vector<std::string> PafSnapshot::changes(const MemoryFileSystem& fs) const {
  std::vector<std::string> out;
  for (const Kept& file : kept_) {
    if (!fs.hasFile(file.name)) out.push_back(file.name + " was removed");
    else if (fs.bytes(file.name) != file.bytes) out.push_back(file.name + " was changed");
    // Tested apart from the bytes, so a raised count is reported even when the content is equal.
    if (fs.writeCount(file.name) != file.writes) out.push_back(file.name + " was written");
  }
  return out;
}

std::vector<std::string> pafAccessViolations(const MemoryFileSystem& fs,
                                             const std::vector<AuditedFileSystem::RecordOpen>& opens,
                                             std::size_t firstSequence) {
  std::vector<std::string> out;
  const auto& log = fs.log();
  for (const Operation& op : log) {
    if (op.sequence < firstSequence || !isPafFileName(op.path)) continue;
    if (op.kind == OpKind::Write || op.kind == OpKind::CreateText || op.kind == OpKind::WriteText ||
        op.kind == OpKind::Rename || op.kind == OpKind::Remove)
      out.push_back("operation " + std::to_string(op.sequence) + " writes " + op.path);
  }
  // Finding the data set needs read access only, like everything else.
  for (const auto& open : opens) {
    if (isPafFileName(open.path) && open.access != RecordAccess::ReadOnly)
      out.push_back("operation " + std::to_string(open.sequence) + " opens " + open.path + " for writing");
  }
  return out;
}

}  // namespace kinrow::test
