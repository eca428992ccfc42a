/*
 * Checks conversion between encoded bytes and UTF-8 in both directions: single lines in several
 * encodings, whole UTF-16 texts, and code page 437. Expected results pair the converted text with
 * a record of what was lost: a count of invalid bytes, the lines holding broken units, or a count
 * of changes. Two parameterized tests run over case tables, and a final loop ties the two code
 * page 437 functions together by a round trip.
 */
#include "text/text_encoding.h"

#include <gtest/gtest.h>

#include "text/cp437_text.h"

namespace kinrow {
namespace {

// The length comes from the view, so a NUL byte would not end the input. The count is handed back
// only when the caller passes a pointer.
std::string decoded(std::string_view bytes, GedcomEncoding encoding, int* invalid = nullptr) {
  std::string out;
  const int bad = decodeLine({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, encoding, out);
  if (invalid) *invalid = bad;
  return out;
}

// The name becomes the test's suffix, so it must be unique within the table.
struct DecodeCase {
  const char* name;
  std::string bytes;
  GedcomEncoding encoding;
  const char* utf8;
  int invalid;
};

class DecodeLine : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeLine, GivesUtf8AndCountsInvalidBytes) {
  const DecodeCase& c = GetParam();
  // Starts at a value no case expects, so a count of 0 passes only if it was really written.
  int invalid = -1;
  EXPECT_EQ(decoded(c.bytes, c.encoding, &invalid), c.utf8);
  EXPECT_EQ(invalid, c.invalid);
}

// Literals are split where a hex escape meets a letter such as "a", which would otherwise be read
// as a further hex digit. Two marks that both stand above keep their order, so E8 E5 u and E5 E8 u
// give different letters; a cedilla and an acute give the same letter either way.
INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeLine,
    testing::Values(
        DecodeCase{"utf8", "Sof\xC3\xAD" "a", GedcomEncoding::Utf8, "Sofía", 0},
        DecodeCase{"utf8_bad", "a\xC3(\xFF", GedcomEncoding::Utf8, "a\xEF\xBF\xBD(\xEF\xBF\xBD", 2},
        DecodeCase{"utf8_overlong", "\xC0\xAF", GedcomEncoding::Utf8, "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
        DecodeCase{"ascii", "Smith", GedcomEncoding::Ascii, "Smith", 0},
        DecodeCase{"ascii_high", "M\xFCller", GedcomEncoding::Ascii, "M\xEF\xBF\xBDller", 1},
        DecodeCase{"ansi", "M\xFCller \x80", GedcomEncoding::Windows1252, "Müller €", 0},
        DecodeCase{"ansi_undefined", "\x81", GedcomEncoding::Windows1252, "\xEF\xBF\xBD", 1},
        DecodeCase{"ibmpc", "M\x81ller \x82", GedcomEncoding::Cp437, "Müller é", 0},
        // ANSEL: the marks before a letter joined to it as Unicode composes
        // them (NFC), in canonical order whatever order they stood in; a
        // mark nothing composes with comes out after its character.
        DecodeCase{"ansel_acute", "\xE2" "e", GedcomEncoding::Ansel, "\xC3\xA9", 0},
        DecodeCase{"ansel_muller", "M\xE8uller", GedcomEncoding::Ansel, "M\xC3\xBCller", 0},
        DecodeCase{"ansel_ring_capital", "\xEA" "A", GedcomEncoding::Ansel, "\xC3\x85", 0},
        DecodeCase{"ansel_spacing", "\xA1\xB1\xCF", GedcomEncoding::Ansel, "Łłß", 0},
        DecodeCase{"ansel_two_marks", "\xE8\xE5u", GedcomEncoding::Ansel, "\xC7\x96", 0},          // ǖ
        DecodeCase{"ansel_two_marks_turned", "\xE5\xE8u", GedcomEncoding::Ansel, "\xE1\xB9\xBB", 0},  // ṻ
        DecodeCase{"ansel_below_then_above", "\xF0\xE2" "c", GedcomEncoding::Ansel, "\xE1\xB8\x89", 0},  // ḉ
        DecodeCase{"ansel_above_then_below", "\xE2\xF0" "c", GedcomEncoding::Ansel, "\xE1\xB8\x89", 0},
        DecodeCase{"ansel_dot_below_circumflex", "\xE3\xF2" "e", GedcomEncoding::Ansel, "\xE1\xBB\x87", 0},  // ệ
        DecodeCase{"ansel_on_a_spacing_letter", "\xE2\xBC", GedcomEncoding::Ansel, "\xE1\xBB\x9B", 0},  // ớ
        DecodeCase{"ansel_on_a_digit", "\xE2" "1", GedcomEncoding::Ansel, "1\xCC\x81", 0},
        DecodeCase{"ansel_ligature_halves", "\xEBt\xECs", GedcomEncoding::Ansel, "t\xEF\xB8\xA0s\xEF\xB8\xA1", 0},
        DecodeCase{"ansel_mark_left_over", "\xE2\xE2" "e", GedcomEncoding::Ansel, "\xC3\xA9\xCC\x81", 0},
        DecodeCase{"ansel_undefined", "a\x90" "b", GedcomEncoding::Ansel, "a\xEF\xBF\xBD" "b", 1}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// UNICODE names no byte order and is taken as little-endian; an unknown name gives no value.
TEST(EncodingNames, CharValuesInAnyCase) {
  EXPECT_EQ(encodingFromCharName("UTF-8"), GedcomEncoding::Utf8);
  EXPECT_EQ(encodingFromCharName("ansel"), GedcomEncoding::Ansel);
  EXPECT_EQ(encodingFromCharName("IBM PC"), GedcomEncoding::Cp437);
  EXPECT_EQ(encodingFromCharName("IBMPC"), GedcomEncoding::Cp437);
  EXPECT_EQ(encodingFromCharName("ANSI"), GedcomEncoding::Windows1252);
  EXPECT_EQ(encodingFromCharName("UNICODE"), GedcomEncoding::Utf16Le);
  EXPECT_EQ(encodingFromCharName("MACINTOSH"), std::nullopt);
}

TEST(Utf16, BothByteOrdersWithSurrogatesAndBrokenUnits) {
  const std::uint8_t le[] = {'0', 0, '\n', 0, 0x3D, 0xD8, 0x00, 0xDE, '\n', 0, 0x00, 0xD8, 'x', 0};
  std::vector<int> invalid;
  EXPECT_EQ(utf16ToUtf8(le, false, invalid), "0\n\xF0\x9F\x98\x80\n\xEF\xBF\xBDx");
  EXPECT_EQ(invalid, std::vector<int>{3});
  const std::uint8_t be[] = {0, 'A', 0, 0xE9, 0};
  invalid.clear();
  EXPECT_EQ(utf16ToUtf8(be, true, invalid), "Aé\xEF\xBF\xBD");
  EXPECT_EQ(invalid, std::vector<int>{1});
}

struct Cp437Case {
  const char* utf8;
  const char* bytes;
  int changes;
};

class ToCp437 : public testing::TestWithParam<Cp437Case> {};

TEST_P(ToCp437, KeepsWhatTheCodePageHasAndCountsTheRest) {
  const Cp437Text t = toCp437(GetParam().utf8);
  EXPECT_EQ(t.bytes, GetParam().bytes) << GetParam().utf8;
  EXPECT_EQ(t.changes, GetParam().changes) << GetParam().utf8;
}

// Changes count characters, not bytes written: "Œ" becomes two letters but is one change. A letter
// and mark that compose to a code page character cost nothing.
INSTANTIATE_TEST_SUITE_P(Texts, ToCp437,
                         testing::Values(Cp437Case{"Smith", "Smith", 0}, Cp437Case{"Sofía Begoña", "Sof\xA1" "a Bego\xA4" "a", 0},
                                         Cp437Case{"e\xCC\x81", "\x82", 0},       // e + combining acute
                                         Cp437Case{"Łódź", "L\xA2" "dz", 2},      // Ł and ź lose the mark
                                         Cp437Case{"Erdős", "Erdos", 1},
                                         Cp437Case{"o\xCC\x8B", "o", 1},           // o + double acute
                                         Cp437Case{"\xCC\x81" "a", "a", 1},        // a mark with no letter
                                         Cp437Case{"Œuvre", "OEuvre", 1}, Cp437Case{"日本", "??", 2},
                                         Cp437Case{"a\tb\nc", "a b c", 2}, Cp437Case{"x\xEF\xBF\xBDy", "x?y", 1}));

TEST(Cp437ToUtf8, EveryByteAsItsGlyphAndNoControls) {
  EXPECT_EQ(cp437ToUtf8("Sof\xA1" "a"), "Sofía");
  EXPECT_EQ(cp437ToUtf8("\x01\x0A"), "☺◙");
  for (int code = 0; code < 256; ++code) {
    const std::string out = cp437ToUtf8(std::string(1, static_cast<char>(code)));
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass for
    // controls.
    for (char c : out) EXPECT_FALSE(static_cast<unsigned char>(c) < 32 || c == 127) << code;
    // Control codes come out as glyphs, and their way back is not checked here.
    if (code >= 32 && code != 127) {
      EXPECT_EQ(toCp437(out).bytes, std::string(1, static_cast<char>(code))) << code;
    }
  }
}

}  // namespace
}  // namespace kinrow
