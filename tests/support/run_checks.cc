#include "support/run_checks.h"

namespace kinrow::test {

namespace {

std::string baseNameUpper(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

}  // namespace

bool isPafFileName(const std::string& path) {
  const std::string name = baseNameUpper(path);
  return name == "INDIV2.DAT" || name == "MARR2.DAT" || name == "NAME2.DAT";
}

PafSnapshot::PafSnapshot(const MemoryFileSystem& fs) {
  for (const std::string& name : fs.fileNames())
    if (isPafFileName(name) && !fs.bytes(name).empty()) kept_.push_back({name, fs.bytes(name), fs.writeCount(name)});
}

std::vector<std::string> PafSnapshot::changes(const MemoryFileSystem& fs) const {
  std::vector<std::string> out;
  for (const Kept& file : kept_) {
    if (!fs.hasFile(file.name)) out.push_back(file.name + " was removed");
    else if (fs.bytes(file.name) != file.bytes) out.push_back(file.name + " was changed");
    if (fs.writeCount(file.name) != file.writes) out.push_back(file.name + " was written");
  }
  return out;
}

std::vector<std::string> pafAccessViolations(const MemoryFileSystem& fs,
                                             const std::vector<AuditedFileSystem::RecordOpen>& opens) {
  std::vector<std::string> out;
  const auto& log = fs.log();
  for (const Operation& op : log) {
    if (!isPafFileName(op.path)) continue;
    if (op.kind == OpKind::Write || op.kind == OpKind::CreateText || op.kind == OpKind::WriteText ||
        op.kind == OpKind::Rename)
      out.push_back("operation " + std::to_string(op.sequence) + " writes " + op.path);
  }
  for (const auto& open : opens) {
    if (!isPafFileName(open.path) || open.access == RecordAccess::ReadOnly) continue;
    if (baseNameUpper(open.path) != "INDIV2.DAT") {
      out.push_back("operation " + std::to_string(open.sequence) + " opens " + open.path + " for writing");
      continue;
    }
    // The presence test: nothing but the length is taken before the close.
    for (std::size_t i = open.sequence + 1; i < log.size(); ++i) {
      if (log[i].path != open.path) continue;
      if (log[i].kind == OpKind::CloseRecord || log[i].kind == OpKind::OpenRecord) break;
      if (log[i].kind != OpKind::Length) {
        out.push_back("operation " + std::to_string(log[i].sequence) + " uses " + open.path +
                      " opened for writing beyond its length");
        break;
      }
    }
  }
  return out;
}

}  // namespace kinrow::test
