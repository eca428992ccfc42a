#include "support/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace kinrow::test {

namespace {

class MemoryRecordFile : public RecordFile {
 public:
  MemoryRecordFile(MemoryFileSystem& fs, std::string path, std::shared_ptr<MemoryFileSystem::Stored> stored,
                   bool writable)
      : fs_(fs), path_(std::move(path)), stored_(std::move(stored)), writable_(writable) {
    fs_.opened();
  }
  ~MemoryRecordFile() override {
    if (open_) fs_.closed();
  }

  IoStatus read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (IoStatus s = fs_.operation(OpKind::Read, path_, offset); s != IoStatus::Ok) return s;
    // Bytes past the end read as zeros.
    const auto& bytes = stored_->bytes;
    const std::size_t present =
        offset < bytes.size() ? static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size() - offset, out.size())) : 0;
    if (present > 0) std::memcpy(out.data(), bytes.data() + offset, present);
    if (present < out.size()) std::memset(out.data() + present, 0, out.size() - present);
    return IoStatus::Ok;
  }
  IoStatus write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (IoStatus s = fs_.operation(OpKind::Write, path_, offset); s != IoStatus::Ok) return s;
    if (!writable_) return IoStatus::Other;
    auto& bytes = stored_->bytes;
    if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size(), 0);
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    ++stored_->writes;
    return IoStatus::Ok;
  }
  IoStatus length(std::uint64_t& out) override {
    if (IoStatus s = fs_.operation(OpKind::Length, path_); s != IoStatus::Ok) return s;
    out = stored_->bytes.size();
    return IoStatus::Ok;
  }
  IoStatus close() override {
    if (!open_) return IoStatus::Ok;
    open_ = false;
    fs_.closed();
    return fs_.operation(OpKind::CloseRecord, path_);
  }
  std::string failureReason() const override { return fs_.failureReason(); }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  std::shared_ptr<MemoryFileSystem::Stored> stored_;
  bool writable_;
  bool open_ = true;
};

class MemoryTextFile : public TextFile {
 public:
  MemoryTextFile(MemoryFileSystem& fs, std::string path, std::shared_ptr<MemoryFileSystem::Stored> stored)
      : fs_(fs), path_(std::move(path)), stored_(std::move(stored)) {
    fs_.opened();
  }
  ~MemoryTextFile() override {
    if (open_) fs_.closed();
  }
  IoStatus write(std::string_view data) override {
    if (IoStatus s = fs_.operation(OpKind::WriteText, path_); s != IoStatus::Ok) return s;
    stored_->bytes.insert(stored_->bytes.end(), data.begin(), data.end());
    ++stored_->writes;
    return IoStatus::Ok;
  }
  IoStatus flush() override { return fs_.operation(OpKind::FlushText, path_); }
  IoStatus close() override {
    if (!open_) return IoStatus::Ok;
    open_ = false;
    fs_.closed();
    return fs_.operation(OpKind::CloseText, path_);
  }
  std::string failureReason() const override { return fs_.failureReason(); }
  bool outOfSpace() const override { return fs_.textFailuresAreFullDisks(); }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  std::shared_ptr<MemoryFileSystem::Stored> stored_;
  bool open_ = true;
};

}  // namespace

std::string MemoryFileSystem::normalise(const std::string& name) {
  std::string out = name;
  std::replace(out.begin(), out.end(), '\\', '/');
  if (out.find("//") == std::string::npos && (out.size() <= 1 || out.back() != '/')) return out;
  // "a//b" and a trailing "/" name the same place as "a/b".
  std::string collapsed;
  for (char c : out) {
    if (c == '/' && !collapsed.empty() && collapsed.back() == '/') continue;
    collapsed.push_back(c);
  }
  if (collapsed.size() > 1 && collapsed.back() == '/') collapsed.pop_back();
  return collapsed;
}

std::string MemoryFileSystem::lower(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string MemoryFileSystem::parentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void MemoryFileSystem::addDirectory(const std::string& path) {
  std::string p = normalise(path);
  while (!p.empty()) {
    directories_.insert(lower(p));
    if (p == "/") break;
    p = parentOf(p);
  }
}

void MemoryFileSystem::protectDirectory(const std::string& path) { protected_.insert(lower(normalise(path))); }

bool MemoryFileSystem::directoryExists(const std::string& path) const { return directories_.count(lower(path)) > 0; }

bool MemoryFileSystem::protectedPath(const std::string& path) const {
  return protected_.count(lower(parentOf(path))) > 0;
}

namespace {

class MemoryDirectoryLock final : public DirectoryLock {
 public:
  MemoryDirectoryLock(std::shared_ptr<std::set<std::string>> locks, std::string key)
      : locks_(std::move(locks)), key_(std::move(key)) {
    locks_->insert(key_);
  }
  ~MemoryDirectoryLock() override { locks_->erase(key_); }

 private:
  std::shared_ptr<std::set<std::string>> locks_;
  std::string key_;
};

std::string directoryKey(const std::string& normalised) {
  std::string key = normalised;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

}  // namespace

LockStatus MemoryFileSystem::lockDirectory(const std::string& name, std::unique_ptr<DirectoryLock>& lock) {
  lock.reset();
  const std::string key = lower(directoryKey(normalise(name)));
  if (!directoryExists(directoryKey(normalise(name)))) return LockStatus::Unavailable;
  if (lockedElsewhere_.count(key) > 0 || locks_->count(key) > 0) return LockStatus::HeldElsewhere;
  lock = std::make_unique<MemoryDirectoryLock>(locks_, key);
  return LockStatus::Taken;
}

void MemoryFileSystem::holdLockElsewhere(const std::string& path) {
  lockedElsewhere_.insert(lower(directoryKey(normalise(path))));
}

void MemoryFileSystem::releaseLockElsewhere(const std::string& path) {
  lockedElsewhere_.erase(lower(directoryKey(normalise(path))));
}

bool MemoryFileSystem::lockHeld(const std::string& path) const {
  return locks_->count(lower(directoryKey(normalise(path)))) > 0;
}

bool MemoryFileSystem::identify(const std::string& name, FileIdentity& identity) {
  const std::optional<std::string> stored = find(name);
  if (!stored) return false;
  identity = {1, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(files_.at(*stored).get()))};
  return true;
}

bool MemoryFileSystem::fileState(const std::string& name, std::uint64_t& length, std::int64_t& changed) {
  const std::optional<std::string> stored = find(name);
  if (!stored) return false;
  length = files_.at(*stored)->bytes.size();
  changed = writeCount(*stored);
  return true;
}

std::optional<std::string> MemoryFileSystem::find(const std::string& path) const {
  const auto it = byLower_.find(lower(normalise(path)));
  if (it == byLower_.end()) return std::nullopt;
  return it->second;
}

void MemoryFileSystem::store(const std::string& stored, std::shared_ptr<Stored> entry) {
  files_[stored] = std::move(entry);
  byLower_[lower(stored)] = stored;
}

void MemoryFileSystem::unstore(const std::string& stored) {
  files_.erase(stored);
  byLower_.erase(lower(stored));
}

void MemoryFileSystem::putFile(const std::string& path, std::vector<std::uint8_t> bytes) {
  const std::string p = normalise(path);
  addDirectory(parentOf(p));
  auto existing = find(p);
  auto stored = std::make_shared<Stored>();
  stored->bytes = std::move(bytes);
  store(existing ? *existing : p, std::move(stored));
}

void MemoryFileSystem::putFile(const std::string& path, const std::string& bytes) {
  putFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

bool MemoryFileSystem::hasFile(const std::string& path) const { return find(path).has_value(); }

void MemoryFileSystem::changeInPlace(const std::string& path, const std::string& bytes) {
  const auto existing = find(path);
  if (!existing) return;
  files_.at(*existing)->bytes.assign(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> MemoryFileSystem::bytes(const std::string& path) const {
  auto p = find(path);
  if (!p) return {};
  return files_.at(*p)->bytes;
}

std::string MemoryFileSystem::text(const std::string& path) const {
  auto b = bytes(path);
  return std::string(b.begin(), b.end());
}

std::vector<std::string> MemoryFileSystem::fileNames() const {
  std::vector<std::string> names;
  for (const auto& [name, _] : files_) names.push_back(name);
  return names;
}

int MemoryFileSystem::writeCount(const std::string& path) const {
  auto p = find(path);
  return p ? files_.at(*p)->writes : 0;
}

bool MemoryFileSystem::openedForWriting(const std::string& path) const {
  auto p = find(path);
  return p ? files_.at(*p)->openedForWriting : false;
}

void MemoryFileSystem::failOperation(std::size_t sequence, IoStatus status) {
  setFault([sequence, status](const Operation& op) { return op.sequence == sequence ? status : IoStatus::Ok; });
}

IoStatus MemoryFileSystem::operation(OpKind kind, const std::string& path, std::uint64_t offset) {
  last_ = Operation{operationCount_++, kind, path, offset};
  if (log_.size() < logLimit_) log_.push_back(last_);
  return fault_ ? fault_(last_) : IoStatus::Ok;
}

IoStatus MemoryFileSystem::openRecordFile(const std::string& name, RecordAccess access,
                                          std::unique_ptr<RecordFile>& file) {
  const std::string path = normalise(name);
  auto existing = find(path);
  const std::string stored = existing ? *existing : path;
  if (IoStatus s = operation(OpKind::OpenRecord, stored); s != IoStatus::Ok) return s;
  if (!directoryExists(parentOf(path))) return IoStatus::Other;
  const bool writable = access == RecordAccess::ReadWriteCreate;
  if (writable && protectedPath(path)) return IoStatus::Other;
  if (!existing) {
    if (!writable) return IoStatus::Other;
    store(stored, std::make_shared<Stored>());
  }
  auto& entry = files_[stored];
  if (writable) entry->openedForWriting = true;
  file = std::make_unique<MemoryRecordFile>(*this, stored, entry, writable);
  return IoStatus::Ok;
}

IoStatus MemoryFileSystem::createTextFile(const std::string& name, std::unique_ptr<TextFile>& file) {
  const std::string path = normalise(name);
  auto existing = find(path);
  const std::string stored = existing ? *existing : path;
  if (IoStatus s = operation(OpKind::CreateText, stored); s != IoStatus::Ok) return s;
  if (!directoryExists(parentOf(path)) || protectedPath(path)) return IoStatus::Other;
  auto entry = std::make_shared<Stored>();
  entry->openedForWriting = true;
  store(stored, entry);
  file = std::make_unique<MemoryTextFile>(*this, stored, entry);
  return IoStatus::Ok;
}

IoStatus MemoryFileSystem::remove(const std::string& name) {
  auto existing = find(name);
  if (IoStatus s = operation(OpKind::Remove, existing ? *existing : normalise(name)); s != IoStatus::Ok) return s;
  if (!existing || protectedPath(*existing)) return IoStatus::Other;
  unstore(*existing);
  return IoStatus::Ok;
}

IoStatus MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  auto source = find(from);
  if (IoStatus s = operation(OpKind::Rename, source ? *source : normalise(from)); s != IoStatus::Ok) return s;
  if (!source && directoryExists(normalise(from))) {
    // A directory, with everything in it, onto a name that is not taken
    // or an empty directory, as rename does.
    const std::string directory = normalise(from);
    const std::string target = normalise(to);
    if (!directoryExists(parentOf(target)) || find(target)) return IoStatus::Other;
    const std::string lowerFrom = lower(directory) + "/";
    const std::string lowerTarget = lower(target) + "/";
    for (const auto& [stored, entry] : files_)
      if (lower(stored).rfind(lowerTarget, 0) == 0) return IoStatus::Other;
    std::vector<std::pair<std::string, std::shared_ptr<Stored>>> moved;
    for (const auto& [stored, entry] : files_)
      if (lower(stored).rfind(lowerFrom, 0) == 0) moved.emplace_back(stored, entry);
    for (const auto& [stored, entry] : moved) {
      unstore(stored);
      store(target + stored.substr(directory.size()), entry);
    }
    std::set<std::string> directories;
    for (const std::string& d : directories_) {
      if (d == lower(directory)) directories.insert(lower(target));
      else if (d.rfind(lowerFrom, 0) == 0) directories.insert(lower(target) + d.substr(directory.size()));
      else directories.insert(d);
    }
    directories_ = std::move(directories);
    return IoStatus::Ok;
  }
  if (!source || protectedPath(*source)) return IoStatus::Other;
  const std::string target = normalise(to);
  if (!directoryExists(parentOf(target))) return IoStatus::Other;
  auto entry = files_[*source];
  unstore(*source);
  auto existingTarget = find(target);
  store(existingTarget ? *existingTarget : target, entry);
  return IoStatus::Ok;
}

bool MemoryFileSystem::exists(const std::string& name) { return find(name).has_value(); }

IoStatus MemoryFileSystem::makeDirectory(const std::string& name) {
  const std::string path = normalise(name);
  // A directory is made in a parent that can be written, as anywhere.
  if (!directoryExists(parentOf(path)) || find(path) || protected_.count(lower(parentOf(path))) > 0) return IoStatus::Other;
  addDirectory(path);
  return IoStatus::Ok;
}

std::vector<std::string> MemoryFileSystem::entriesOf(const std::string& name) {
  std::vector<std::string> entries;
  const std::string directory = lower(normalise(name));
  for (const auto& [stored, entry] : files_)
    if (lower(parentOf(stored)) == directory) entries.push_back(stored.substr(stored.rfind('/') + 1));
  return entries;
}

IoStatus MemoryFileSystem::removeDirectory(const std::string& name) {
  const std::string path = lower(normalise(name));
  if (directories_.count(path) == 0) return IoStatus::Other;
  for (const auto& [stored, entry] : files_)
    if (lower(stored).rfind(path + "/", 0) == 0) return IoStatus::Other;
  for (const std::string& d : directories_)
    if (d.rfind(path + "/", 0) == 0) return IoStatus::Other;
  directories_.erase(path);
  return IoStatus::Ok;
}

DirectoryAccess MemoryFileSystem::directoryAccess(const std::string& name) {
  const std::string path = normalise(name);
  if (!directoryExists(path)) return DirectoryAccess::Missing;
  return protected_.count(lower(path)) > 0 ? DirectoryAccess::ReadOnly : DirectoryAccess::Writable;
}

}  // namespace kinrow::test
