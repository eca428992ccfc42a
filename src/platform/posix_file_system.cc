#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/buffered_text_file.h"
#include "platform/cached_record_file.h"
#include "platform/dos_path.h"

namespace kinrow {

namespace {

int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

IoStatus PosixFileSystem::openRecordFile(const std::string& name, RecordAccess access,
                                         std::unique_ptr<RecordFile>& file) {
  file.reset();
  const std::string path = resolveDosPath(name);
  const bool writable = access == RecordAccess::ReadWriteCreate;
  // A file opened read-only cannot be written through this descriptor by
  // any path of the program: the PAF files stay as they are.
  const int fd = writable ? openRetrying(path, O_RDWR | O_CREAT, 0666) : openRetrying(path, O_RDONLY);
  if (fd < 0) return IoStatus::Other;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return IoStatus::Other;
  }
  file = std::make_unique<CachedRecordFile>(fd, writable, static_cast<std::uint64_t>(info.st_size),
                                             writable ? readWrite_ : readOnly_);
  return IoStatus::Ok;
}

IoStatus PosixFileSystem::createTextFile(const std::string& name, std::unique_ptr<TextFile>& file) {
  file.reset();
  const int fd = openRetrying(resolveDosPath(name), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return IoStatus::Other;
  file = std::make_unique<BufferedTextFile>(fd);
  return IoStatus::Ok;
}

IoStatus PosixFileSystem::remove(const std::string& name) {
  return ::unlink(resolveDosPath(name).c_str()) == 0 ? IoStatus::Ok : IoStatus::Other;
}

IoStatus PosixFileSystem::rename(const std::string& from, const std::string& to) {
  // `to` resolves to an existing file of any case, which is replaced: the
  // directory never ends up holding the same name twice in two cases.
  return ::rename(resolveDosPath(from).c_str(), resolveDosPath(to).c_str()) == 0 ? IoStatus::Ok
                                                                                 : IoStatus::Other;
}

bool PosixFileSystem::exists(const std::string& name) {
  struct stat info;
  return ::stat(resolveDosPath(name).c_str(), &info) == 0;
}

}  // namespace kinrow
