#include "family/shared_text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "family/text_pool.h"

namespace kinrow::family {
namespace {

TEST(SharedText, ReadsAndJoinsLikeAString) {
  const Text place = std::string("Oslo, Norway");
  const std::string_view view = place;
  EXPECT_EQ(view, "Oslo, Norway");
  EXPECT_EQ(place, "Oslo, Norway");
  EXPECT_EQ(place, std::string("Oslo, Norway"));
  EXPECT_NE(place, "Oslo");
  EXPECT_EQ(place.size(), 12u);
  EXPECT_EQ(place.find(','), 4u);
  EXPECT_EQ(place.substr(6), "Norway");
  EXPECT_EQ("in " + place + ".", "in Oslo, Norway.");
  std::string sentence = "born ";
  sentence += place;
  EXPECT_EQ(sentence, "born Oslo, Norway");
  std::ostringstream out;
  out << place;
  EXPECT_EQ(out.str(), "Oslo, Norway");
  const Text none;
  EXPECT_TRUE(none.empty());
  EXPECT_STREQ(none.c_str(), "");
  EXPECT_EQ(none, "");
}

TEST(SharedText, CopiesShareOneBlockAndAChangeMakesANewOne) {
  Text a("Bergen");
  Text b = a;
  EXPECT_TRUE(a.sharesWith(b));
  b += ", Norway";
  EXPECT_EQ(a, "Bergen");
  EXPECT_EQ(b, "Bergen, Norway");
  EXPECT_FALSE(a.sharesWith(b));
  Text c = std::move(b);
  EXPECT_TRUE(b.empty());  // NOLINT: a moved-from text is empty
  EXPECT_EQ(c, "Bergen, Norway");
  a = c;
  EXPECT_TRUE(a.sharesWith(c));
  c = "";
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(a, "Bergen, Norway");
}

TEST(TextPool, GivesOneTextForEqualTextsThroughGrowth) {
  TextPool pool;
  const Text first = pool.text("Oslo");
  std::vector<Text> many;
  for (int i = 0; i < 5000; ++i) many.push_back(pool.text("place " + std::to_string(i)));
  EXPECT_TRUE(pool.text("Oslo").sharesWith(first));
  EXPECT_TRUE(pool.text("place 1234").sharesWith(many[1234]));
  EXPECT_EQ(many[4999], "place 4999");
  EXPECT_TRUE(pool.text("").empty());
}

}  // namespace
}  // namespace kinrow::family
