#include "family/name_collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace kinrow::family {
namespace {

std::vector<std::string> sorted(const NameCollator& collator, std::vector<std::string> names) {
  std::sort(names.begin(), names.end(),
            [&](const std::string& a, const std::string& b) { return collator.sortKey(a) < collator.sortKey(b); });
  return names;
}

TEST(NameCollation, SortsByTheLocalesCollation) {
  const std::vector<std::string> names{"Zeta", "Ärger", "Łukasz", "Тихонов", "abel", "Lukas", "Зыков", "Ashford"};
  const std::vector<std::string> root{"abel", "Ärger", "Ashford", "Lukas", "Łukasz", "Zeta", "Зыков", "Тихонов"};
  EXPECT_EQ(sorted(NameCollator(""), names), root);
  EXPECT_EQ(sorted(NameCollator("C.UTF-8"), names), root);
  // Swedish puts Ä after Z; Polish Ł after L.
  EXPECT_EQ(sorted(NameCollator("sv_SE.UTF-8"), names),
            (std::vector<std::string>{"abel", "Ashford", "Lukas", "Łukasz", "Zeta", "Ärger", "Зыков", "Тихонов"}));
  EXPECT_EQ(NameCollator("sv_SE.UTF-8@euro").locale(), "sv_SE");
  EXPECT_EQ(NameCollator("de-DE").locale(), "de_DE");
  EXPECT_EQ(NameCollator("xx_YY").sortKey("a") < NameCollator("xx_YY").sortKey("b"), true) << "unknown: the root";
}

TEST(NameCollation, ComparesAsTheKeysDoAndCanonicalFormsAlike) {
  const NameCollator collator("en_US");
  EXPECT_LT(collator.compare("Dube", "Dubé"), 0);
  EXPECT_GT(collator.compare("Dubé", "Dube"), 0);
  EXPECT_EQ(collator.compare("Dub\xc3\xa9", "Dube\xcc\x81"), 0);
  EXPECT_EQ(collator.sortKey("Dub\xc3\xa9"), collator.sortKey("Dube\xcc\x81"));
  EXPECT_LT(collator.sortKey(""), collator.sortKey("a"));
}

TEST(NameCollation, AnIndexKeyTakesTheSurnameWholeBeforeTheGivenNames) {
  const NameCollator collator("");
  EXPECT_LT(collator.nameSortKey("Ash", "Zoe"), collator.nameSortKey("Ashford", "Abe"));
  EXPECT_LT(collator.nameSortKey("Ashford", "Abe"), collator.nameSortKey("Ashford", "Abel"));
  EXPECT_LT(collator.nameSortKey("Ashford", "Abe", "Jr"), collator.nameSortKey("Ashford", "Abe", "Sr"));
  // People of one spelling stay together.
  EXPECT_LT(collator.nameSortKey("Dube", "Zoe"), collator.nameSortKey("Dubé", "Anne"));
}

// The environment's locale for collating: LC_ALL over LC_COLLATE over LANG.
TEST(NameCollation, TheEnvironmentNamesTheLocale) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"LC_ALL", {}}, {"LC_COLLATE", {}}, {"LANG", {}}};
  for (Saved& s : saved)
    if (const char* v = std::getenv(s.name)) s.value = v;
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_COLLATE");
  ::unsetenv("LANG");
  EXPECT_EQ(collationLocaleOfEnvironment(), "");
  ::setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(collationLocaleOfEnvironment(), "de_DE.UTF-8");
  ::setenv("LC_COLLATE", "sv_SE.UTF-8", 1);
  EXPECT_EQ(collationLocaleOfEnvironment(), "sv_SE.UTF-8");
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(collationLocaleOfEnvironment(), "C");
  for (const Saved& s : saved) {
    if (s.value) ::setenv(s.name, s.value->c_str(), 1);
    else ::unsetenv(s.name);
  }
}

}  // namespace
}  // namespace kinrow::family
