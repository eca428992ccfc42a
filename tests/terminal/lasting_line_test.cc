#include "terminal/lasting_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kinrow {
namespace {

LastingLine lineOf(std::int64_t number, const std::string& tail) {
  return LastingLine{number, tail.data(), static_cast<std::uint32_t>(tail.size())};
}

TEST(LastingLine, DigitsAtEveryPowerOfTen) {
  EXPECT_EQ(decimalDigits(0), 1u);
  for (std::uint64_t power = 1, digits = 1; digits <= 19; power *= 10, ++digits) {
    EXPECT_EQ(decimalDigits(power), digits) << power;
    if (power > 1) {
      EXPECT_EQ(decimalDigits(power - 1), digits - 1) << power - 1;
    }
    EXPECT_EQ(decimalDigits(power + 1), power == 1 ? 1u : digits) << power + 1;
  }
  EXPECT_EQ(decimalDigits(~std::uint64_t{0}), 20u);
}

// The line is the tail after a blank and the number's digits, or the tail
// alone; any piece of it is those bytes, wherever it starts and ends.
TEST(LastingLine, TheLineAndItsPiecesAreTheNumberThenTheTail) {
  const std::string tail = "  SMITH, John (12) b: 1850";
  const struct {
    std::int64_t number;
    std::string whole;
  } cases[] = {{-1, tail}, {0, " 0" + tail}, {7, " 7" + tail}, {4096, " 4096" + tail},
               {9007199254740991, " 9007199254740991" + tail}};
  for (const auto& c : cases) {
    const LastingLine line = lineOf(c.number, tail);
    std::string made;
    appendLastingLine(made, line);
    EXPECT_EQ(made, c.whole);
    EXPECT_EQ(LastingLineSizes()(line), c.whole.size());
    for (std::size_t from = 0; from <= c.whole.size() + 2; ++from) {
      for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{80}}) {
        char piece[80];
        const std::size_t copied = copyLastingLine(piece, line, from, count);
        EXPECT_EQ(std::string(piece, copied), from < c.whole.size() ? c.whole.substr(from, count) : "")
            << c.number << " from " << from << " count " << count;
      }
    }
  }
  EXPECT_EQ(LastingLineSizes()(lineOf(-1, "")), 0u);
}

// The sizes remembered from line to line are those of the lines made,
// numbers rising, falling or none.
TEST(LastingLine, RememberedSizesAreTheSizes) {
  std::mt19937_64 random(5);
  LastingLineSizes sizes;
  const std::string tail(150, 'x');
  std::int64_t rising = 1;
  for (int i = 0; i < 200000; ++i) {
    std::int64_t number;
    switch (i % 4) {
      case 0: number = rising++; break;
      case 1: number = -1; break;
      case 2: number = static_cast<std::int64_t>(random() >> (random() % 63 + 1)); break;
      default: number = static_cast<std::int64_t>(random() % 1000); break;
    }
    const std::string piece = tail.substr(0, random() % 150);
    const LastingLine line = lineOf(number, piece);
    std::string made;
    appendLastingLine(made, line);
    ASSERT_EQ(sizes(line), made.size()) << number;
  }
}

// A taker gets the lines put in, in their order, a batch at a time.
TEST(LastingLine, LinesGoToTheTakerInBatchesInTheirOrder) {
  struct Taker final : LastingLines {
    std::vector<std::int64_t> numbers;
    std::vector<std::size_t> batches;
    void take(const LastingLine* lines, std::size_t count) override {
      batches.push_back(count);
      for (std::size_t i = 0; i < count; ++i) numbers.push_back(lines[i].number);
    }
  } taker;
  const std::size_t total = LastingLines::Capacity * 2 + 3;
  for (std::size_t i = 0; i < total; ++i) taker.add(static_cast<std::int64_t>(i), "");
  EXPECT_EQ(taker.batches, (std::vector<std::size_t>{LastingLines::Capacity, LastingLines::Capacity}));
  EXPECT_FALSE(taker.empty());
  taker.takeAll();
  taker.takeAll();  // nothing more to take
  EXPECT_TRUE(taker.empty());
  ASSERT_EQ(taker.numbers.size(), total);
  for (std::size_t i = 0; i < total; ++i) EXPECT_EQ(taker.numbers[i], static_cast<std::int64_t>(i));
  EXPECT_EQ(taker.batches.back(), 3u);
}

}  // namespace
}  // namespace kinrow
