#include "platform/posix_platform.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "io/failure.h"
#include "platform/posix_file_system.h"
#include "platform/posix_printer.h"
#include "platform/screen_model.h"
#include "platform/terminal_console.h"
#include "platform/terminal_session.h"

namespace kinrow {

int runOnPosix(const std::function<int(Platform&)>& program) {
  ::signal(SIGPIPE, SIG_IGN);
  int columns = 0;
  int rows = 0;
  if (TerminalSession::terminalSize(STDOUT_FILENO, columns, rows) &&
      (columns < ScreenModel::Columns || rows < ScreenModel::Rows)) {
    std::fprintf(stderr,
                 "kinrow: this terminal is %d columns by %d rows; KINROW needs at least %d columns by %d rows.\n",
                 columns, rows, ScreenModel::Columns, ScreenModel::Rows);
    return ExitScreenTooSmall;
  }

  TerminalSession session(STDIN_FILENO, STDOUT_FILENO);
  TerminalConsole console(STDIN_FILENO, STDOUT_FILENO, ::isatty(STDIN_FILENO) != 0, &TerminalSession::takeResized);
  PosixFileSystem files;
  PosixPrinter printer = PosixPrinter::fromEnvironment();
  Platform platform{console, files, printer};
  int status;
  try {
    status = program(platform);
  } catch (...) {
    TerminalSession::restore();
    throw;
  }
  console.flush();
  TerminalSession::restore();
  return status;
}

}  // namespace kinrow
