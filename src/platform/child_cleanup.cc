/*
 * Keeps the process groups of running children in eight atomic slots, claimed and freed by
 * compare-and-swap, so that a signal handler can walk them without a lock.
 */
#include "platform/child_cleanup.h"

#include <signal.h>

#include <atomic>

namespace kinrow {

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use lock-free atomics");

constexpr int SlotCount = 8;
// 0 is a free slot; a process group id otherwise.
std::atomic<int> groups[SlotCount];

}  // namespace

bool holdChildForCleanup(int processGroup) {
  if (processGroup <= 0) return false;
  for (std::atomic<int>& slot : groups) {
    int expected = 0;
    if (slot.compare_exchange_strong(expected, processGroup)) return true;
  }
  return false;
}

void releaseChildFromCleanup(int processGroup) {
  for (std::atomic<int>& slot : groups) {
    int expected = processGroup;
    slot.compare_exchange_strong(expected, 0);
  }
}

void stopHeldChildren() {
  for (std::atomic<int>& slot : groups) {
    const int group = slot.load();
    // A negative id makes kill() signal the whole group; the test leaves out 0, which marks a free
    // slot.
    if (group > 0) (void)::kill(-group, SIGTERM);
  }
}

}  // namespace kinrow
