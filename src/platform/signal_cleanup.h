// What must not outlive the program when a signal ends it. The program
// holds an entry while the thing exists (a file being built under a
// temporary name) and releases it when it is done; the handlers of the
// ending signals (SIGINT, SIGTERM, SIGHUP) run the cleanup before the
// program ends. Each kind of entry is a slot of the fixed table below: a
// file to remove, or a child process group to end (a printer command still
// running would hand a partial job to the queue).
//
// Holding and releasing happen in the program; runSignalCleanup runs in a
// signal handler and uses only async-signal-safe calls on memory that is
// never allocated or freed.
#pragma once

#include <string_view>

namespace kinrow {

// Holds the file at `path` (as the operating system takes it) for removal
// by the cleanup; an empty directory is removed after the files. False when the table is full or the path too long; the
// file is then left as it is, as after a signal that nothing can catch.
bool holdFileForCleanup(std::string_view path);
// The file is done with (put in place, or removed): the cleanup leaves it.
void releaseFileFromCleanup(std::string_view path);

// Holds the process group `group` (a child that leads a group of its own)
// for SIGTERM by the cleanup; false when the table is full.
bool holdProcessGroupForCleanup(int group);
// The group has been waited for: the cleanup leaves it.
void releaseProcessGroupFromCleanup(int group);

// Removes every file held now and ends every process group held now.
// Async-signal-safe; safe to run more than once.
void runSignalCleanup();

// For a program that sets up no terminal session (a subcommand): SIGINT,
// SIGTERM and SIGHUP run the cleanup and end the program with status 128 +
// the signal's number, as the terminal session's handlers do; so does
// SIGPIPE, a reader of standard output that has gone (status 141), unless
// the program ignores it afterwards to see EPIPE instead.
void installEndingSignalCleanup();

}  // namespace kinrow
