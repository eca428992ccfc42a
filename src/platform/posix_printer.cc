#include "platform/posix_printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

#include "platform/fd_io.h"

extern char** environ;

namespace kinrow {

namespace {

constexpr const char* SpoolerCommand = "lp -s -o raw";

IoStatus writeErrorStatus(int error) {
  switch (error) {
    case EPIPE:
    case ENXIO:
    case ENODEV:
    case EBUSY:
      return IoStatus::DeviceFault;
    default:
      return IoStatus::Other;
  }
}

}  // namespace

bool foundOnPath(const std::string& program, const char* path) {
  if (path == nullptr) return false;
  std::string directories(path);
  std::size_t start = 0;
  while (start <= directories.size()) {
    std::size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    // An empty entry is the current directory.
    std::string candidate = end > start ? directories.substr(start, end - start) : std::string(1, '.');
    start = end + 1;
    candidate.push_back('/');
    candidate.append(program);
    struct stat info;
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

PosixPrinter::PosixPrinter(std::string destination) : destination_(std::move(destination)) {}

PosixPrinter PosixPrinter::fromEnvironment() {
  const char* setting = std::getenv("KINROW_PRINTER");
  return PosixPrinter(setting != nullptr ? setting : "");
}

PosixPrinter::PosixPrinter(PosixPrinter&& other) noexcept
    : destination_(std::move(other.destination_)), fd_(other.fd_), child_(other.child_) {
  other.fd_ = -1;
  other.child_ = -1;
}

PosixPrinter::~PosixPrinter() { (void)release(); }

IoStatus PosixPrinter::startCommand(const std::string& command) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return IoStatus::DeviceFault;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  // Whatever the command says would land on the chart screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The command gets the usual signal actions, not the ignored SIGPIPE.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t child = -1;
  const int spawned =
      ::posix_spawn(&child, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[0]);
  if (spawned != 0) {
    ::close(ends[1]);
    return IoStatus::DeviceFault;
  }
  fd_ = ends[1];
  child_ = child;
  return IoStatus::Ok;
}

IoStatus PosixPrinter::open() {
  if (destination_.empty()) {
    if (!foundOnPath("lp", std::getenv("PATH"))) return IoStatus::DeviceFault;
    return startCommand(SpoolerCommand);
  }
  if (destination_.front() == '|') return startCommand(destination_.substr(1));
  // A plain file that is not there yet is made; a device is never made up
  // (a mistyped /dev name must not become a file).
  const bool device = destination_.rfind("/dev/", 0) == 0;
  const int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | (device ? 0 : O_CREAT);
  int fd;
  do {
    fd = ::open(destination_.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return IoStatus::DeviceFault;
  fd_ = fd;
  return IoStatus::Ok;
}

IoStatus PosixPrinter::write(std::string_view bytes) {
  if (fd_ < 0) {
    const IoStatus opened = open();
    if (opened != IoStatus::Ok) return opened;
  }
  if (writeAll(fd_, bytes.data(), bytes.size())) return IoStatus::Ok;
  const IoStatus status = writeErrorStatus(errno);
  (void)release();
  return status;
}

IoStatus PosixPrinter::endJob() { return release(); }

IoStatus PosixPrinter::release() {
  IoStatus status = IoStatus::Ok;
  if (fd_ >= 0) {
    if (::close(fd_) != 0 && errno != EINTR) status = writeErrorStatus(errno);
    fd_ = -1;
  }
  if (child_ > 0) {
    int wstatus = 0;
    pid_t waited;
    do {
      waited = ::waitpid(child_, &wstatus, 0);
    } while (waited < 0 && errno == EINTR);
    child_ = -1;
    if (waited < 0 || !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) status = IoStatus::DeviceFault;
  }
  return status;
}

}  // namespace kinrow
