#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/buffered_text_file.h"
#include "platform/dos_path.h"
#include "platform/posix_record_file.h"
#include "platform/signal_cleanup.h"

namespace kinrow {

namespace {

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
    return failed(error);
  }
  file = std::make_unique<PosixRecordFile>(fd, writable, static_cast<std::uint64_t>(info.st_size), wholeFileLimit_);
  return IoStatus::Ok;
}

std::optional<std::string> PosixFileSystem::pathOf(const std::string& name) const {
  // Separators first, on the program's own text: in some character sets the
  // byte of "\" occurs inside other characters.
  std::string slashed = name;
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  const std::optional<std::string> native = encoding_.toNative(slashed);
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
  const int fd = openWithoutWaiting(*path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return failed(errno);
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

IoStatus PosixFileSystem::makeDirectory(const std::string& name) {
  const std::string path = resolveDosPath(name);
  if (::mkdir(path.c_str(), 0777) == 0) return IoStatus::Ok;
  struct stat info;
  return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? IoStatus::Ok : IoStatus::Other;
}

}  // namespace kinrow
