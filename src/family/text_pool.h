// The texts a reader has made, each once: every event of one place, every
// date written alike, every tag shares one block. A flat table of open
// addressing over the texts' own characters, so a look-up allocates
// nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "family/shared_text.h"

namespace kinrow::family {

class TextPool {
 public:
  TextPool() { slots_.assign(1024, Slot{}); }

  // The pool's text of `text`, made when new; the empty text for none.
  const Text& text(std::string_view text) {
    if (text.empty()) return empty_;
    const std::size_t hash = std::hash<std::string_view>{}(text);
    const auto small = static_cast<std::uint32_t>(hash);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.index == 0) break;
      if (slot.hash == small && texts_[slot.index - 1].view() == text) return texts_[slot.index - 1];
    }
    texts_.emplace_back(text);
    slots_[at] = Slot{small, static_cast<std::uint32_t>(texts_.size())};
    if (texts_.size() * 2 > slots_.size()) grow();
    return texts_.back();
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t index = 0;  // into texts_, from 1; 0 for an empty slot
  };
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t i = 0; i < texts_.size(); ++i) {
      const std::size_t hash = std::hash<std::string_view>{}(texts_[i].view());
      std::size_t at = hash & mask;
      while (slots_[at].index != 0) at = (at + 1) & mask;
      slots_[at] = Slot{static_cast<std::uint32_t>(hash), i + 1};
    }
  }

  std::vector<Slot> slots_;
  std::vector<Text> texts_;  // their blocks never move, so `texts_` may grow
  Text empty_;
};

}  // namespace kinrow::family
