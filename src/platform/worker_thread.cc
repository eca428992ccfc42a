#include "platform/worker_thread.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>

namespace kinrow {

std::optional<std::thread> startWorkerThread(std::function<void()> work) {
  // A new thread inherits the signal mask of the thread that starts it.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  if (pthread_sigmask(SIG_SETMASK, &all, &before) != 0) return std::nullopt;
  std::optional<std::thread> thread;
  try {
    thread.emplace(std::move(work));
  } catch (const std::system_error&) {
    thread.reset();
  }
  (void)pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

void stopWorkerThread(std::optional<std::thread>& worker, std::mutex& mutex, bool& stopping,
                      std::condition_variable& wake) {
  if (!worker) return;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  worker->join();
  worker.reset();
}

}  // namespace kinrow
