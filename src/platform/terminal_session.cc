#include "platform/terminal_session.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "platform/signal_cleanup.h"

namespace kinrow {

namespace {

// Everything the signal handlers need, set up before they are installed.
struct Saved {
  int inFd = -1;
  int outFd = -1;
  bool rawMode = false;
  bool screen = false;
  termios original{};
};
Saved saved;
volatile sig_atomic_t active = 0;
volatile sig_atomic_t resized = 0;

// The closing bytes in two buffers: the one `closingIndex` names is whole
// while the other is being filled, so a signal handler never reads half.
struct Closing {
  char bytes[64];
  std::size_t size;
};
Closing closings[2] = {{"\x1b[0m\x1b[?25h", 10}, {"\x1b[0m\x1b[?25h", 10}};
volatile sig_atomic_t closingIndex = 0;

void writeQuietly(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

void endingSignal(int signal) {
  // Nothing half-made stays behind (an index being built).
  runSignalCleanup();
  TerminalSession::restore();
  ::_exit(128 + signal);
}

void crashSignal(int signal) {
  TerminalSession::restore();
  // The handler was reset to the default action on entry.
  ::raise(signal);
}

void resizeSignal(int) { resized = 1; }

void install(int signal, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal, &action, nullptr);
}

constexpr tcflag_t InputFlags = IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK;

termios rawFrom(const termios& original) {
  termios raw = original;
  raw.c_iflag &= ~InputFlags;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG;  // Ctrl-C stays SIGINT
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Ctrl-Z would stop the program with the terminal still raw.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  return raw;
}

// tcsetattr reports success when any part of the change was made, so the
// mode is read back to see that all of it was.
bool setMode(int fd, const termios& wanted) {
  while (::tcsetattr(fd, TCSAFLUSH, &wanted) != 0) {
    if (errno != EINTR) return false;
  }
  termios now;
  while (::tcgetattr(fd, &now) != 0) {
    if (errno != EINTR) return false;
  }
  constexpr tcflag_t LocalFlags = ICANON | ECHO | ECHONL | IEXTEN | ISIG;
  if ((now.c_iflag & InputFlags) != (wanted.c_iflag & InputFlags) ||
      (now.c_lflag & LocalFlags) != (wanted.c_lflag & LocalFlags) || now.c_cc[VMIN] != wanted.c_cc[VMIN] ||
      now.c_cc[VTIME] != wanted.c_cc[VTIME] || now.c_cc[VSUSP] != wanted.c_cc[VSUSP]) {
    errno = EINVAL;
    return false;
  }
  return true;
}

}  // namespace

TerminalSession::TerminalSession(int inFd, int outFd) {
  saved = Saved{};
  saved.inFd = inFd;
  saved.outFd = outFd;
  if (::isatty(inFd) && ::tcgetattr(inFd, &saved.original) == 0) saved.rawMode = true;
  saved.screen = ::isatty(outFd) != 0;
  TerminalSession::setClosing("\x1b[0m\x1b[?25h");

  // The handlers and the restore are ready before the mode changes, so a
  // signal while it is being set gives the terminal back as it was.
  for (int s : {SIGINT, SIGTERM, SIGHUP}) install(s, endingSignal, 0);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT}) install(s, crashSignal, SA_RESETHAND | SA_NODEFER);
  active = 1;

  if (saved.rawMode && !setMode(inFd, rawFrom(saved.original))) {
    error_ = errno != 0 ? errno : EINVAL;
    restore();
    return;
  }
  // No SA_RESTART: a key wait wakes up to redraw the screen. Installed once
  // the mode is set, so it cannot cut that short.
  install(SIGWINCH, resizeSignal, 0);
}

void TerminalSession::restore() {
  if (!active) return;
  // Marked done only once all of it is: a signal that comes while this runs
  // restores again, which does no harm.
  if (saved.screen) {
    const Closing& closing = closings[closingIndex];
    writeQuietly(saved.outFd, closing.bytes, closing.size);
  }
  if (saved.rawMode) {
    while (::tcsetattr(saved.inFd, TCSANOW, &saved.original) != 0 && errno == EINTR) {
    }
  }
  active = 0;
}

void TerminalSession::endRun(int status, std::string_view message) {
  runSignalCleanup();
  restore();
  writeQuietly(STDERR_FILENO, message.data(), message.size());
  ::_exit(status);
}

void TerminalSession::setClosing(std::string_view bytes) {
  const int next = 1 - closingIndex;
  Closing& closing = closings[next];
  closing.size = std::min(bytes.size(), sizeof closing.bytes - 1);
  std::memcpy(closing.bytes, bytes.data(), closing.size);
  std::atomic_signal_fence(std::memory_order_release);
  closingIndex = next;
}

bool TerminalSession::takeResized() {
  if (!resized) return false;
  resized = 0;
  return true;
}

bool TerminalSession::terminalSize(int fd, int& columns, int& rows) {
  if (!::isatty(fd)) return false;
  winsize size;
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

}  // namespace kinrow
