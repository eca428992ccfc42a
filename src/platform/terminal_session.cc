#include "platform/terminal_session.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "platform/child_cleanup.h"

namespace kinrow {

namespace {

// Everything the signal handlers need, set up before they are installed.
struct Saved {
  int inFd = -1;
  int outFd = -1;
  bool rawMode = false;
  bool alternateScreen = false;
  termios original{};
};
Saved saved;
volatile sig_atomic_t active = 0;
volatile sig_atomic_t resized = 0;

// Colours back to the terminal's own, the cursor shown, the user's screen back.
constexpr char LeaveAlternate[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char ResetAttributes[] = "\x1b[0m\x1b[?25h";
constexpr char EnterAlternate[] = "\x1b[?1049h";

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
  // A printer command still running would queue a partial job.
  stopHeldChildren();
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

}  // namespace

TerminalSession::TerminalSession(int inFd, int outFd) {
  saved = Saved{};
  saved.inFd = inFd;
  saved.outFd = outFd;
  if (::isatty(inFd) && ::tcgetattr(inFd, &saved.original) == 0) saved.rawMode = true;
  saved.alternateScreen = ::isatty(outFd) != 0;

  for (int s : {SIGINT, SIGTERM, SIGHUP}) install(s, endingSignal, 0);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT}) install(s, crashSignal, SA_RESETHAND | SA_NODEFER);
  // No SA_RESTART: a key wait wakes up to redraw the screen.
  install(SIGWINCH, resizeSignal, 0);
  active = 1;

  if (saved.rawMode) {
    termios raw = saved.original;
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_lflag |= ISIG;  // Ctrl-C stays SIGINT
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Ctrl-Z would stop the program with the terminal still raw.
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    ::tcsetattr(inFd, TCSAFLUSH, &raw);
  }
  if (saved.alternateScreen) writeQuietly(outFd, EnterAlternate, sizeof EnterAlternate - 1);
}

void TerminalSession::restore() {
  if (!active) return;
  active = 0;
  if (saved.alternateScreen) {
    writeQuietly(saved.outFd, LeaveAlternate, sizeof LeaveAlternate - 1);
  } else {
    writeQuietly(saved.outFd, ResetAttributes, sizeof ResetAttributes - 1);
  }
  if (saved.rawMode) ::tcsetattr(saved.inFd, TCSANOW, &saved.original);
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
