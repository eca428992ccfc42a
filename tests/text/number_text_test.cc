#include "text/number_text.h"

#include <gtest/gtest.h>

namespace kinrow {
namespace {

TEST(NumericValue, ReadsTheLeadingDecimalNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"12", 12},       {" 12", 12},     {"1 2", 12},       {"12abc", 12},    {"", 0},
      {"abc", 0},       {"-3", -3},      {"- 3", -3},       {"+4", 4},        {"2.5", 2.5},
      {".5", 0.5},      {"1.", 1},       {"1E3", 1000},     {"1e3", 1000},    {"2D2", 200},
      {"2d-1", 0.2},    {"1E", 1},       {"1E+", 1},        {"3\t4\r\n", 34}, {"-0", 0},
      {"0012", 12},     {"1,5", 1},      {"--3", 0},        {"E5", 0},        {"1 E 2", 100},
      {"1.2.3", 1.2},   {"65535", 65535}, {"9007199254740992", 9007199254740992.0},
  };
  for (const Case& c : cases) EXPECT_EQ(numericValue(c.text), c.value) << "text \"" << c.text << "\"";
}

TEST(NumericValue, OverflowReadsAsTheLargestNumber) {
  EXPECT_GT(numericValue("1E999"), 1e300);
  EXPECT_LT(numericValue("-1E999"), -1e300);
}

TEST(IsPositiveNumber, AsNumericValueIsAboveZero) {
  const std::pair<const char*, bool> cases[] = {
      {"5", true},  {" \t5", true}, {"+.5", true},    {"5 Smith", true}, {"1E3", true}, {"Smith", false},
      {"", false},  {"0", false},    {"-3", false},    {"x5", false},     {". ", false}, {"- 0.0", false},
  };
  for (const auto& [text, positive] : cases) EXPECT_EQ(isPositiveNumber(text), positive) << "text \"" << text << "\"";
}

TEST(NumberText, BlankOrMinusThenDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {7, " 7"}, {-7, "-7"}, {0, " 0"}, {-0.0, " 0"}, {162, " 162"}, {9007199254740991.0, " 9007199254740991"},
      {4503599627370496.0, " 4503599627370496"}, {2.5, " 2.5"}, {-12.25, "-12.25"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
  EXPECT_EQ(printNumberText(162), " 162 ");
  EXPECT_EQ(digitsText(345), "345");
}

}  // namespace
}  // namespace kinrow
