// A NAME value taken apart as both readers of a GEDCOM file take it, and
// what a report quotes of a text from the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/report.h"

namespace kinrow::gedcom {
namespace {

TEST(SplitNameValue, GivenSurnameAndSuffixAsTheyStand) {
  struct Case {
    std::string value, given, surname, suffix;
    std::vector<std::string> reports;
  };
  const std::vector<Case> cases{
      {"John /Smith/ Jr", "John ", "Smith", " Jr", {}},
      {"Madonna", "Madonna", "", "", {}},
      {"/Smith/", "", "Smith", "", {}},
      {"Ann //", "Ann ", "", "", {}},
      {"Ann /Brown ", "Ann ", "Brown ", "",
       {"line 7: name \"Ann /Brown \" has no closing \"/\": the surname is read as \"Brown\""}},
  };
  for (const Case& c : cases) {
    Reports reports;
    const NameValue parts = splitNameValue(c.value, 7, reports);
    EXPECT_EQ(parts.given, c.given) << c.value;
    EXPECT_EQ(parts.surname, c.surname) << c.value;
    EXPECT_EQ(parts.suffix, c.suffix) << c.value;
    std::vector<std::string> told;
    for (const Report& r : reports.all()) told.push_back(Reports::format(r));
    EXPECT_EQ(told, c.reports) << c.value;
  }
}

TEST(QuotedText, ALongTextIsCutAtACharacterAndItsLengthTold) {
  EXPECT_EQ(quotedText("Smith"), "\"Smith\"");
  EXPECT_EQ(quotedText(std::string(80, 'a')), "\"" + std::string(80, 'a') + "\"");
  // 59 bytes, then a two-byte letter across byte 60: the cut falls before it.
  const std::string text = std::string(59, 'a') + "\xC3\xA9" + std::string(40, 'b');
  EXPECT_EQ(quotedText(text), "\"" + std::string(59, 'a') + "...\" (101 bytes)");
}

}  // namespace
}  // namespace kinrow::gedcom
