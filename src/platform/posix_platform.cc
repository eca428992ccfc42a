#include "platform/posix_platform.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/failure.h"
#include "platform/posix_file_system.h"
#include "platform/posix_printer.h"
#include "platform/terminal_console.h"
#include "platform/terminal_renderer.h"
#include "platform/terminal_session.h"

namespace kinrow {

namespace {

// Why the terminal on standard output cannot show the screen, or empty.
std::string unusableTerminal() {
  const char* term = std::getenv("TERM");
  if (term == nullptr) return "KINROW needs a terminal that can move the cursor; TERM is not set.";
  if (*term == '\0') return "KINROW needs a terminal that can move the cursor; TERM is empty.";
  if (std::strcmp(term, "dumb") == 0) return "KINROW needs a terminal that can move the cursor; TERM is dumb.";
  int columns = 0;
  int rows = 0;
  if (TerminalSession::terminalSize(STDOUT_FILENO, columns, rows) &&
      !TerminalRenderer::largeEnough(columns, rows)) {
    return "this terminal is " + std::to_string(columns) + " columns by " + std::to_string(rows) +
           " rows; KINROW needs at least " + std::to_string(TerminalRenderer::MinimumColumns) + " columns by " +
           std::to_string(TerminalRenderer::MinimumRows) + " rows.";
  }
  return "";
}

}  // namespace

void ignoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

int runOnPosix(const std::function<int(Platform&)>& program) {
  ignoreBrokenPipes();
  // Standard output that is no terminal (a file, a pipe) gets the screen as
  // plain text.
  const bool screen = ::isatty(STDOUT_FILENO) != 0;
  if (screen) {
    const std::string problem = unusableTerminal();
    if (!problem.empty()) {
      std::fprintf(stderr, "kinrow: %s\n", problem.c_str());
      return ExitScreenTooSmall;
    }
  }

  TerminalSession session(STDIN_FILENO, STDOUT_FILENO);
  if (!session.started()) {
    std::fprintf(stderr, "kinrow: the terminal's mode cannot be set: %s\n", std::strerror(session.error()));
    return ExitScreenTooSmall;
  }
  TerminalConsole::Options options;
  options.inputIsTerminal = ::isatty(STDIN_FILENO) != 0;
  options.transcript = !screen;
  options.resized = &TerminalSession::takeResized;
  options.closing = &TerminalSession::setClosing;
  TerminalConsole console(STDIN_FILENO, STDOUT_FILENO, std::move(options));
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
  console.finish();
  TerminalSession::restore();
  return status;
}

}  // namespace kinrow
