// A thread of the program's own, for work that waits on the system (the
// disk) while the program goes on. It takes no signals: the handlers of the
// ending signals always run on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <thread>

namespace kinrow {

// Starts `work` on a new thread with every signal blocked; nothing when no
// thread could be started (the caller then does the work itself).
std::optional<std::thread> startWorkerThread(std::function<void()> work);

}  // namespace kinrow
