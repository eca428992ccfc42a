#include "platform/signal_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace kinrow {

namespace {

enum class Kind { File, ProcessGroup };

// A slot is free, being filled or emptied by the program (the cleanup
// passes it by), or armed (the cleanup acts on it).
enum SlotState : int { Free = 0, Busy = 1, Armed = 2 };

struct Slot {
  std::atomic<int> state{Free};
  Kind kind = Kind::File;
  int group = 0;
  char path[PATH_MAX];
};

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use lock-free atomics");

constexpr int SlotCount = 16;
Slot slots[SlotCount];

}  // namespace

bool holdFileForCleanup(std::string_view path) {
  if (path.empty() || path.size() >= PATH_MAX) return false;
  for (Slot& slot : slots) {
    int expected = Free;
    if (!slot.state.compare_exchange_strong(expected, Busy)) continue;
    slot.kind = Kind::File;
    std::memcpy(slot.path, path.data(), path.size());
    slot.path[path.size()] = '\0';
    slot.state.store(Armed);
    return true;
  }
  return false;
}

void releaseFileFromCleanup(std::string_view path) {
  for (Slot& slot : slots) {
    if (slot.state.load() != Armed || slot.kind != Kind::File) continue;
    if (std::string_view(slot.path) != path) continue;
    int expected = Armed;
    if (slot.state.compare_exchange_strong(expected, Busy)) slot.state.store(Free);
  }
}

bool holdProcessGroupForCleanup(int group) {
  if (group <= 0) return false;
  for (Slot& slot : slots) {
    int expected = Free;
    if (!slot.state.compare_exchange_strong(expected, Busy)) continue;
    slot.kind = Kind::ProcessGroup;
    slot.group = group;
    slot.state.store(Armed);
    return true;
  }
  return false;
}

void releaseProcessGroupFromCleanup(int group) {
  for (Slot& slot : slots) {
    if (slot.state.load() != Armed || slot.kind != Kind::ProcessGroup || slot.group != group) continue;
    int expected = Armed;
    if (slot.state.compare_exchange_strong(expected, Busy)) slot.state.store(Free);
  }
}

void runSignalCleanup() {
  for (Slot& slot : slots) {
    if (slot.state.load() != Armed) continue;
    switch (slot.kind) {
      case Kind::File:
        (void)::unlink(slot.path);
        break;
      case Kind::ProcessGroup:
        (void)::kill(-slot.group, SIGTERM);
        break;
    }
  }
  // A directory held (an import's staging directory) goes once the files
  // held in it have gone; unlink refuses it, rmdir takes it.
  for (Slot& slot : slots) {
    if (slot.state.load() == Armed && slot.kind == Kind::File) (void)::rmdir(slot.path);
  }
}

namespace {

void endProgram(int signal) {
  runSignalCleanup();
  ::_exit(128 + signal);
}

}  // namespace

void installEndingSignalCleanup() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = endProgram;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace kinrow
