// The signal mask a worker thread runs with: the signals sent from outside
// blocked, the faults of its own left to their handlers, the starting
// thread's mask as it was.
#include "platform/worker_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <optional>
#include <thread>

namespace kinrow {
namespace {

sigset_t currentMask() {
  sigset_t mask;
  sigemptyset(&mask);
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return mask;
}

TEST(WorkerThread, BlocksTheAsynchronousSignalsOnlyAndLeavesTheStarterAsItWas) {
  const sigset_t starterBefore = currentMask();
  sigset_t workerMask;
  sigemptyset(&workerMask);
  std::optional<std::thread> worker = startWorkerThread([&workerMask] { workerMask = currentMask(); });
  ASSERT_TRUE(worker.has_value());
  worker->join();

  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGPIPE, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2}) {
    EXPECT_EQ(sigismember(&workerMask, signal), 1) << "signal " << signal << " reaches the worker";
  }
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
    EXPECT_EQ(sigismember(&workerMask, signal), 0) << "the worker's own fault " << signal << " is blocked";
  }
  const sigset_t starterAfter = currentMask();
  for (int signal = 1; signal < 32; ++signal) {
    EXPECT_EQ(sigismember(&starterAfter, signal), sigismember(&starterBefore, signal)) << "signal " << signal;
  }
}

// A crash on a worker thread is handled as a crash on the main thread is:
// the handler installed for SIGSEGV runs (here it ends the process with a
// status of its own, as the terminal's restorer ends it by the signal).
TEST(WorkerThreadDeathTest, AFaultOnTheWorkerRunsTheProcessHandler) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        struct sigaction action {};
        action.sa_handler = [](int) { _exit(42); };
        sigemptyset(&action.sa_mask);
        sigaction(SIGSEGV, &action, nullptr);
        std::optional<std::thread> worker = startWorkerThread([] { raise(SIGSEGV); });
        if (worker) worker->join();
        _exit(0);
      },
      ::testing::ExitedWithCode(42), "");
}

}  // namespace
}  // namespace kinrow
