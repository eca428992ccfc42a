#include "gedcom/ancestor_loops.h"

#include <vector>

namespace kinrow::gedcom {

void forEachAncestorLoop(std::int64_t people, const std::function<std::int64_t(std::int64_t rin, int which)>& parent,
                         const std::function<void(std::int64_t rin)>& loop) {
  enum : std::uint8_t { Unseen, OnPath, Done };
  std::vector<std::uint8_t> state(static_cast<std::size_t>(people) + 1, Unseen);
  struct Frame {
    std::int64_t rin;
    int next;
  };
  // The walk keeps its own stack: a line of ancestors may be as long as
  // the data set.
  std::vector<Frame> stack;
  for (std::int64_t start = 1; start <= people; ++start) {
    if (state[static_cast<std::size_t>(start)] != Unseen) continue;
    stack.push_back({start, 0});
    state[static_cast<std::size_t>(start)] = OnPath;
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next == 2) {
        state[static_cast<std::size_t>(top.rin)] = Done;
        stack.pop_back();
        continue;
      }
      const std::int64_t p = parent(top.rin, top.next++);
      if (p <= 0 || p > people) continue;
      if (state[static_cast<std::size_t>(p)] == OnPath) {
        top.next = 2;
        loop(top.rin);
      } else if (state[static_cast<std::size_t>(p)] == Unseen) {
        state[static_cast<std::size_t>(p)] = OnPath;
        stack.push_back({p, 0});
      }
    }
  }
}

}  // namespace kinrow::gedcom
