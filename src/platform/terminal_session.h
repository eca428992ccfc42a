// The terminal as the program leaves it: raw mode (no echo, no line
// editing, keys one by one, Ctrl-C still a signal), the alternate screen,
// and the way back to the user's own settings on every way out: the end of
// the session, an exception that passes through it, SIGINT, SIGTERM, SIGHUP
// (the program then ends with status 128 + the signal) and a crash signal
// (the terminal is restored, then the signal takes its default action).
#pragma once

namespace kinrow {

class TerminalSession {
 public:
  // Takes over the terminal on `inFd` (when it is one) and `outFd` (when it
  // is one). Only one session is active at a time.
  TerminalSession(int inFd, int outFd);
  ~TerminalSession() { restore(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Gives the terminal back as it was; safe to call more than once, and
  // from a signal handler.
  static void restore();
  // Whether the terminal was resized since the last call.
  static bool takeResized();

  // The size of the terminal on `fd`; false when `fd` is no terminal or the
  // size is not known.
  static bool terminalSize(int fd, int& columns, int& rows);
};

}  // namespace kinrow
