// The terminal as the program leaves it: raw mode (no echo, no line
// editing, keys one by one, Ctrl-C still a signal), and the way back to the
// user's own settings on every way out: the end of the session, an
// exception that passes through it, SIGINT, SIGTERM, SIGHUP (the program
// then ends with status 128 + the signal) and a crash signal (the terminal
// is restored, then the signal takes its default action). The program draws
// on the terminal's normal screen, so what it showed last stays there, with
// the user's prompt below it.
#pragma once

#include <string_view>

namespace kinrow {

class TerminalSession {
 public:
  // Takes over the terminal on `inFd` (when it is one) and `outFd` (when it
  // is one). Only one session is active at a time.
  TerminalSession(int inFd, int outFd);
  ~TerminalSession() { restore(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // False when the keyboard is a terminal whose mode could not be set; the
  // terminal is then as it was, and `error` holds the errno.
  bool started() const { return error_ == 0; }
  int error() const { return error_; }

  // Gives the terminal back as it was; safe to call more than once, and
  // from a signal handler, also while it runs already.
  static void restore();
  // Ends the run here with `status`, as an ending signal ends it: nothing
  // half-made left (runSignalCleanup), the terminal given back, then
  // `message` (when there is one) on standard error.
  [[noreturn]] static void endRun(int status, std::string_view message);
  // The bytes the restore writes to the screen before the modes: its
  // colours back, the cursor shown and placed below the last screen. At
  // most 63 bytes are kept.
  static void setClosing(std::string_view bytes);
  // Whether the terminal was resized since the last call.
  static bool takeResized();

  // The size of the terminal on `fd`; false when `fd` is no terminal or the
  // size is not known.
  static bool terminalSize(int fd, int& columns, int& rows);

 private:
  int error_ = 0;
};

}  // namespace kinrow
