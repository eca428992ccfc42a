#include "platform/posix_platform.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

int processNumber() { return static_cast<int>(::getpid()); }

void removeTemporariesOfEndedRuns(const std::string& directory, const std::string& stem) {
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return;
  const std::string prefix = stem + "-";
  std::vector<std::string> ended;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 5 || name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    const std::size_t dot = name.find('.', prefix.size());
    if (dot == std::string::npos || dot == prefix.size() || dot - prefix.size() > 9) continue;
    bool digits = true;
    for (std::size_t i = prefix.size(); i < dot; ++i) digits = digits && name[i] >= '0' && name[i] <= '9';
    if (!digits) continue;
    const pid_t process = static_cast<pid_t>(std::stol(name.substr(prefix.size(), dot - prefix.size())));
    if (process == ::getpid() || ::kill(process, 0) == 0 || errno != ESRCH) continue;
    ended.push_back(directory + "/" + name);
  }
  ::closedir(listing);
  for (const std::string& file : ended) (void)::unlink(file.c_str());
}

}  // namespace kinrow
