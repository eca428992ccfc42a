/*
 * Checks that decoding takes each tested field from its fixed byte positions, and that reading by
 * record number copes with the edges of a file. The decoding tests pass byte buffers straight to
 * the decoders; the RecordReads tests go through a channel on an in-memory file system, with a log
 * of operations and a recording failure handler to inspect afterwards. Piece and family references
 * are signed, while a marriage's spouse numbers are unsigned. Data past the end of a file reads as
 * zeros without a report, whereas a negative record number is reported and ends in QuitProgram.
 */
#include "paf/records.h"

#include <gtest/gtest.h>

#include <numeric>

#include "support/memory_file_system.h"
#include "support/paf_builder.h"
#include "support/recording_failure_handler.h"

namespace kinrow {
namespace {

using test::putInt16;

// A record whose bytes are all different (1, 2, 3 ...), so each field shows
// which positions it came from.
template <std::size_t N>
std::array<std::uint8_t, N> countingBytes() {
  // The bytes stay distinct for records of up to 255 bytes; beyond that the eight-bit counter
  // would wrap to 0.
  std::array<std::uint8_t, N> bytes{};
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
  return bytes;
}

// The little-endian signed value of 1-based positions p and p + 1 of a
// counting record.
int counted(int p) { return static_cast<std::int16_t>(p | ((p + 1) << 8)); }

// A date takes four bytes and a place four two-byte references, so the birth fields run from 12 to
// 23 and the christening starts at 24. A shift by one byte anywhere would change the expected
// value.
TEST(IndividualRecord, FieldsComeFromTheirBytePositions) {
  const auto bytes = countingBytes<IndividualRecordLength>();
  const IndividualRecord r = decodeIndividualRecord(bytes);
  EXPECT_EQ(r.surnamePiece, counted(1));
  EXPECT_EQ(r.givenPiece1, counted(3));
  EXPECT_EQ(r.givenPiece2, counted(5));
  EXPECT_EQ(r.givenPiece3, counted(7));
  EXPECT_EQ(r.sex, 11);
  EXPECT_EQ(r.birthDate, (PafDate{12, 13, 14, 15}));
  EXPECT_EQ(r.birthPlace, (PlaceRefs{counted(16), counted(18), counted(20), counted(22)}));
  EXPECT_EQ(r.christeningDate, (PafDate{24, 25, 26, 27}));
  EXPECT_EQ(r.christeningPlace, (PlaceRefs{counted(28), counted(30), counted(32), counted(34)}));
  EXPECT_EQ(r.deathDate, (PafDate{36, 37, 38, 39}));
  EXPECT_EQ(r.deathPlace, (PlaceRefs{counted(40), counted(42), counted(44), counted(46)}));
  EXPECT_EQ(r.burialDate, (PafDate{48, 49, 50, 51}));
  // The fourth burial level is bytes 58-59; bytes 60-76 are not part of it.
  EXPECT_EQ(r.burialPlace, (PlaceRefs{counted(52), counted(54), counted(56), counted(58)}));
  EXPECT_EQ(r.spouseFamily, counted(77));
  EXPECT_EQ(r.parentFamily, counted(79));
}

TEST(IndividualRecord, ReferencesReadSigned) {
  std::vector<std::uint8_t> bytes(IndividualRecordLength, 0);
  // putInt16 takes offsets from 0 while the positions above count from 1, so offset 76 is position
  // 77, the spouse family.
  putInt16(bytes, 0, 32767);
  putInt16(bytes, 2, -1);       // stored ff ff
  putInt16(bytes, 76, 32767);
  putInt16(bytes, 78, -32768);  // stored 00 80
  // A vector has no fixed size in its type, so the span must be built explicitly and the vector
  // must hold exactly one record. The std::array in the test above converts by itself.
  const IndividualRecord r = decodeIndividualRecord(std::span<const std::uint8_t, IndividualRecordLength>(bytes));
  EXPECT_EQ(r.surnamePiece, 32767);
  EXPECT_EQ(r.givenPiece1, -1);
  EXPECT_EQ(r.spouseFamily, 32767);
  EXPECT_EQ(r.parentFamily, -32768);
}

// Spouse numbers use the whole 16-bit range, unlike the signed references in the same record's
// place.
TEST(MarriageRecord, FieldsAndUnsignedSpouses) {
  const auto counting = countingBytes<MarriageRecordLength>();
  const MarriageRecord m = decodeMarriageRecord(counting);
  EXPECT_EQ(m.husband, 1 | (2 << 8));
  EXPECT_EQ(m.wife, 3 | (4 << 8));
  EXPECT_EQ(m.marriageDate, (PafDate{7, 8, 9, 10}));
  EXPECT_EQ(m.marriagePlace, (PlaceRefs{counted(11), counted(13), counted(15), counted(17)}));

  struct Case {
    int stored;
    int rin;
  };
  // The cases sit on both sides of the sign bit. Read as signed, 32768 would turn into -32768,
  // 40000 into -25536 and 65535 into -1.
  for (const Case c : {Case{1, 1}, Case{32767, 32767}, Case{32768, 32768}, Case{40000, 40000}, Case{65535, 65535}}) {
    std::vector<std::uint8_t> bytes(MarriageRecordLength, 0);
    putInt16(bytes, 0, c.stored);
    putInt16(bytes, 2, c.stored);
    const MarriageRecord r = decodeMarriageRecord(std::span<const std::uint8_t, MarriageRecordLength>(bytes));
    EXPECT_EQ(r.husband, c.rin);
    EXPECT_EQ(r.wife, c.rin);
  }
}

TEST(NameRecord, LinksAroundSeventeenCharacters) {
  std::vector<std::uint8_t> bytes(NameRecordLength, 0);
  putInt16(bytes, 0, 300);
  // Eleven letters, one high code, four spaces and a final \xff fill the field's 17 bytes exactly.
  // The decoder must hand them back untrimmed; dropping trailing codes is left to whoever builds a
  // search key.
  const std::string text = "Springfield\x82    \xff";
  std::copy(text.begin(), text.end(), bytes.begin() + 2);
  // The text occupies offsets 2 to 18, so the higher link starts at the odd offset 19, directly
  // behind it.
  putInt16(bytes, 19, -2);
  const NameRecord r = decodeNameRecord(std::span<const std::uint8_t, NameRecordLength>(bytes));
  EXPECT_EQ(r.lowerLink, 300);
  EXPECT_EQ(r.pieceText, text);
  EXPECT_EQ(r.higherLink, -2);
}

TEST(HighestRin, DecimalTextOfHeaderBytesTwoToEleven) {
  struct Case {
    std::string text;  // bytes 2-11
    double value;
  };
  // Leading spaces are skipped, reading stops at the first character that is not part of a number,
  // and blank text counts as 0.
  for (const Case& c : {Case{"2517      ", 2517}, Case{"   42     ", 42}, Case{"          ", 0}, Case{"12abc     ", 12}}) {
    std::array<std::uint8_t, IndividualRecordLength> header{};
    // With byte 1 included, "2517" would read as 92517, and blank text would no longer give 0.
    header[0] = '9';   // byte 1 is not part of the number
    header[11] = '7';  // nor is byte 12
    std::copy(c.text.begin(), c.text.end(), header.begin() + 1);
    EXPECT_EQ(decodeHighestRin(header), c.value) << c.text;
  }
}

// Reads through a channel over the in-memory file system.
class RecordReads : public ::testing::Test {
 protected:
  // Every test opens its file in the Names slot, whatever the path says; the length argument
  // decides how record numbers turn into offsets.
  RecordChannel& open(const std::string& path, std::vector<std::uint8_t> bytes, std::size_t length) {
    fs_.putFile(path, std::move(bytes));
    return files_.open(FileSlot::Names, path, length, RecordAccess::ReadOnly, Loc::PafOpenNames);
  }
  // Keeps just the reads from the log, in order, so a test can tell which records were fetched or
  // that none were.
  std::vector<std::uint64_t> readOffsets() const {
    std::vector<std::uint64_t> offsets;
    for (const auto& op : fs_.log())
      if (op.kind == test::OpKind::Read) offsets.push_back(op.offset);
    return offsets;
  }

  test::MemoryFileSystem fs_;
  test::RecordingFailureHandler handler_;
  // Must be declared after fs_ and handler_: it is constructed with references to both, and
  // members are built in declaration order and destroyed in reverse.
  FileTable files_{fs_, handler_};
};

TEST_F(RecordReads, RecordNumbersUpTo32767ReadTheirRecords) {
  // 32768 records make 32767, the highest signed 16-bit number, the last one in the file. Its byte
  // offset is far beyond 16 bits, so the multiplication needs a wider type.
  std::vector<std::uint8_t> names(32768 * NameRecordLength, 0);
  const std::string text = "Far Away         ";
  std::copy(text.begin(), text.end(), names.begin() + 32767 * NameRecordLength + 2);
  putInt16(names, 32767 * NameRecordLength, 5);
  RecordChannel& channel = open("/d/NAME2.DAT", std::move(names), NameRecordLength);

  const NameRecord r = readNameRecord(channel, 32767, Loc::LoadNamePiece);
  EXPECT_EQ(r.pieceText, text);
  EXPECT_EQ(r.lowerLink, 5);
  // One read at record number times length, with no header adjustment, since the header is itself
  // record 0.
  EXPECT_EQ(readOffsets(), std::vector<std::uint64_t>{32767u * NameRecordLength});
  EXPECT_TRUE(handler_.failures.empty());
}

TEST_F(RecordReads, BeyondTheEndReadsZeroBytes) {
  // The ten extra bytes end right after record 2's date, so its place lies wholly beyond the end.
  // The file's own bytes must survive while the rest is filled with zeros.
  std::vector<std::uint8_t> marriages(2 * MarriageRecordLength + 10, 0);
  putInt16(marriages, MarriageRecordLength, 7);                 // record 1: husband 7
  putInt16(marriages, 2 * MarriageRecordLength, 8);             // record 2, cut short: husband 8
  marriages[2 * MarriageRecordLength + 6] = 0x73;               // and a first date byte
  RecordChannel& channel = open("/d/MARR2.DAT", std::move(marriages), MarriageRecordLength);

  const MarriageRecord partly = readMarriageRecord(channel, 2, Loc::DescendantReadMarriage);
  EXPECT_EQ(partly.husband, 8);
  EXPECT_EQ(partly.marriageDate, (PafDate{0x73, 0, 0, 0}));
  EXPECT_EQ(partly.marriagePlace, (PlaceRefs{}));
  const MarriageRecord wholly = readMarriageRecord(channel, 500, Loc::DescendantReadMarriage);
  EXPECT_EQ(wholly.husband, 0);
  EXPECT_EQ(wholly.wife, 0);
  EXPECT_EQ(wholly.marriageDate, PafDate{});
  EXPECT_TRUE(handler_.failures.empty());
}

TEST_F(RecordReads, NegativeReferenceGoesToTheFailureHandler) {
  // The individual record length serves all three readers here, because the number is refused
  // before any record is fetched.
  RecordChannel& channel = open("/d/INDIV2.DAT", std::vector<std::uint8_t>(3 * IndividualRecordLength, 0x41),
                                IndividualRecordLength);
  // Each refusal is reported at the reader's location and nothing is read.
  EXPECT_THROW(readIndividualRecord(channel, -1, Loc::LoadIndividualRecord), QuitProgram);
  EXPECT_THROW(readNameRecord(channel, -32768, Loc::SelectReadNameNode), QuitProgram);
  EXPECT_THROW(readMarriageRecord(channel, -5, Loc::IndexReadMarriage), QuitProgram);
  EXPECT_EQ(handler_.failures, (std::vector<Failure>{{FailureKind::Other, Loc::LoadIndividualRecord},
                                                     {FailureKind::Other, Loc::SelectReadNameNode},
                                                     {FailureKind::Other, Loc::IndexReadMarriage}}));
  EXPECT_TRUE(readOffsets().empty());
}

TEST_F(RecordReads, RefusedReadReportsItsKindAndReadsZero) {
  // The file is filled with nonzero bytes, so a zero surname piece shows that no file content
  // reached the record.
  std::vector<std::uint8_t> individuals(3 * IndividualRecordLength, 0x41);
  RecordChannel& channel = open("/d/INDIV2.DAT", std::move(individuals), IndividualRecordLength);
  fs_.setFault([](const test::Operation& op) { return op.kind == test::OpKind::Read ? IoStatus::DeviceFault : IoStatus::Ok; });
  // Unlike a negative number, a device fault does not throw here: the handler is told and the
  // caller goes on with a zeroed record.
  const IndividualRecord r = readIndividualRecord(channel, 1, Loc::LoadIndividualRecord);
  // Compared before readHighestRin runs, since that call reads under the same fault.
  EXPECT_EQ(handler_.failures, (std::vector<Failure>{{FailureKind::DeviceFault, Loc::LoadIndividualRecord}}));
  EXPECT_EQ(r.surnamePiece, 0);
  EXPECT_EQ(readHighestRin(channel, Loc::ReadHighestRin), 0);
}

}  // namespace
}  // namespace kinrow
