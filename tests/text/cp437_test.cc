/*
 * Checks the code page 437 table in both directions. Going out, codes 0 to 255 must each give a
 * non-empty UTF-8 glyph without control bytes; coming back, a Unicode character gives its code or
 * nullopt. The last test joins the two by decoding glyphs by hand and looking the result up again.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kinrow {
namespace {

TEST(Cp437, GlyphsOfCodesOnEachSideOfThePrintableRange) {
  const struct {
    int code;
    const char* glyph;
  } cases[] = {
      {0, " "},   {1, "☺"},   {7, "•"},    {8, "◘"},  {10, "◙"},  {13, "♪"},  {27, "←"},  {31, "▼"},
      {32, " "},  {65, "A"},  {92, "\\"},  {126, "~"}, {127, "⌂"}, {128, "Ç"}, {129, "ü"}, {130, "é"},
      {164, "ñ"}, {176, "░"}, {205, "═"},  {225, "ß"}, {254, "■"}, {255, "\u00a0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437Glyph(static_cast<std::uint8_t>(c.code)), c.glyph) << "code " << c.code;
  }
}

TEST(Cp437, NoGlyphHoldsAControlByteAndCodesAbove31AreDistinct) {
  std::set<std::string_view> seen;
  for (int code = 0; code < 256; ++code) {
    const std::string_view glyph = cp437Glyph(static_cast<std::uint8_t>(code));
    ASSERT_FALSE(glyph.empty()) << code;
    for (char c : glyph) {
      const auto byte = static_cast<unsigned char>(c);
      // The cast above matters where char is signed: UTF-8 bytes from 0x80 up would be negative
      // and fail this check.
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << "code " << code;
    }
    // Code 0 shows a blank, as 32 does, so it stays out of the set; 255 is a no-break space and
    // still counts as distinct.
    if (code > 0) {
      EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " repeats a glyph";
    }
  }
}

TEST(Cp437, TypedCharactersMapBackToCodesAbove127Only) {
  EXPECT_EQ(cp437FromUnicode(U'a'), std::uint8_t{'a'});
  EXPECT_EQ(cp437FromUnicode(U'é'), std::uint8_t{130});
  EXPECT_EQ(cp437FromUnicode(U'ü'), std::uint8_t{129});
  EXPECT_EQ(cp437FromUnicode(U'ñ'), std::uint8_t{164});
  EXPECT_EQ(cp437FromUnicode(U'■'), std::uint8_t{254});
  // Every code from 128 up comes back from its own glyph.
  for (int code = 128; code < 256; ++code) {
    const std::string_view g = cp437Glyph(static_cast<std::uint8_t>(code));
    // The lead byte keeps five bits in a two-byte glyph and four in a three-byte one; é is C3 A9,
    // so 3, then 3 * 64 + 0x29 = 0xE9.
    char32_t value = static_cast<unsigned char>(g[0]) & (g.size() == 2 ? 0x1f : 0x0f);
    for (std::size_t i = 1; i < g.size(); ++i) value = (value << 6) | (static_cast<unsigned char>(g[i]) & 0x3f);
    EXPECT_EQ(cp437FromUnicode(value), static_cast<std::uint8_t>(code)) << code;
  }
  // Characters code page 437 lacks, and the glyphs that stand for controls.
  for (char32_t missing : {U'€', U'ő', U'☺', U'⌂', U'\x1b', U'\x7f', U'\0'}) {
    EXPECT_EQ(cp437FromUnicode(missing), std::nullopt) << static_cast<unsigned>(missing);
  }
}

}  // namespace
}  // namespace kinrow
