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
  TextPool() { slots_.resize(256); }

  // The pool's text of `text`, made when new; the empty text for none. The
  // reference holds until the next call.
  const Text& text(std::string_view text) {
    if (text.empty()) return empty_;
    const std::size_t hash = std::hash<std::string_view>{}(text);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.text.empty()) break;
      // The hash is compared first, so a text is read only where it is likely the one.
      if (slot.hash == hash && slot.text.view() == text) return slot.text;
    }
    slots_[at] = Slot{hash, Text(text)};
    if (++count_ * 4 > slots_.size() * 3) {
      grow();
      return find(text, hash);
    }
    return slots_[at].text;
  }

 private:
  struct Slot {
    std::size_t hash = 0;
    Text text;  // empty: a free slot; the blocks never move
  };
  const Text& find(std::string_view text, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].hash != hash || slots_[at].text.view() != text) at = (at + 1) & mask;
    return slots_[at].text;
  }
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (Slot& slot : old) {
      if (slot.text.empty()) continue;
      std::size_t at = slot.hash & mask;
      while (!slots_[at].text.empty()) at = (at + 1) & mask;
      slots_[at] = std::move(slot);
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  Text empty_;
};

}  // namespace kinrow::family
