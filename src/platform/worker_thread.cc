#include "platform/worker_thread.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>

namespace kinrow {

std::optional<std::thread> startWorkerThread(std::function<void()> work) {
  // A new thread inherits the signal mask of the thread that starts it. Only
  // the signals sent from outside are blocked: a fault of the worker's own
  // (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) is delivered to it, so the
  // handler that puts the terminal back runs before the process ends.
  sigset_t asynchronous;
  sigset_t before;
  sigemptyset(&asynchronous);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGPIPE, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2}) {
    sigaddset(&asynchronous, signal);
  }
  if (pthread_sigmask(SIG_BLOCK, &asynchronous, &before) != 0) return std::nullopt;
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
