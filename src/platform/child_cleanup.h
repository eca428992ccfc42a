// Printer commands must not outlive the program when a signal ends it: a
// command still running then would hand a partial job to the queue. Each
// command runs in a process group of its own, held here from its start
// until it has been waited for; the handlers of the ending signals (SIGINT,
// SIGTERM, SIGHUP) end every group held before the program ends.
//
// Holding and releasing happen in the program; stopHeldChildren runs in a
// signal handler and uses only kill() on a fixed table of lock-free atomics.
#pragma once

namespace kinrow {

// False when the table is full; the command then runs on as after a signal
// that nothing can catch.
bool holdChildForCleanup(int processGroup);
void releaseChildFromCleanup(int processGroup);

// Sends SIGTERM to every process group held now. Async-signal-safe.
void stopHeldChildren();

}  // namespace kinrow
