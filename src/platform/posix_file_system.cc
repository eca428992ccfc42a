#include "platform/posix_file_system.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/buffered_text_file.h"
#include "platform/fd_io.h"
#include "platform/dos_path.h"
#include "platform/posix_record_file.h"
#include "platform/signal_cleanup.h"

namespace kinrow {

namespace {

// A failure in the operating system's words.
Status systemFailure(int error) { return Status::failed(std::strerror(error)); }

int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens without blocking, so a named pipe in place of a data or chart file
// is refused at once (a pipe for reading opens only when a process has its
// other end; for writing with none there it fails) instead of waiting for
// ever; the descriptor is then made blocking for ordinary use.
int openWithoutWaiting(const std::string& path, int flags, mode_t mode = 0) {
  const int fd = openRetrying(path, flags | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

IoStatus PosixFileSystem::openRecordFile(const std::string& name, RecordAccess access,
                                         std::unique_ptr<RecordFile>& file) {
  file.reset();
  const std::optional<std::string> path = pathOf(name);
  if (!path) return failed(EILSEQ);
  const bool writable = access == RecordAccess::ReadWriteCreate;
  // A file opened read-only cannot be written through this descriptor by
  // any path of the program: the PAF files stay as they are.
  const int fd = writable ? openWithoutWaiting(*path, O_RDWR | O_CREAT, 0666) : openWithoutWaiting(*path, O_RDONLY);
  if (fd < 0) return failed(errno);
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    if (error == EINVAL) {
      // A device or a FIFO has records at no offsets: said as what it is.
      reason_ = "It is not a regular file (a device, a FIFO or a socket)";
      return IoStatus::Other;
    }
    return failed(error);
  }
  file = std::make_unique<PosixRecordFile>(fd, writable, static_cast<std::uint64_t>(info.st_size), wholeFileLimit_);
  return IoStatus::Ok;
}

std::optional<std::string> PosixFileSystem::nativeOf(const std::string& name) const {
  if (nativeNames_) return name;
  // Separators first, on the program's own text: in some character sets the
  // byte of "\\" occurs inside other characters.
  std::string slashed = name;
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  return encoding_.toNative(slashed);
}

std::optional<std::string> PosixFileSystem::pathOf(const std::string& name) const {
  const std::optional<std::string> native = nativeOf(name);
  if (!native) return std::nullopt;
  return resolveExistingCase(expandHomeDirectory(*native));
}

IoStatus PosixFileSystem::failed(int error) {
  reason_ = error == EILSEQ ? "The name has a character this system's character set (" + encoding_.charset() + ") lacks"
                            : std::strerror(error);
  return IoStatus::Other;
}


IoStatus PosixFileSystem::createTextFile(const std::string& name, std::unique_ptr<TextFile>& file) {
  file.reset();
  const std::optional<std::string> path = pathOf(name);
  if (!path) return failed(EILSEQ);
  // A FIFO or a device is written into, never emptied.
  const int fd = openWithoutWaiting(*path, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) return failed(errno);
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    return failed(error);
  }
  file = std::make_unique<BufferedTextFile>(fd);
  return IoStatus::Ok;
}

IoStatus PosixFileSystem::remove(const std::string& name) {
  const std::optional<std::string> path = pathOf(name);
  if (!path) return failed(EILSEQ);
  return ::unlink(path->c_str()) == 0 ? IoStatus::Ok : failed(errno);
}

namespace {

// Makes the bytes of a file (or the entries of a directory) durable, so a
// rename that puts a finished file in place never survives a power cut
// without the file's contents.
bool syncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

}  // namespace

IoStatus PosixFileSystem::rename(const std::string& from, const std::string& to) {
  const std::optional<std::string> source = pathOf(from);
  // `to` resolves to an existing file of any case, which is replaced: the
  // directory never ends up holding the same name twice in two cases.
  const std::optional<std::string> target = pathOf(to);
  if (!source || !target) return failed(EILSEQ);
  if (!syncPath(*source, O_RDONLY)) return failed(errno);
  if (::rename(source->c_str(), target->c_str()) != 0) return failed(errno);
  const auto slash = target->rfind('/');
  const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : target->substr(0, slash));
  // The rename itself is done; a directory that cannot be synced (some file
  // systems refuse) does not undo it.
  (void)syncPath(directory, O_RDONLY | O_DIRECTORY);
  return IoStatus::Ok;
}

bool PosixFileSystem::exists(const std::string& name) {
  const std::optional<std::string> path = pathOf(name);
  struct stat info;
  return path && ::stat(path->c_str(), &info) == 0;
}

DirectoryAccess PosixFileSystem::directoryAccess(const std::string& name) {
  std::optional<std::string> path = pathOf(name);
  if (!path) return DirectoryAccess::Missing;
  if (path->empty()) path = ".";
  struct stat info;
  if (::stat(path->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return DirectoryAccess::Missing;
  // access() answers for the real user, a read-only mount included, and
  // creates nothing.
  return ::access(path->c_str(), W_OK | X_OK) == 0 ? DirectoryAccess::Writable : DirectoryAccess::ReadOnly;
}

void PosixFileSystem::holdTemporary(const std::string& name) {
  if (const std::optional<std::string> path = pathOf(name)) (void)holdFileForCleanup(*path);
}

void PosixFileSystem::releaseTemporary(const std::string& name) {
  if (const std::optional<std::string> path = pathOf(name)) releaseFileFromCleanup(*path);
}

bool PosixFileSystem::identify(const std::string& name, FileIdentity& identity) {
  const std::optional<std::string> path = pathOf(name);
  struct stat info;
  if (!path || ::stat(path->c_str(), &info) != 0) return false;
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

bool PosixFileSystem::fileState(const std::string& name, std::uint64_t& length, std::int64_t& changed) {
  const std::optional<std::string> path = pathOf(name);
  struct stat info;
  if (!path || ::stat(path->c_str(), &info) != 0) return false;
  length = static_cast<std::uint64_t>(info.st_size);
  // Whole seconds are POSIX's (st_ctime); Linux adds the nanoseconds.
  changed = static_cast<std::int64_t>(info.st_ctime) * 1000000000;
#ifdef __linux__
  changed += info.st_ctim.tv_nsec;
#endif
  return true;
}

namespace {

std::string directoryPart(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastPart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows `path` through its symbolic links to the file they end at (which
// need not exist: a link to a new file). False with errno when the chain
// is too long or a link cannot be read.
bool followLinks(std::string& path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISLNK(info.st_mode)) return true;
    std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) >= target.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string to(target.data(), static_cast<std::size_t>(length));
    path = !to.empty() && to.front() == '/' ? to : directoryPart(path) + "/" + to;
  }
  errno = ELOOP;
  return false;
}

// Whether `rest` is <process>-XXXXXX of a process no longer alive.
bool ofAnEndedRun(std::string_view rest) {
  const auto dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || rest.size() != dash + 7 || dash > 9) return false;
  for (std::size_t i = 0; i < dash; ++i)
    if (rest[i] < '0' || rest[i] > '9') return false;
  const pid_t process = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
  return process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

// The entries of `directory` named `prefix`<process>-XXXXXX (a temporary
// of a run, its process number in its name) whose process is no longer
// alive: what a run that was killed (SIGKILL, a power cut) left. Without a
// prefix, every .NAME.<process>-XXXXXX.
std::vector<std::string> leftByEndedRuns(const std::string& directory, const std::string& prefix) {
  std::vector<std::string> ended;
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return ended;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view entryName = entry->d_name;
    std::size_t restAt = prefix.size();
    if (prefix.empty()) {
      const std::size_t dot = entryName.rfind('.');
      if (!entryName.starts_with('.') || dot == std::string_view::npos || dot < 2) continue;
      restAt = dot + 1;
    } else if (!entryName.starts_with(prefix)) {
      continue;
    }
    if (ofAnEndedRun(entryName.substr(restAt))) ended.push_back(directory + "/" + std::string(entryName));
  }
  ::closedir(listing);
  return ended;
}

// The temporaries of ended runs (.NAME.<process>-XXXXXX) in a directory,
// listed once a process: a document of thousands of pages writes thousands
// of files into one directory, and listing it again before each would take
// time of the square of their number. Each output takes those of its own
// name; what a run that ends later leaves, the next run finds.
class EndedRunLeftovers {
 public:
  std::vector<std::string> take(const std::string& directory, const std::string& prefix) {
    const std::lock_guard<std::mutex> lock(mutex_);
    auto [listed, fresh] = byDirectory_.try_emplace(directory);
    if (fresh) {
      for (const std::string& path : leftByEndedRuns(directory, "")) {
        // The name's own prefix: up to the dot before the process number.
        const std::string name = path.substr(directory.size() + 1);
        listed->second.emplace_back(name.substr(0, name.rfind('.') + 1), path);
      }
    }
    std::vector<std::string> taken;
    auto& entries = listed->second;
    for (auto it = entries.begin(); it != entries.end();) {
      if (it->first == prefix) {
        taken.push_back(it->second);
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
    return taken;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> byDirectory_;  // prefix, path
};

EndedRunLeftovers& endedRunLeftovers() {
  static EndedRunLeftovers leftovers;
  return leftovers;
}

// The mode a new file gets: read and write for all, less the umask.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A regular file's output: a temporary of its own in the directory of the
// place, made exclusively, put in place by a rename once it is whole.
class PosixOutputFile final : public OutputFile {
 public:
  PosixOutputFile(std::string temporary, std::string place, mode_t mode, bool stream, std::int64_t owner = -1,
                  std::int64_t group = -1)
      : temporary_(std::move(temporary)), place_(std::move(place)), mode_(mode), stream_(stream), owner_(owner),
        group_(group) {}
  ~PosixOutputFile() override { abandon(); }

  void give(std::unique_ptr<TextFile> text) { text_ = std::move(text); }
  void give(std::unique_ptr<RecordFile> records) { records_ = std::move(records); }

  std::unique_ptr<TextFile> takeText() override { return std::move(text_); }
  std::unique_ptr<RecordFile> takeRecords() override { return std::move(records_); }

  Status sync() override {
    if (done_) return systemFailure(EBADF);
    if (stream_) return Status::done();
    // The contents reach the disk before the name does, so a power cut
    // never leaves the name on a file without its bytes.
    const int fd = openRetrying(temporary_, O_RDONLY);
    if (fd < 0) return systemFailure(errno);
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int syncError = errno;
    // The owner first (only root may give a file away; anyone else's
    // replacement is theirs, as a copy would be), then the mode, which a
    // change of owner may clear.
    if (owner_ >= 0 && ::geteuid() == 0)
      (void)::fchown(fd, static_cast<uid_t>(owner_), static_cast<gid_t>(group_));
    const bool moded = ::fchmod(fd, mode_) == 0;
    const int modeError = errno;
    ::close(fd);
    if (!synced) return systemFailure(syncError);
    if (!moded) return systemFailure(modeError);
    return Status::done();
  }

  Status putInPlace() override {
    if (done_) return systemFailure(EBADF);
    if (stream_) {
      done_ = true;
      return Status::done();
    }
    if (::rename(temporary_.c_str(), place_.c_str()) != 0) return systemFailure(errno);
    done_ = true;
    releaseFileFromCleanup(temporary_);
    // The rename itself is done; a directory that cannot be synced (some
    // file systems refuse) does not undo it.
    (void)syncPath(directoryPart(place_), O_RDONLY | O_DIRECTORY);
    return Status::done();
  }

  void abandon() override {
    if (done_) return;
    done_ = true;
    text_.reset();
    records_.reset();
    if (stream_) return;
    (void)::unlink(temporary_.c_str());
    releaseFileFromCleanup(temporary_);
  }

 private:
  std::string temporary_;
  std::string place_;
  mode_t mode_;
  bool stream_;
  std::int64_t owner_;
  std::int64_t group_;
  std::unique_ptr<TextFile> text_;
  std::unique_ptr<RecordFile> records_;
  bool done_ = false;
};

}  // namespace

Status PosixFileSystem::findOutputPlace(const std::string& name, OutputPlace& place, bool anyCase) {
  place = OutputPlace{};
  const std::optional<std::string> native = nativeOf(name);
  if (!native) return systemFailure(EILSEQ);
  std::string path = expandHomeDirectory(*native);
  // The directories are found as in every name; the file itself is the
  // one of exactly the name given.
  const auto slash = path.rfind('/');
  if (anyCase) {
    path = resolveExistingCase(path);
  } else if (slash != std::string::npos && slash > 0) {
    path = resolveExistingCase(path.substr(0, slash)) + path.substr(slash);
  }
  if (path.empty() || path.back() == '/') return systemFailure(EISDIR);
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return systemFailure(errno);
    // Nothing there, or a link to a file not there yet: the file its
    // links end at is made.
    if (!followLinks(path)) return systemFailure(errno);
    place.path = path;
    return Status::done();
  }
  // A regular file is replaced where its links end, so the rename happens
  // in its own directory and the links stay. Anything else is opened by
  // the name given (/dev/stdout is a link the system follows to a pipe).
  place.path = path;
  if (S_ISREG(info.st_mode)) {
    if (!followLinks(path)) return systemFailure(errno);
    struct stat target;
    if (::stat(path.c_str(), &target) == 0 && target.st_dev == info.st_dev && target.st_ino == info.st_ino)
      place.path = path;
  }
  place.identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  // The permission bits; set-user-ID, set-group-ID and sticky are not
  // carried to a file of new contents (as cp does not carry them).
  place.mode = static_cast<unsigned>(info.st_mode & 0777);
  place.owner = static_cast<std::int64_t>(info.st_uid);
  place.group = static_cast<std::int64_t>(info.st_gid);
  if (S_ISREG(info.st_mode)) {
    place.kind = PlaceKind::Regular;
  } else if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
    place.kind = PlaceKind::Stream;
  } else if (S_ISDIR(info.st_mode)) {
    place.kind = PlaceKind::Directory;
  } else {
    place.kind = PlaceKind::Other;
  }
  return Status::done();
}

Status PosixFileSystem::openOutput(const OutputPlace& place, OutputForm form, const std::string& temporaryStem,
                                   std::unique_ptr<OutputFile>& file) {
  file.reset();
  if (place.kind == PlaceKind::Stream) {
    if (form != OutputForm::Text) return systemFailure(ESPIPE);
    // Written where it is, in order. A FIFO that no process reads is
    // refused at once rather than waited on for ever.
    const int fd = openWithoutWaiting(place.path, O_WRONLY | O_NOCTTY);
    if (fd < 0) {
      if (errno == ENXIO) return Status::failed("No process reads it");
      return systemFailure(errno);
    }
    // The name is opened again, following its links: what was opened must
    // be the very file that was looked at (and checked against the run's
    // inputs), not one a link swapped in meanwhile leads to.
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || static_cast<std::uint64_t>(opened.st_dev) != place.identity.device ||
        static_cast<std::uint64_t>(opened.st_ino) != place.identity.inode || S_ISREG(opened.st_mode)) {
      ::close(fd);
      return Status::failed("it changed while it was opened");
    }
    auto output = std::make_unique<PosixOutputFile>(std::string(), place.path, 0, true);
    output->give(std::make_unique<BufferedTextFile>(fd));
    file = std::move(output);
    return Status::done();
  }
  if (place.kind != PlaceKind::Missing && place.kind != PlaceKind::Regular) return systemFailure(EINVAL);
  // A name of its own for each run, so two runs never write one file.
  // Without a stem it is .NAME.<process>-XXXXXX: what a run that was
  // killed left beside the file is known as its, and the next output of
  // that name removes it.
  const std::string suffix = temporaryStem.empty() ? "" : ".tmp";
  const std::string directory = directoryPart(place.path);
  std::string pattern;
  if (temporaryStem.empty()) {
    const std::string prefix = "." + lastPart(place.path) + ".";
    for (const std::string& left : endedRunLeftovers().take(directory, prefix)) {
      struct stat info;
      if (::lstat(left.c_str(), &info) == 0 && S_ISREG(info.st_mode)) (void)::unlink(left.c_str());
    }
    pattern = directory + "/" + prefix + std::to_string(::getpid()) + "-XXXXXX";
  } else {
    pattern = directory + "/" + temporaryStem + ".XXXXXX" + suffix;
  }
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd;
  do {
    fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return systemFailure(errno);
  const std::string temporary(name.data());
  // From here until it is put in place or removed, an ending signal takes
  // the temporary with it.
  (void)holdFileForCleanup(temporary);
  const mode_t mode = place.kind == PlaceKind::Regular ? static_cast<mode_t>(place.mode) : newFileMode();
  auto output = place.kind == PlaceKind::Regular
                    ? std::make_unique<PosixOutputFile>(temporary, place.path, mode, false, place.owner, place.group)
                    : std::make_unique<PosixOutputFile>(temporary, place.path, mode, false);
  if (form == OutputForm::Text) {
    output->give(std::make_unique<BufferedTextFile>(fd));
  } else {
    output->give(std::make_unique<PosixRecordFile>(fd, true, 0, wholeFileLimit_));
  }
  file = std::move(output);
  return Status::done();
}

namespace {

// flock on the directory itself: nothing is made in it, the lock does not
// depend on a file that renames replace, and the system lets it go when
// the process ends in any way.
class PosixDirectoryLock final : public DirectoryLock {
 public:
  explicit PosixDirectoryLock(int fd) : fd_(fd) {}
  ~PosixDirectoryLock() override { ::close(fd_); }
  PosixDirectoryLock(const PosixDirectoryLock&) = delete;
  PosixDirectoryLock& operator=(const PosixDirectoryLock&) = delete;

 private:
  int fd_;
};

}  // namespace

IoStatus PosixFileSystem::makeTemporaryDirectory(const std::string& name, std::string& made) {
  const std::optional<std::string> native = nativeOf(name);
  if (!native) return failed(EILSEQ);
  std::string path = expandHomeDirectory(*native);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : resolveExistingCase(path.substr(0, slash)));
  // The run's process number in the name: a later run finds what a run
  // that was killed left, and knows whose it is.
  const std::string pattern = parent + "/." + lastPart(path) + "." + std::to_string(::getpid()) + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) return failed(errno);
  const std::string directory(buffer.data());
  (void)holdFileForCleanup(directory);
  // The name goes back in the form it came in: the program's own names
  // are code page 437 text, which the machine's spelling is not.
  if (nativeNames_) {
    made = directory;
  } else {
    const auto separator = name.find_last_of("/\\", name.find_last_not_of("/\\"));
    made = (separator == std::string::npos ? std::string() : name.substr(0, separator + 1)) + lastPart(directory);
  }
  return IoStatus::Ok;
}

void PosixFileSystem::removeTemporaryDirectoriesOfEndedRuns(const std::string& name) {
  const std::optional<std::string> native = nativeOf(name);
  if (!native) return;
  std::string path = expandHomeDirectory(*native);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : resolveExistingCase(path.substr(0, slash)));
  const std::vector<std::string> ended = leftByEndedRuns(parent, "." + lastPart(path) + ".");
  for (const std::string& left : ended) {
    struct stat info;
    if (::lstat(left.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    if (DIR* inner = ::opendir(left.c_str())) {
      std::vector<std::string> files;
      while (const dirent* entry = ::readdir(inner)) {
        const std::string file = entry->d_name;
        if (file != "." && file != "..") files.push_back(left + "/" + file);
      }
      ::closedir(inner);
      for (const std::string& file : files) (void)::unlink(file.c_str());
    }
    (void)::rmdir(left.c_str());
  }
}

std::vector<std::string> PosixFileSystem::entriesOf(const std::string& name) {
  std::vector<std::string> entries;
  std::optional<std::string> path = pathOf(name);
  if (!path) return entries;
  if (path->empty()) path = ".";
  DIR* directory = ::opendir(path->c_str());
  if (directory == nullptr) return entries;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view entryName(entry->d_name);
    if (entryName != "." && entryName != "..") entries.emplace_back(entryName);
  }
  ::closedir(directory);
  return entries;
}

IoStatus PosixFileSystem::removeDirectory(const std::string& name) {
  const std::optional<std::string> path = pathOf(name);
  if (!path) return failed(EILSEQ);
  return ::rmdir(path->c_str()) == 0 ? IoStatus::Ok : failed(errno);
}

LockStatus PosixFileSystem::lockDirectory(const std::string& name, std::unique_ptr<DirectoryLock>& lock) {
  lock.reset();
  std::optional<std::string> path = pathOf(name);
  if (!path) return LockStatus::Unavailable;
  if (path->empty()) path = ".";
  const int fd = openRetrying(*path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return LockStatus::Unavailable;
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? LockStatus::HeldElsewhere : LockStatus::Unavailable;
  }
  lock = std::make_unique<PosixDirectoryLock>(fd);
  return LockStatus::Taken;
}

IoStatus PosixFileSystem::makePrivateDirectories(const std::string& name) {
  const std::optional<std::string> native = nativeOf(name);
  if (!native) return failed(EILSEQ);
  const std::string path = expandHomeDirectory(*native);
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string level = resolveExistingCase(path.substr(0, end));
    struct stat info;
    if (!level.empty() && ::stat(level.c_str(), &info) != 0) {
      if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return failed(errno);
    } else if (!level.empty() && !S_ISDIR(info.st_mode)) {
      return failed(ENOTDIR);
    }
    if (end == std::string::npos || end + 1 >= path.size()) break;
  }
  return IoStatus::Ok;
}

IoStatus PosixFileSystem::makeDirectory(const std::string& name) {
  const std::optional<std::string> native = nativeOf(name);
  if (!native) return failed(EILSEQ);
  const std::string path = resolveExistingCase(expandHomeDirectory(*native));
  if (::mkdir(path.c_str(), 0777) == 0) return IoStatus::Ok;
  if (errno != EEXIST) return failed(errno);
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return failed(errno);
  return S_ISDIR(info.st_mode) ? IoStatus::Ok : failed(ENOTDIR);
}

}  // namespace kinrow
