#include "family/shared_text.h"

#include <cstring>
#include <new>
#include <ostream>

namespace kinrow::family {

Text::Block* Text::make(std::string_view text) {
  if (text.empty()) return nullptr;
  // One allocation of the header and the characters.
  void* memory = ::operator new(offsetof(Block, text) + text.size() + 1);
  Block* block = static_cast<Block*>(memory);
  new (&block->references) std::atomic<std::uint32_t>(1);
  block->size = static_cast<std::uint32_t>(text.size());
  std::memcpy(block->text, text.data(), text.size());
  block->text[text.size()] = '\0';
  return block;
}

void Text::destroy(Block* block) noexcept {
  block->references.~atomic();
  ::operator delete(block);
}

std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.view(); }

}  // namespace kinrow::family
