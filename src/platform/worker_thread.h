// A thread of the program's own, for work that waits on the system (the
// disk) while the program goes on. It takes no signal sent from outside:
// the handlers of the ending signals always run on the main thread. A fault
// of its own (SIGSEGV, SIGBUS, ...) stays its own, and its handler runs.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kinrow {

// Starts `work` on a new thread with the asynchronous signals (INT, TERM,
// HUP, QUIT, WINCH, PIPE, CHLD, ALRM, USR1, USR2) blocked; nothing when no
// thread could be started (the caller then does the work itself).
std::optional<std::thread> startWorkerThread(std::function<void()> work);

// Ends a worker that waits on `wake` for work or for `stopping`: sets
// `stopping` under `mutex`, wakes the worker and waits for its end. A worker
// that was never started is left as it is.
void stopWorkerThread(std::optional<std::thread>& worker, std::mutex& mutex, bool& stopping,
                      std::condition_variable& wake);

}  // namespace kinrow
