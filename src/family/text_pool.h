// The texts a reader has made, each once: every event of one place, every
// date written alike, every tag shares one block. A flat table of open
// addressing over the texts' own characters, so a look-up allocates
// nothing.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "family/shared_text.h"

namespace kinrow::family {

class TextPool {
 public:
  TextPool() { slots_.resize(1024); }

  // The pool's text of `text`, made when new; the empty text for none. The
  // reference holds until the next call.
  const Text& text(std::string_view text) {
    if (text.empty()) return empty_;
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = std::hash<std::string_view>{}(text) & mask;
    for (;; at = (at + 1) & mask) {
      const Text& slot = slots_[at];
      if (slot.empty()) break;
      if (slot.view() == text) return slot;
    }
    slots_[at] = Text(text);
    // Three quarters full at most: a slot is a pointer.
    if (++count_ * 4 > slots_.size() * 3) {
      grow();
      return find(text);
    }
    return slots_[at];
  }

 private:
  const Text& find(std::string_view text) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = std::hash<std::string_view>{}(text) & mask;
    while (slots_[at].view() != text) at = (at + 1) & mask;
    return slots_[at];
  }
  void grow() {
    std::vector<Text> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (Text& t : old) {
      if (t.empty()) continue;
      std::size_t at = std::hash<std::string_view>{}(t.view()) & mask;
      while (!slots_[at].empty()) at = (at + 1) & mask;
      slots_[at] = std::move(t);
    }
  }

  std::vector<Text> slots_;  // the texts; their blocks never move
  std::size_t count_ = 0;
  Text empty_;
};

}  // namespace kinrow::family
