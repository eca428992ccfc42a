/*
 * Compares two ways of trimming the ends of a text, side by side on the same inputs.
 */
#include "text/trimmed.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kinrow {
namespace {

TEST(Trimmed, BlanksTabsAndLineEndsGoLineEndsStayForAnArgument) {
  struct Case {
    std::string_view text, trimmed, trimmedBlanks;
  };
  const Case cases[] = {
      {"", "", ""},
      {" \t ", "", ""},
      {"Ann Smith", "Ann Smith", "Ann Smith"},
      {" \tAnn  Smith\t ", "Ann  Smith", "Ann  Smith"},
      {"\r\n12\n", "12", "\r\n12\n"},
      {" 12\n ", "12", "12\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trimmed(c.text), c.trimmed) << c.text;
    // Line ends stop this one: " 12\n " loses its outer blanks but keeps the "\n".
    EXPECT_EQ(trimmedBlanks(c.text), c.trimmedBlanks) << c.text;
  }
}

}  // namespace
}  // namespace kinrow
