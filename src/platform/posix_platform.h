// What the program asks of a POSIX machine before it sets up its platform:
// the standard streams, whether they are terminals, whether the terminal
// can show the screen, and the broken-pipe setting.
#pragma once

#include <string>

namespace kinrow {

inline constexpr int StandardInputFd = 0;
inline constexpr int StandardOutputFd = 1;

// Whether `fd` is a terminal.
bool isTerminal(int fd);

// Why the terminal on standard output cannot show the screen, or empty.
std::string unusableTerminal();

// Makes a write to a pipe whose reader has gone away (a printer command that
// ended, a pager quit early) fail with an error instead of ending the
// program with SIGPIPE. runOnPosix does it before anything else.
void ignoreBrokenPipes();

// The number of this run's process, for the names of its temporaries.
int processNumber();

// Removes the temporaries in `directory` named `stem`-<process>.<letters>.tmp
// whose process is no longer alive: what a run that was killed (SIGKILL, a
// power cut) left where no later run would ever look.
void removeTemporariesOfEndedRuns(const std::string& directory, const std::string& stem);

}  // namespace kinrow
