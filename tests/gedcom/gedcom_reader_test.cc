#include "gedcom/gedcom_reader.h"

#include <gtest/gtest.h>

namespace kinrow::gedcom {
namespace {

struct ReadFile {
  std::vector<std::uint8_t> bytes;
  Reports reports;
  std::vector<GedcomRecord> records;
  GedcomEncoding encoding = GedcomEncoding::Utf8;

  explicit ReadFile(std::string_view text) : bytes(text.begin(), text.end()) {
    GedcomReader reader(bytes, reports);
    encoding = reader.encoding();
    GedcomRecord record;
    while (reader.next(record)) records.push_back(record);
  }
  std::string reportText() const {
    std::string all;
    for (const Report& r : reports.all()) all += Reports::format(r) + "\n";
    return all;
  }
};

std::string utf16(std::string_view ascii, bool bigEndian, bool bom) {
  std::string out;
  if (bom) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    if (bigEndian) out += '\0';
    out += c;
    if (!bigEndian) out += '\0';
  }
  return out;
}

TEST(GedcomReader, SplitsLevelXrefTagAndValue) {
  ReadFile f("0 HEAD\n1 CHAR ASCII\n0 @I1@ INDI\n1 NAME John /Smith/\n2 GIVN John\n1 SEX M\n0 TRLR\n");
  ASSERT_EQ(f.records.size(), 3u);
  const GedcomRecord& indi = f.records[1];
  ASSERT_EQ(indi.lines.size(), 4u);
  EXPECT_EQ(indi.lines[0].xref, "@I1@");
  EXPECT_EQ(indi.lines[0].tag, "INDI");
  EXPECT_EQ(indi.lines[1].value, "John /Smith/");
  EXPECT_EQ(indi.lines[1].lineNumber, 4);
  EXPECT_EQ(indi.children(0), (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(indi.child(1, "GIVN"), 2u);
  EXPECT_EQ(f.encoding, GedcomEncoding::Ascii);
  EXPECT_TRUE(f.reports.empty()) << f.reportText();
}

TEST(GedcomReader, LineEndsIndentationEscapesAndContinuations) {
  // CR, LF and CRLF; leading blanks; @@; CONC keeping its blanks; CONT as a
  // line break; a blank line still counted.
  ReadFile f("0 HEAD\r  1 CHAR UTF-8\r\n0 @N1@ NOTE mail@@example.com is\n1 CONC  here\n\n1 CONT next line\n0 TRLR");
  ASSERT_EQ(f.records.size(), 3u);
  EXPECT_EQ(f.records[0].lines[1].tag, "CHAR");
  EXPECT_EQ(f.records[1].lines.size(), 1u);
  EXPECT_EQ(f.records[1].lines[0].value, "mail@example.com is here\nnext line");
  EXPECT_EQ(f.records[2].lines[0].lineNumber, 7);
}

TEST(GedcomReader, RepairsAndReportsBrokenLines) {
  ReadFile f("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n3 NAME Jumped /Level/\nno level here\n1\n2 CONT lost\n0 TRLR\n");
  ASSERT_EQ(f.records.size(), 3u);
  EXPECT_EQ(f.records[1].lines[1].level, 1);
  EXPECT_EQ(f.records[1].lines[1].tag, "NAME");
  const std::string r = f.reportText();
  EXPECT_NE(r.find("line 4: level 3 after level 0: read as level 1"), std::string::npos) << r;
  EXPECT_NE(r.find("line 5: not a GEDCOM line"), std::string::npos) << r;
  EXPECT_NE(r.find("line 6: not a GEDCOM line"), std::string::npos) << r;
  EXPECT_EQ(f.records[1].lines[1].value, "Jumped /Level/\nlost");
}

TEST(GedcomReader, ALineLongerThanTheStandardAllowsIsReadWhole) {
  const std::string value(5000, 'x');
  ReadFile f("0 HEAD\n0 @N1@ NOTE " + value + "\n0 TRLR\n");
  EXPECT_EQ(f.records[1].lines[0].value, value);
}

struct EncodingCase {
  const char* name;
  std::string bytes;
  GedcomEncoding encoding;
  const char* given;  // the value of the NAME line, as UTF-8
};

class DetectsEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(DetectsEncoding, FromTheByteOrderMarkOrTheHeader) {
  ReadFile f(GetParam().bytes);
  EXPECT_EQ(f.encoding, GetParam().encoding);
  ASSERT_GE(f.records.size(), 2u);
  EXPECT_EQ(f.records[1].lines[1].value, GetParam().given) << f.reportText();
}

INSTANTIATE_TEST_SUITE_P(
    Files, DetectsEncoding,
    testing::Values(
        EncodingCase{"utf8_bom", "\xEF\xBB\xBF" "0 HEAD\n0 @I1@ INDI\n1 NAME Jos\xC3\xA9\n", GedcomEncoding::Utf8, "José"},
        EncodingCase{"utf8_header", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jos\xC3\xA9\n", GedcomEncoding::Utf8, "José"},
        EncodingCase{"utf16le_bom", utf16("0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Ann\r\n", false, true), GedcomEncoding::Utf16Le, "Ann"},
        EncodingCase{"utf16be_bom", utf16("0 HEAD\n0 @I1@ INDI\n1 NAME Ann\n", true, true), GedcomEncoding::Utf16Be, "Ann"},
        EncodingCase{"utf16le_no_bom", utf16("0 HEAD\n0 @I1@ INDI\n1 NAME Ann\n", false, false), GedcomEncoding::Utf16Le, "Ann"},
        EncodingCase{"ansel", "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Jos\xE2" "e\n", GedcomEncoding::Ansel, "Jos\xC3\xA9"},
        EncodingCase{"ansi", "0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Jos\xE9\n", GedcomEncoding::Windows1252, "José"},
        EncodingCase{"ibmpc", "0 HEAD\n1 CHAR IBMPC\n0 @I1@ INDI\n1 NAME Jos\x82\n", GedcomEncoding::Cp437, "José"},
        EncodingCase{"none_utf8", "0 HEAD\n0 @I1@ INDI\n1 NAME Jos\xC3\xA9\n", GedcomEncoding::Utf8, "José"},
        EncodingCase{"none_not_utf8", "0 HEAD\n0 @I1@ INDI\n1 NAME Jos\xE9\n", GedcomEncoding::Windows1252, "José"}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

TEST(GedcomReader, InvalidBytesAreReportedWithTheirLine) {
  ReadFile f("0 HEAD\n1 CHAR ASCII\n0 @I1@ INDI\n1 NAME Jos\xE9\n0 TRLR\n");
  EXPECT_EQ(f.records[1].lines[1].value, "Jos\xEF\xBF\xBD");
  EXPECT_NE(f.reportText().find("line 4: 1 byte(s) not valid in ASCII"), std::string::npos) << f.reportText();
}

TEST(GedcomReader, AnUnknownCharacterSetIsReported) {
  ReadFile f("0 HEAD\n1 CHAR MACINTOSH\n0 TRLR\n");
  EXPECT_NE(f.reportText().find("line 2: unknown character set \"MACINTOSH\""), std::string::npos) << f.reportText();
}

TEST(GedcomReader, ReportsNeverCarryControlCharacters) {
  ReadFile f("0 HEAD\n1 CHAR \x1B[2J\n0 TRLR\n");
  for (const Report& r : f.reports.all())
    for (char c : r.text) EXPECT_GE(static_cast<unsigned char>(c), 32);
}

TEST(IsPointer, OnlyWholeCrossReferences) {
  EXPECT_TRUE(isPointer("@I1@"));
  EXPECT_FALSE(isPointer("@#DJULIAN@"));
  EXPECT_FALSE(isPointer("@I1@ x"));
  EXPECT_FALSE(isPointer("I1"));
}

}  // namespace
}  // namespace kinrow::gedcom

namespace kinrow::gedcom {
namespace {

TEST(GedcomReader, ASourceThatGivesAByteAtATimeReadsTheSame) {
  const std::string text =
      "\xEF\xBB\xBF" "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Jos\xC3\xA9 /Pe\xC3\xB1" "a/\r\n2 CONC x\r"
      "0 @I2@ INDI\n1 NAME Ann\r\n0 TRLR";
  auto read = [](GedcomReader& reader) {
    std::vector<std::string> lines;
    GedcomRecord record;
    while (reader.next(record))
      for (const GedcomLine& l : record.lines)
        lines.push_back(std::to_string(l.lineNumber) + " " + std::to_string(l.level) + " " + l.xref + " " + l.tag + " " + l.value);
    return lines;
  };
  Reports wholeReports, partReports;
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  GedcomReader whole(bytes, wholeReports);
  std::size_t at = 0;
  GedcomReader parts(
      [&](std::span<std::uint8_t> out) -> std::size_t {
        if (at == bytes.size() || out.empty()) return 0;
        out[0] = bytes[at++];
        return 1;
      },
      partReports);
  const auto expected = read(whole);
  EXPECT_EQ(read(parts), expected);
  ASSERT_EQ(expected.size(), 7u);
  EXPECT_EQ(expected[3], "4 1  NAME José /Peña/x");
  EXPECT_EQ(expected[6], "8 0  TRLR ");
}

}  // namespace
}  // namespace kinrow::gedcom
