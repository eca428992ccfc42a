#include "platform/posix_platform.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/terminal_session.h"
#include "terminal/terminal_renderer.h"

namespace kinrow {

bool isTerminal(int fd) { return ::isatty(fd) != 0; }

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

void ignoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace kinrow
