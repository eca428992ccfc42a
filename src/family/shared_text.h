// A text of the family model that many records share: a place, an event's
// tag, a date as it was written. It is one pointer wide; copies share one
// immutable UTF-8 block and count it, so a reader gives every event of one
// place the same block. It reads like a const std::string: it converts to
// std::string_view and std::string, compares with either and with
// literals, and joins with them by +.
#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kinrow::family {

class Text {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  Text() = default;
  // Made from a std::string, a view or a literal wherever a std::string
  // would be; "c ? text : aString" wants text.str() or std::string(text).
  Text(std::string_view text) : block_(make(text)) {}  // NOLINT: a text is a text
  Text(const std::string& text) : Text(std::string_view(text)) {}
  Text(const char* text) : Text(std::string_view(text)) {}
  Text(const Text& other) noexcept : block_(other.block_) {
    if (block_) block_->references.fetch_add(1, std::memory_order_relaxed);
  }
  Text(Text&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  ~Text() { release(); }
  Text& operator=(const Text& other) noexcept {
    if (other.block_) other.block_->references.fetch_add(1, std::memory_order_relaxed);
    release();
    block_ = other.block_;
    return *this;
  }
  Text& operator=(Text&& other) noexcept {
    if (this != &other) {
      release();
      block_ = other.block_;
      other.block_ = nullptr;
    }
    return *this;
  }
  Text& operator=(std::string_view text) { return *this = Text(text); }
  Text& operator=(const std::string& text) { return *this = Text(text); }
  Text& operator=(const char* text) { return *this = Text(text); }

  void assign(std::string_view text) { *this = Text(text); }
  // A text is never changed where others share it: appending makes a new one.
  Text& operator+=(std::string_view more) { return *this = Text(join(view(), more)); }
  Text& operator+=(const std::string& more) { return *this += std::string_view(more); }
  Text& operator+=(const char* more) { return *this += std::string_view(more); }
  Text& operator+=(const Text& more) { return *this += more.view(); }
  Text& operator+=(char more) { return *this += std::string_view(&more, 1); }
  void clear() { release(); }

  std::string_view view() const { return block_ ? std::string_view(block_->text, block_->size) : std::string_view(); }
  operator std::string_view() const { return view(); }  // NOLINT
  operator std::string() const { return std::string(view()); }  // NOLINT
  std::string str() const { return std::string(view()); }

  bool empty() const { return block_ == nullptr; }
  std::size_t size() const { return block_ ? block_->size : 0; }
  std::size_t length() const { return size(); }
  const char* data() const { return block_ ? block_->text : ""; }
  const char* c_str() const { return data(); }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size(); }
  char operator[](std::size_t i) const { return data()[i]; }
  char front() const { return data()[0]; }
  char back() const { return data()[size() - 1]; }

  std::size_t find(std::string_view part, std::size_t from = 0) const { return view().find(part, from); }
  std::size_t find(char c, std::size_t from = 0) const { return view().find(c, from); }
  std::size_t rfind(std::string_view part, std::size_t from = npos) const { return view().rfind(part, from); }
  std::size_t rfind(char c, std::size_t from = npos) const { return view().rfind(c, from); }
  bool starts_with(std::string_view part) const { return view().starts_with(part); }
  bool ends_with(std::string_view part) const { return view().ends_with(part); }
  bool contains(std::string_view part) const { return view().find(part) != npos; }
  std::string substr(std::size_t from, std::size_t count = npos) const { return std::string(view().substr(from, count)); }
  int compare(std::string_view other) const { return view().compare(other); }

  // Whether two texts share their block (a reader's shared places do).
  bool sharesWith(const Text& other) const { return block_ != nullptr && block_ == other.block_; }

  friend bool operator==(const Text& a, const Text& b) { return a.block_ == b.block_ || a.view() == b.view(); }
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const Text& a, const char* b) { return a.view() == std::string_view(b); }
  friend bool operator==(const Text& a, const std::string& b) { return a.view() == std::string_view(b); }
  friend std::strong_ordering operator<=>(const Text& a, const Text& b) { return a.view() <=> b.view(); }
  friend std::strong_ordering operator<=>(const Text& a, std::string_view b) { return a.view() <=> b; }

  friend std::string operator+(const Text& a, const Text& b) { return join(a.view(), b.view()); }
  friend std::string operator+(const Text& a, std::string_view b) { return join(a.view(), b); }
  friend std::string operator+(std::string_view a, const Text& b) { return join(a, b.view()); }
  friend std::string operator+(const Text& a, const std::string& b) { return join(a.view(), b); }
  friend std::string operator+(const std::string& a, const Text& b) { return join(a, b.view()); }
  friend std::string operator+(std::string&& a, const Text& b) { return std::move(a.append(b.view())); }
  friend std::string operator+(const Text& a, const char* b) { return join(a.view(), b); }
  friend std::string operator+(const char* a, const Text& b) { return join(a, b.view()); }
  friend std::string operator+(const Text& a, char b) { return join(a.view(), std::string_view(&b, 1)); }
  friend std::string operator+(char a, const Text& b) { return join(std::string_view(&a, 1), b.view()); }
  friend std::string& operator+=(std::string& a, const Text& b) { return a.append(b.view()); }
  friend std::ostream& operator<<(std::ostream& out, const Text& text);

 private:
  struct Block {
    std::atomic<std::uint32_t> references;
    std::uint32_t size;
    char text[1];  // size characters and a zero byte
  };
  static Block* make(std::string_view text);
  static std::string join(std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a);
    out.append(b);
    return out;
  }
  void release() noexcept {
    if (block_ && block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(block_);
    block_ = nullptr;
  }
  static void destroy(Block* block) noexcept;

  Block* block_ = nullptr;  // null for the empty text
};

}  // namespace kinrow::family
