#include "text/text_columns.h"

#include <gtest/gtest.h>

#include <string>

namespace kinrow {
namespace {

TEST(TextColumns, WideLettersTwoMarksNone) {
  struct Case {
    std::string text;
    int columns;
  };
  const Case cases[] = {
      {"", 0},
      {"Anne", 4},
      {"e\xCC\x81", 1},             // e and a combining acute
      {"e\xE1\xB7\x80", 1},         // e and a combining mark of the supplement (U+1DC0)
      {"a\xE2\x80\x8E" "b", 2},     // a left-to-right mark between
      {"\xE2\x9D\xA4\xEF\xB8\x8F", 1},  // a heart and its variation selector
      {"王小明", 6},
      {"김민준", 6},
      {"\xE3\x80\xBF", 1},          // the ideographic half fill space is narrow
      {"\xF0\x9F\x98\x80", 2},      // a grinning face
      {"ｱ", 1},                     // a halfwidth katakana
      {"Ａ", 2},                    // a fullwidth A
      {"\xFF" "a", 2},              // a byte that begins no character is one column
  };
  for (const Case& c : cases) EXPECT_EQ(textColumns(c.text), c.columns) << c.text;
}

}  // namespace
}  // namespace kinrow
