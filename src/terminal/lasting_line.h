// A line handed to the terminal by reference: its text is made only if it
// is ever shown. A chart scrolling a million lines past an 80x25 screen
// shows the last few thousand of them; the rest need no bytes of their own.
//
// The line is `tail`, after a whole number when it has one, written as
// numberText writes it (a blank, then the digits). The bytes of `tail` stay
// where they are, unchanged, until whoever took the line is told that they
// go (LastingLineScreen::releaseLasting).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text/number_text.h"

namespace kinrow {

struct LastingLine {
  std::int64_t number = -1;  // below 0: none
  const char* tail = nullptr;
  std::uint32_t tailSize = 0;
};

// The bytes the number puts before the tail: nothing, or a blank and the
// digits. `to` has room for 21 bytes.
inline std::size_t lastingLineHead(const LastingLine& line, char* to) {
  return line.number < 0 ? 0 : wholeNumberText(line.number, to);
}

// The powers of ten a 64-bit number reaches, 10 to the power 0 to 19.
inline constexpr std::array<std::uint64_t, 20> PowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The digits of `n`, from its bits: log10 of 2 is about 1233 / 4096.
inline std::size_t decimalDigits(std::uint64_t n) {
  n |= 1;  // 0 has one digit, as 1 has
  const auto bits = static_cast<std::size_t>(std::bit_width(n));
  const std::size_t estimate = bits * 1233 >> 12;  // digits - 1, or one less
  return estimate + 1 - (n < PowersOfTen[estimate] ? 1 : 0);
}

// The size of line after line (its head and its tail), the digits of the
// last number remembered: a chart's numbers come in order, and most have as
// many digits as the one before.
class LastingLineSizes {
 public:
  std::size_t operator()(const LastingLine& line) {
    if (line.number < 0) return line.tailSize;
    const auto number = static_cast<std::uint64_t>(line.number);
    if (number < low_ || number >= high_) {
      const std::size_t digits = decimalDigits(number);
      low_ = digits == 1 ? 0 : PowersOfTen[digits - 1];
      high_ = digits < PowersOfTen.size() ? PowersOfTen[digits] : ~std::uint64_t{0};
      headSize_ = 1 + digits;
    }
    return headSize_ + line.tailSize;
  }

 private:
  std::uint64_t low_ = 1;
  std::uint64_t high_ = 0;  // nothing known yet
  std::size_t headSize_ = 0;
};

// The line's bytes from `from` on, at most `count` of them, copied to `to`;
// how many were copied.
inline std::size_t copyLastingLine(char* to, const LastingLine& line, std::size_t from, std::size_t count) {
  char head[21];
  const std::size_t headSize = lastingLineHead(line, head);
  std::size_t copied = 0;
  if (from < headSize) {
    copied = headSize - from < count ? headSize - from : count;
    std::memcpy(to, head + from, copied);
    from = headSize;
  }
  const std::size_t at = from - headSize;
  if (at < line.tailSize && copied < count) {
    const std::size_t piece = line.tailSize - at < count - copied ? line.tailSize - at : count - copied;
    std::memcpy(to + copied, line.tail + at, piece);
    copied += piece;
  }
  return copied;
}

inline void appendLastingLine(std::string& out, const LastingLine& line) {
  char head[21];
  out.append(head, lastingLineHead(line, head));
  out.append(line.tail, line.tailSize);
}

// Where lasting lines are put, a batch at a time, for a taker that takes
// them all at once: a chart's lines cost one store each here, and the
// taker goes through a whole batch in one call.
class LastingLines {
 public:
  static constexpr std::size_t Capacity = 512;

  void add(std::int64_t number, std::string_view tail) {
    if (count_ == Capacity) [[unlikely]]
      takeAll();
    lines_[count_++] = LastingLine{number, tail.data(), static_cast<std::uint32_t>(tail.size())};
  }
  // Room for `count` lines (at most Capacity) at once, to be filled in
  // order and counted with added().
  LastingLine* room(std::size_t count) {
    if (Capacity - count_ < count) [[unlikely]]
      takeAll();
    return lines_.data() + count_;
  }
  void added(std::size_t count) { count_ += count; }
  bool empty() const { return count_ == 0; }
  // The lines put here so far go to the taker, in their order.
  void takeAll() {
    if (count_ == 0) return;
    const std::size_t count = count_;
    count_ = 0;
    take(lines_.data(), count);
  }

 protected:
  LastingLines() = default;
  ~LastingLines() = default;
  LastingLines(const LastingLines&) = delete;
  LastingLines& operator=(const LastingLines&) = delete;
  virtual void take(const LastingLine* lines, std::size_t count) = 0;

 private:
  std::array<LastingLine, Capacity> lines_{};
  std::size_t count_ = 0;
};

// A screen that takes lines by reference besides its Console operations:
// the terminal that keeps its history. A chart's screen finds it behind
// its console, and nothing else of the program sees it.
class LastingLineScreen {
 public:
  // Where lines are handed over, each as the console's writeLine of its
  // bytes would write it; nullptr when this screen takes whole lines only
  // after all. What was put there is taken before anything else the
  // screen is asked, so the lines keep their place among the rest.
  virtual LastingLines* lastingLines() = 0;
  // The tails of the lines handed over are about to go: the screen copies
  // now whatever of them it may still show.
  virtual void releaseLasting() = 0;

 protected:
  LastingLineScreen() = default;
  ~LastingLineScreen() = default;
  LastingLineScreen(const LastingLineScreen&) = delete;
  LastingLineScreen& operator=(const LastingLineScreen&) = delete;
};

}  // namespace kinrow
