#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kinrow {
namespace {

Key extended(int scanCode) { return Key{'\0', static_cast<char>(scanCode)}; }

std::vector<Key> decode(std::string_view bytes, bool settle = true) {
  KeyDecoder decoder;
  decoder.feed(bytes);
  if (settle) decoder.settle();
  std::vector<Key> keys;
  while (decoder.hasKey()) keys.push_back(decoder.takeKey());
  return keys;
}

TEST(KeyDecoder, CursorAndFunctionKeysInTheCommonTerminalForms) {
  const struct {
    const char* bytes;
    int scanCode;
  } cases[] = {
      {"\x1b[A", 72},   {"\x1b[B", 80},   {"\x1b[C", 77},   {"\x1b[D", 75},    {"\x1bOA", 72},
      {"\x1bOD", 75},   {"\x1b[H", 71},   {"\x1b[F", 79},   {"\x1bOH", 71},    {"\x1bOF", 79},
      {"\x1b[1~", 71},  {"\x1b[7~", 71},  {"\x1b[4~", 79},  {"\x1b[8~", 79},   {"\x1b[2~", 82},
      {"\x1b[3~", 83},  {"\x1b[5~", 73},  {"\x1b[6~", 81},  {"\x1bOP", 59},    {"\x1bOQ", 60},
      {"\x1bOR", 61},   {"\x1bOS", 62},   {"\x1b[11~", 59}, {"\x1b[15~", 63},  {"\x1b[17~", 64},
      {"\x1b[21~", 68}, {"\x1b[23~", 133}, {"\x1b[24~", 134}, {"\x1b[[A", 59}, {"\x1b[[E", 63},
      {"\x1b[1;5A", 72}, {"\x1b[1;2P", 59}, {"\x1b[3;5~", 83},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.bytes, false), std::vector<Key>{extended(c.scanCode)}) << c.bytes + 1;
  }
}

TEST(KeyDecoder, EnterBackspaceAndPlainKeys) {
  EXPECT_EQ(decode("q\r"), (std::vector<Key>{"q", "\r"}));
  EXPECT_EQ(decode("a\nb"), (std::vector<Key>{"a", "\r", "b"}));
  // A script with CR LF line ends gives one Enter per line.
  EXPECT_EQ(decode("x\r\ny\r\n\r\n"), (std::vector<Key>{"x", "\r", "y", "\r", "\r"}));
  EXPECT_EQ(decode("\x7f\x08"), (std::vector<Key>{"\b", "\b"}));
  EXPECT_EQ(decode("\t\x03"), (std::vector<Key>{"\t", "\x03"}));
  EXPECT_EQ(decode(std::string("\0z", 2)), (std::vector<Key>{"z"}));
  EXPECT_EQ(decode("\x1bOM\x1bOp\x1bOy"), (std::vector<Key>{"\r", "0", "9"}));
}

TEST(KeyDecoder, ALoneEscapeIsTheEscapeKeyOnceInputPauses) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_FALSE(decoder.hasKey());
  EXPECT_TRUE(decoder.incomplete());
  decoder.settle();
  ASSERT_TRUE(decoder.hasKey());
  EXPECT_EQ(decoder.takeKey(), "\x1b");
  EXPECT_FALSE(decoder.incomplete());

  EXPECT_EQ(decode("\x1b\x1b[A"), (std::vector<Key>{"\x1b", extended(72)}));
  EXPECT_EQ(decode("\x1bq"), (std::vector<Key>{"\x1b", "q"}));  // Alt+q
  EXPECT_EQ(decode("\x1b["), (std::vector<Key>{"\x1b", "["}));  // cut short by the pause
}

TEST(KeyDecoder, UnknownOrBrokenSequencesProduceNoStrayKeys) {
  EXPECT_EQ(decode("\x1b[99~a"), (std::vector<Key>{"a"}));
  EXPECT_EQ(decode("\x1b[Zb"), (std::vector<Key>{"b"}));
  EXPECT_EQ(decode("\x1b[12\rc"), (std::vector<Key>{"\r", "c"}));
  EXPECT_EQ(decode("\x1b[" + std::string(40, '1') + "~d"), (std::vector<Key>{"d"}));
  // A number too large for any key (2^32 + 3, 2^32 + 11) is no key, not
  // the Del or F1 its low bits would name.
  EXPECT_EQ(decode("\x1b[4294967299~e"), (std::vector<Key>{"e"}));
  EXPECT_EQ(decode("\x1b[4294967307;5~f"), (std::vector<Key>{"f"}));
}

TEST(KeyDecoder, Utf8LettersBecomeTheirCodePage437Codes) {
  EXPECT_EQ(decode("é ü ñ"), (std::vector<Key>{"\x82", " ", "\x81", " ", "\xa4"}));
  EXPECT_EQ(decode("Ç░"), (std::vector<Key>{"\x80", "\xb0"}));
  // Characters the code page lacks, a smiley glyph (a control code's), a
  // stray continuation byte, a cut-short character and a Latin-1 byte.
  EXPECT_EQ(decode("€a☺b\x80" "c\xc3" "d\xe9"), (std::vector<Key>{"a", "b", "c", "d"}));
}

// Under a locale of one byte a character, a typed letter is that byte:
// ISO 8859-1 sends é as 233, Windows-1252 the euro sign as 128.
TEST(KeyDecoder, ASingleByteCharsetsLettersBecomeTheirCodePage437Codes) {
  std::array<char32_t, 128> latin1{};
  for (std::size_t i = 0; i < latin1.size(); ++i) latin1[i] = static_cast<char32_t>(0x80 + i);
  KeyDecoder decoder;
  decoder.useSingleByteCharset(latin1);
  // é ü ñ Ç, a C1 control code (no key), the no-break blank, ¤ which the
  // code page lacks, then an Up key and plain text as before.
  decoder.feed("\xe9\xfc\xf1\xc7\x85\xa0\xa4" "\x1b[Aq\r");
  decoder.settle();
  std::vector<Key> keys;
  while (decoder.hasKey()) keys.push_back(decoder.takeKey());
  EXPECT_EQ(keys, (std::vector<Key>{"\x82", "\x81", "\xa4", "\x80", "\xff", extended(72), "q", "\r"}));
  // UTF-8 is no longer read: its two bytes are two Latin-1 letters (Ã and
  // ©, which the code page lacks).
  decoder.feed("\xc3\xa9");
  decoder.settle();
  EXPECT_FALSE(decoder.hasKey());
}

}  // namespace
}  // namespace kinrow
