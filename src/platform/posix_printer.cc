#include "platform/posix_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/fd_io.h"
#include "platform/native_name.h"
#include "platform/signal_cleanup.h"

extern char** environ;

namespace kinrow {

namespace {

constexpr const char* SpoolerProgram = "lp";
constexpr const char* const DefaultPrinterQuery[] = {"lpstat", "-d", nullptr};
constexpr const char* const ServerStateQuery[] = {"lpstat", "-r", nullptr};
constexpr std::size_t LongestComplaint = 200;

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

std::string systemWords(int error) { return std::strerror(error); }

bool isShellWord(const std::string& word) {
  static const char* const words[] = {
      ".",     ":",      "!",        "{",       "}",     "[",     "alias", "bg",    "break", "case",  "cd",
      "command", "continue", "do",   "done",    "echo",  "elif",  "else",  "esac",  "eval",  "exec",  "exit",
      "export", "false", "fc",       "fg",      "fi",    "for",   "getopts", "hash", "if",   "jobs",  "kill",
      "local", "printf", "pwd",      "read",    "readonly", "return", "set", "shift", "test", "then", "times",
      "trap",  "true",   "type",     "ulimit",  "umask", "unalias", "unset", "until", "wait", "while"};
  for (const char* w : words) {
    if (word == w) return true;
  }
  return false;
}

// A pipe whose two ends are closed in every program started: pipe and
// fcntl, which every POSIX system has (pipe2 is not on macOS). Commands are
// started from the main thread only, so no other start falls between the
// two calls.
int openPipe(int ends[2]) {
  if (::pipe(ends) != 0) return -1;
  for (int i = 0; i < 2; ++i) {
    if (::fcntl(ends[i], F_SETFD, FD_CLOEXEC) != 0) {
      const int error = errno;
      ::close(ends[0]);
      ::close(ends[1]);
      errno = error;
      return -1;
    }
  }
  return 0;
}

int openPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#else
  (void)pid;
#endif
  return -1;
}

// The directory part of `path`: "." for a bare name.
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void closeQuietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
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

bool commandCanStart(const std::string& command, const char* path, std::string& reason) {
  const std::size_t start = command.find_first_not_of(" \t\n");
  if (start == std::string::npos) return true;
  const std::size_t end = command.find_first_of(" \t\n", start);
  const std::string word = command.substr(start, end == std::string::npos ? std::string::npos : end - start);
  for (char c : word) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-' || c == '+' || c == '/';
    // Quoting, expansions, assignments and redirections: the shell decides.
    if (!plain) return true;
  }
  if (isShellWord(word)) return true;
  if (word.find('/') != std::string::npos) {
    struct stat info;
    if (::stat(word.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(word.c_str(), X_OK) == 0) return true;
    reason = "the printer command " + word + " cannot be run";
    return false;
  }
  if (foundOnPath(word, path)) return true;
  reason = "the printer command " + word + " was not found";
  return false;
}

PosixPrinter::PosixPrinter(PrinterDestination destination, int noProgressMillis)
    : destination_(std::move(destination)), noProgressMillis_(noProgressMillis) {}

PosixPrinter::~PosixPrinter() {
  // A job that never ended is no document: its temporary goes.
  if (!temporary_.empty()) abandon();
  (void)release();
}

void PosixPrinter::protectFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
      protectedFiles_.push_back({static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)});
    }
  }
}

namespace {

std::string lastName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}


}  // namespace

std::string PosixPrinter::refusalOf(int fd, const std::string& path) const {
  struct stat opened;
  if (::fstat(fd, &opened) != 0) return "cannot print to " + path + ": " + systemWords(errno);
  const FileIdentity identity{static_cast<std::uint64_t>(opened.st_dev), static_cast<std::uint64_t>(opened.st_ino)};
  for (const FileIdentity& file : protectedFiles_)
    if (file == identity) return "cannot print to " + path + ": it is a file this run reads";
  // The names the file goes by: as given, as the system resolves it, and
  // as the system names what was opened.
  std::vector<std::string> names{lastName(path)};
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    names.push_back(lastName(resolved));
    std::free(resolved);
  }
  const std::string openedPath = pathOfOpenFile(fd);
  if (!openedPath.empty()) names.push_back(lastName(openedPath));
  for (const std::string& name : names)
    for (const std::string& kept : protectedNames_)
      if (sameIgnoringCase(name, kept)) return "cannot print to " + path + ": " + kept + " is a data set's file";
  if (openedPath.empty() && S_ISREG(opened.st_mode)) {
    // Without the system's word on what was opened, the name must still
    // stand for the same file after the open.
    struct stat now;
    if (::stat(path.c_str(), &now) != 0 || now.st_dev != opened.st_dev || now.st_ino != opened.st_ino)
      return "cannot print to " + path + ": the file changed while it was opened";
  }
  return {};
}

IoStatus PosixPrinter::openPdfFile() {
  const std::string path = nextPdfFile();
  struct stat info;
  const bool there = ::stat(path.c_str(), &info) == 0;
  if (there && !S_ISREG(info.st_mode)) {
    // A device or a FIFO is written into as it is, and never removed.
    int fd;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(IoStatus::DeviceFault, "cannot open " + path + ": " + systemWords(errno));
    struct stat opened;
    std::string refusal = refusalOf(fd, path);
    if (refusal.empty() && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode))
      refusal = "cannot print to " + path + ": the file changed while it was opened";
    if (!refusal.empty()) {
      ::close(fd);
      return fail(IoStatus::DeviceFault, refusal);
    }
    fd_ = fd;
    openFile_ = path;
    ++pdfFiles_;
    return IoStatus::Ok;
  }
  // A regular file is never emptied: the document is written under a
  // temporary name beside the file a link names, and renamed over it when
  // it is whole. Until then the old document stands, and a job that fails
  // leaves it as it was.
  std::string target = path;
  if (there) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
    pdfMode_ = info.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    pdfMode_ = 0666 & ~mask;
  }
  const std::string directory = directoryOf(target);
  std::string temporary = (directory == "." && target.find('/') == std::string::npos ? std::string() : directory + "/") +
                          "." + lastName(target) + ".XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return fail(IoStatus::DeviceFault, "cannot write " + path + ": " + systemWords(errno));
  temporary_ = name.data();
  holdFileForCleanup(temporary_);
  const auto refuse = [this, fd](std::string reason) {
    ::close(fd);
    ::unlink(temporary_.c_str());
    releaseFileFromCleanup(temporary_);
    temporary_.clear();
    return fail(IoStatus::DeviceFault, std::move(reason));
  };
  // The name the document will take is checked as the file it stands for
  // now; the rename replaces the name, never a file a link leads to after.
  if (there) {
    const int old = ::open(target.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (old >= 0) {
      const std::string refusal = refusalOf(old, target);
      ::close(old);
      if (!refusal.empty()) return refuse(refusal);
    }
  } else {
    for (const std::string& kept : protectedNames_)
      if (sameIgnoringCase(lastName(target), kept))
        return refuse("cannot print to " + path + ": " + kept + " is a data set's file");
  }
  fd_ = fd;
  openFile_ = target;
  ++pdfFiles_;
  return IoStatus::Ok;
}

IoStatus PosixPrinter::commitPdfFile() {
  const std::string temporary = temporary_;
  if (::fchmod(fd_, static_cast<mode_t>(pdfMode_)) != 0 || ::fsync(fd_) != 0) {
    return fail(writeErrorStatus(errno), "cannot write " + openFile_ + ": " + systemWords(errno));
  }
  if (::close(fd_) != 0 && errno != EINTR) {
    fd_ = -1;
    return fail(writeErrorStatus(errno), "cannot write " + openFile_ + ": " + systemWords(errno));
  }
  fd_ = -1;
  if (::rename(temporary.c_str(), openFile_.c_str()) != 0) {
    return fail(writeErrorStatus(errno), "cannot write " + openFile_ + ": " + systemWords(errno));
  }
  releaseFileFromCleanup(temporary);
  temporary_.clear();
  const int directory = ::open(directoryOf(openFile_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    (void)::fsync(directory);
    ::close(directory);
  }
  return IoStatus::Ok;
}

IoStatus PosixPrinter::fail(IoStatus status, std::string reason) {
  reason_ = std::move(reason);
  abandon();
  return status;
}

IoStatus PosixPrinter::check() {
  using Form = PrinterDestination::Form;
  switch (destination_.form) {
    case Form::Invalid:
      return fail(IoStatus::DeviceFault, destination_.problem);
    case Form::RawPath:
    case Form::RawCommand:
      return IoStatus::Ok;  // opening them is the check
    case Form::PdfFile: {
      const std::string file = nextPdfFile();
      const std::string directory = directoryOf(file);
      struct stat info;
      if (::stat(directory.c_str(), &info) != 0) {
        return fail(IoStatus::DeviceFault, "cannot write " + file + ": " + systemWords(errno));
      }
      if (!S_ISDIR(info.st_mode)) return fail(IoStatus::DeviceFault, "cannot write " + file + ": " + systemWords(ENOTDIR));
      if (::access(directory.c_str(), W_OK | X_OK) != 0) {
        return fail(IoStatus::DeviceFault, "cannot write " + file + ": " + systemWords(errno));
      }
      if (::stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return fail(IoStatus::DeviceFault, "cannot write " + file + ": " + systemWords(EISDIR));
      }
      return IoStatus::Ok;
    }
    case Form::PdfCommand: {
      std::string reason;
      if (!commandCanStart(destination_.target, std::getenv("PATH"), reason)) return fail(IoStatus::DeviceFault, reason);
      return IoStatus::Ok;
    }
    case Form::PdfSpooler: {
      if (!foundOnPath(SpoolerProgram, std::getenv("PATH"))) {
        return fail(IoStatus::DeviceFault, "no spooler: lp was not found (Debian package cups-client)");
      }
      for (const char* named : {"LPDEST", "PRINTER"}) {
        const char* value = std::getenv(named);
        if (value != nullptr && *value != '\0') return IoStatus::Ok;
      }
      if (!foundOnPath("lpstat", std::getenv("PATH"))) return IoStatus::Ok;  // lp will say
      // lpstat -d names the default printer, or says there is none.
      const std::optional<std::string> said = askSpooler(DefaultPrinterQuery);
      if (!said) return IoStatus::Ok;  // lpstat cannot start: lp will say
      if (timedOut_) {
        reason_ = "no answer from lpstat -d";
        return IoStatus::DeviceFault;
      }
      if (lastQueryOk_ && said->find("system default destination:") != std::string::npos) return IoStatus::Ok;
      std::string line = said->substr(0, said->find('\n'));
      if (line.empty()) line = "no answer";
      std::string reason = "no default printer (lpstat -d: " + line.substr(0, LongestComplaint) + ")";
      // Without its print server no printer is known: its own state says
      // more than the missing default does.
      if (const std::optional<std::string> server = askSpooler(ServerStateQuery)) {
        const std::string state = server->substr(0, server->find('\n'));
        if (state.find("not running") != std::string::npos) {
          reason = "the print server is not running (lpstat -r: " + state.substr(0, LongestComplaint) + ")";
        }
      }
      reason_ = reason;
      return IoStatus::DeviceFault;
    }
  }
  return IoStatus::Ok;
}

void PosixPrinter::titleJob(std::string_view cp437Title) {
  const NameEncoding locale = NameEncoding::ofLocale();
  std::string title;
  for (const char c : cp437Title) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127) {
      title.push_back(c);
    } else if (const std::optional<std::string> spelled = code > 127 ? locale.toNative(std::string(1, c)) : std::nullopt) {
      title += *spelled;
    } else {
      title.push_back('?');
    }
  }
  jobTitle_ = title;
}

std::optional<std::string> PosixPrinter::askSpooler(const char* const* query) {
  timedOut_ = false;
  lastQueryOk_ = false;
  if (startCommand("", query) != IoStatus::Ok) return std::nullopt;
  closeQuietly(fd_);
  for (;;) {
    readComplaint();
    if (errFd_ < 0 || commandEnded()) break;
    if (!await(false)) {
      timedOut_ = true;
      break;
    }
  }
  readComplaint();
  std::string said = timedOut_ ? std::string() : said_;
  closeQuietly(errFd_);
  lastQueryOk_ = !timedOut_ && release() == IoStatus::Ok;
  abandon();
  said_.clear();
  reason_.clear();
  return said;
}

IoStatus PosixPrinter::probe() {
  if (fd_ >= 0) return IoStatus::Ok;
  const IoStatus checked = check();
  if (checked != IoStatus::Ok) return checked;
  if (destination_.pdf()) return IoStatus::Ok;  // the job starts at its first byte
  return open();
}

IoStatus PosixPrinter::startCommand(const std::string& shellCommand, const char* const* argv) {
  int input[2];
  int errors[2];
  if (openPipe(input) != 0) return fail(IoStatus::DeviceFault, systemWords(errno));
  if (openPipe(errors) != 0) {
    const int error = errno;
    ::close(input[0]);
    ::close(input[1]);
    return fail(IoStatus::DeviceFault, systemWords(error));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  // Whatever the command says would land on the chart screen: its standard
  // output is dropped, its standard error kept for the reason of a failure.
  // lpstat -d answers on standard output: both go to the same pipe there.
  if (shellCommand.empty()) {
    posix_spawn_file_actions_adddup2(&actions, errors[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The command gets the usual signal actions, not the ignored SIGPIPE, and
  // a process group of its own, which the program ends should a signal end
  // the program.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  // An ending signal that came between the start of the command and its
  // entry in the cleanup table would leave it running: the signals wait
  // until it is entered.
  sigset_t ending;
  sigset_t before;
  sigemptyset(&ending);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, s);
  ::sigprocmask(SIG_BLOCK, &ending, &before);

  const char* shellArgv[] = {"sh", "-c", shellCommand.c_str(), nullptr};
  // lpstat's answer is read, so it answers in the C locale's words.
  std::vector<char*> environment;
  const bool plainWords = argv == DefaultPrinterQuery || argv == ServerStateQuery;
  static char cLocale[] = "LC_ALL=C";
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (!plainWords || std::strncmp(*e, "LC_ALL=", 7) != 0) environment.push_back(*e);
  }
  if (plainWords) environment.push_back(cLocale);
  environment.push_back(nullptr);
  pid_t child = -1;
  const int spawned =
      shellCommand.empty()
          ? ::posix_spawnp(&child, argv[0], &actions, &attributes, const_cast<char* const*>(argv), environment.data())
          : ::posix_spawn(&child, "/bin/sh", &actions, &attributes, const_cast<char* const*>(shellArgv),
                          environment.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned == 0) holdProcessGroupForCleanup(child);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::close(input[0]);
  ::close(errors[1]);
  if (spawned != 0) {
    ::close(input[1]);
    ::close(errors[0]);
    return fail(IoStatus::DeviceFault, std::string("the printer command cannot start: ") + systemWords(spawned));
  }
  fd_ = input[1];
  errFd_ = errors[0];
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  ::fcntl(errFd_, F_SETFL, ::fcntl(errFd_, F_GETFL) | O_NONBLOCK);
  child_ = child;
  pidFd_ = openPidFd(child);
  said_.clear();
  return IoStatus::Ok;
}

IoStatus PosixPrinter::open() {
  using Form = PrinterDestination::Form;
  reason_.clear();
  switch (destination_.form) {
    case Form::Invalid:
      return fail(IoStatus::DeviceFault, destination_.problem);
    case Form::RawCommand:
    case Form::PdfCommand: {
      std::string reason;
      if (!commandCanStart(destination_.target, std::getenv("PATH"), reason)) return fail(IoStatus::DeviceFault, reason);
      return startCommand(destination_.target, nullptr);
    }
    case Form::PdfSpooler:
      if (!foundOnPath(SpoolerProgram, std::getenv("PATH"))) {
        return fail(IoStatus::DeviceFault, "no spooler: lp was not found (Debian package cups-client)");
      }
      {
        // A PDF document as an ordinary job, without lp's "request id"
        // message, under the job's title.
        const char* const spoolerArguments[] = {"lp", "-s", "-t", jobTitle_.c_str(), nullptr};
        return startCommand("", spoolerArguments);
      }
    case Form::PdfFile:
      return openPdfFile();
    case Form::RawPath: {
      const std::string& path = destination_.target;
      // A raw file is appended to. A plain file that is not there yet is
      // made; a device is never made up (a mistyped /dev name must not
      // become a file). Nothing is written before the file that was opened
      // is known to be none of the run's data.
      const bool device = path.rfind("/dev/", 0) == 0;
      const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (device ? 0 : O_CREAT) | O_APPEND;
      int fd;
      do {
        fd = ::open(path.c_str(), flags, 0666);
      } while (fd < 0 && errno == EINTR);
      if (fd < 0) return fail(IoStatus::DeviceFault, "cannot open " + path + ": " + systemWords(errno));
      const std::string refusal = refusalOf(fd, path);
      if (!refusal.empty()) {
        ::close(fd);
        return fail(IoStatus::DeviceFault, refusal);
      }
      fd_ = fd;
      return IoStatus::Ok;
    }
  }
  return IoStatus::DeviceFault;
}

bool PosixPrinter::commandEnded() const {
  if (pidFd_ < 0) return false;
  pollfd end{pidFd_, POLLIN, 0};
  return ::poll(&end, 1, 0) == 1;
}

void PosixPrinter::readComplaint() {
  if (errFd_ < 0) return;
  char buffer[1024];
  for (;;) {
    const ssize_t n = ::read(errFd_, buffer, sizeof buffer);
    if (n > 0) {
      said_.append(buffer, static_cast<std::size_t>(n));
      // Only the end of what it says is kept.
      if (said_.size() > 8 * LongestComplaint) said_.erase(0, said_.size() - 4 * LongestComplaint);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) closeQuietly(errFd_);  // the command has closed it
    return;
  }
}

std::string PosixPrinter::complaint() const {
  // The last line that says something.
  std::size_t end = said_.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return {};
  const std::size_t start = said_.find_last_of('\n', end);
  std::string line = said_.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
  if (line.size() > LongestComplaint) line.resize(LongestComplaint);
  return line;
}

bool PosixPrinter::await(bool forWrite) {
  bool told = false;
  for (;;) {
    std::array<pollfd, 3> fds{};
    int count = 0;
    int writeAt = -1;
    int endAt = -1;
    if (forWrite) {
      fds[count] = pollfd{fd_, POLLOUT, 0};
      writeAt = count++;
    }
    if (errFd_ >= 0) fds[count++] = pollfd{errFd_, POLLIN, 0};
    if (!forWrite && pidFd_ >= 0) {
      fds[count] = pollfd{pidFd_, POLLIN, 0};
      endAt = count++;
    }
    if (count == 0) return true;  // nothing left to wait on: the caller blocks
    // A look without waiting first; only a real wait draws the screen.
    const int ready = ::poll(fds.data(), static_cast<nfds_t>(count), told ? noProgressMillis_ : 0);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (ready == 0) {
      if (told) return false;
      told = true;
      if (notice_) notice_();
      continue;
    }
    readComplaint();
    if (writeAt >= 0 && fds[static_cast<std::size_t>(writeAt)].revents != 0) return true;
    if (endAt >= 0 && fds[static_cast<std::size_t>(endAt)].revents != 0) return true;
    // Without a way to see the command end, the end of its standard error
    // stands for it.
    if (!forWrite && pidFd_ < 0 && errFd_ < 0) return true;
  }
}

IoStatus PosixPrinter::write(std::string_view bytes) {
  if (fd_ < 0) {
    const IoStatus opened = open();
    if (opened != IoStatus::Ok) return opened;
  }
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, at, left);
    if (n > 0) {
      at += n;
      left -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (await(true)) continue;
      return fail(IoStatus::DeviceFault, "the printer took no bytes for " + std::to_string(noProgressMillis_ / 1000) +
                                             " seconds");
    }
    const int error = n < 0 ? errno : EIO;
    if (error == EPIPE && child_ > 0) {
      // The command has stopped reading: how it ended says why.
      closeQuietly(fd_);
      const IoStatus ended = release();
      if (ended == IoStatus::Ok) reason_ = "the printer command ended before it took all the bytes";
      return fail(IoStatus::DeviceFault, reason_);
    }
    readComplaint();
    const std::string words = complaint();
    return fail(writeErrorStatus(error), words.empty() ? systemWords(error) : words);
  }
  return IoStatus::Ok;
}

IoStatus PosixPrinter::endJob() {
  if (!temporary_.empty() && fd_ >= 0) {
    const IoStatus committed = commitPdfFile();
    if (committed != IoStatus::Ok) return committed;
  }
  const IoStatus status = release();
  if (status != IoStatus::Ok) abandon();
  return status;
}

IoStatus PosixPrinter::release() {
  IoStatus status = IoStatus::Ok;
  if (fd_ >= 0) {
    if (::close(fd_) != 0 && errno != EINTR) {
      status = writeErrorStatus(errno);
      reason_ = systemWords(errno);
    }
    fd_ = -1;
  }
  openFile_.clear();
  if (child_ > 0) {
    // The command's end is observed without reaping it (WNOWAIT): while the
    // leader is a zombie its number, which is its group's, is nobody
    // else's, so ending the rest of the group cannot reach another process.
    siginfo_t info{};
    bool lost = false;
    bool timedOut = false;
    for (;;) {
      info.si_pid = 0;
      const int observed = ::waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT);
      if (observed < 0 && errno == EINTR) continue;
      if (observed < 0 || info.si_pid != 0) {
        lost = observed < 0;
        break;
      }
      if (!timedOut && !await(false)) {
        // The input has ended and the command still runs: it is given up.
        timedOut = true;
        ::kill(-child_, SIGKILL);
      } else if (timedOut || (pidFd_ < 0 && errFd_ < 0)) {
        int ended = 0;
        do {
          ended = ::waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOWAIT);
        } while (ended < 0 && errno == EINTR);
        lost = ended < 0;
        break;
      }
    }
    readComplaint();
    releaseProcessGroupFromCleanup(child_);
    // Whatever else is left of its group goes with it, and then the leader
    // is reaped.
    ::kill(-child_, SIGKILL);
    int wstatus = 0;
    pid_t waited = 0;
    do {
      waited = ::waitpid(child_, &wstatus, 0);
    } while (waited < 0 && errno == EINTR);
    if (lost) waited = -1;
    child_ = -1;
    closeQuietly(pidFd_);
    closeQuietly(errFd_);
    if (timedOut) {
      status = IoStatus::DeviceFault;
      reason_ = "the printer command did not end within " + std::to_string(noProgressMillis_ / 1000) + " seconds";
    } else if (waited < 0 || !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) {
      status = IoStatus::DeviceFault;
      const std::string how = waited < 0             ? std::string("was lost")
                              : WIFEXITED(wstatus)   ? "ended with status " + std::to_string(WEXITSTATUS(wstatus))
                              : WIFSIGNALED(wstatus) ? "was ended by signal " + std::to_string(WTERMSIG(wstatus))
                                                     : std::string("failed");
      // What the command said names it and fits the row best; the status
      // stands alone when it said nothing.
      const std::string words = complaint();
      reason_ = words.empty() ? "the printer command " + how : words + " (" + how + ")";
    }
  }
  return status;
}

void PosixPrinter::abandon() {
  if (child_ > 0) {
    ::kill(-child_, SIGKILL);
    int wstatus;
    while (::waitpid(child_, &wstatus, 0) < 0 && errno == EINTR) {
    }
    releaseProcessGroupFromCleanup(child_);
    child_ = -1;
  }
  closeQuietly(fd_);
  closeQuietly(pidFd_);
  closeQuietly(errFd_);
  if (!openFile_.empty()) {
    // A document cut short is no document: its temporary goes; the file of
    // its name, a device or an older document, stays as it was.
    if (!temporary_.empty()) {
      ::unlink(temporary_.c_str());
      releaseFileFromCleanup(temporary_);
      temporary_.clear();
    }
    openFile_.clear();
    --pdfFiles_;
  }
}

}  // namespace kinrow
