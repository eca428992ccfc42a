// The 12-byte index record and the reader the charts use.
#include "index/ancestor_index.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <optional>
#include <random>

#include "support/index_file.h"
#include "support/memory_file_system.h"
#include "support/recording_failure_handler.h"
#include "support/session_fixture.h"

namespace kinrow::test {
namespace {

TEST(AncestorIndexRecord, LittleEndianDoubleThenSingle) {
  const auto bytes = encodeIndexEntry({2.0 * 65536 * 65536 + 1, 40000.0f});
  // 2^33 + 1 as an IEEE double is 0x4200000000080000; 40000 as a single is
  // 0x471C4000.
  const std::array<std::uint8_t, 12> expected{0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x42,
                                              0x00, 0x40, 0x1C, 0x47};
  EXPECT_EQ(bytes, expected);
  const AncestorIndexEntry back = decodeIndexEntry(bytes);
  EXPECT_EQ(back.ahnentafelNumber, 2.0 * 65536 * 65536 + 1);
  EXPECT_EQ(back.rin, 40000.0f);
}

// Every reader of an index RIN takes its record here, by the rule of a
// typed RIN: the nearest whole number, halves to even.
TEST(AncestorIndexRecord, TheIndividualAnIndexRinNames) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float rin;
    std::optional<std::int64_t> record;
  } cases[] = {
      {1, 1},
      {65535, 65535},
      {2.5f, 2},
      {3.5f, 4},
      {2.75f, 3},
      {0.6f, 1},
      {65535.4f, 65535},
      {0, std::nullopt},
      {0.4f, std::nullopt},
      {-1, std::nullopt},
      {-2.5f, std::nullopt},
      {65536, std::nullopt},
      {65535.6f, std::nullopt},
      {1e30f, std::nullopt},
      {nan, std::nullopt},
      {inf, std::nullopt},
      {-inf, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(individualRecordOfIndexRin(c.rin), c.record) << c.rin;
}

TEST(AncestorIndexReader, CountsWholeRecordsAndReadsByRecordNumber) {
  // Two entries and a partial third: the partial tail is not an entry.
  SessionFixture f;
  std::string bytes = indexFileBytes({{1, 7}, {3, 12}});
  bytes.append(6, '\xFF');
  f.fs.putFile("C:/PAF/kinrow.idx", bytes);
  RecordChannel& channel = f.files.open(FileSlot::Index, "C:\\PAF\\kinrow.idx", AncestorIndexRecordLength,
                                        RecordAccess::ReadOnly, Loc::IndexOpenForChart);
  AncestorIndexReader reader(channel);
  EXPECT_EQ(reader.entryCount(Loc::IndexLengthForChart), 2u);
  EXPECT_EQ(reader.entry(1, Loc::IndexReadForChart).rin, 7.0f);
  EXPECT_EQ(reader.entry(2, Loc::IndexReadForChart).ahnentafelNumber, 3.0);
  EXPECT_EQ(reader.entry(2, Loc::IndexReadForChart).rin, 12.0f);
}

// The searches of the descendant chart against the plain record-by-record
// reading they stand for.
class IndexSearchTest : public ::testing::Test {
 protected:
  static constexpr const char* Path = "C:/PAF/kinrow.idx";

  RecordChannel& open(const std::vector<AncestorIndexEntry>& entries) {
    fs.putFile(Path, indexFileBytes(entries));
    return files.open(FileSlot::Index, Path, AncestorIndexRecordLength, RecordAccess::ReadOnly, Loc::DescendantOpenIndex);
  }
  // The index reads made since operation `since`.
  std::vector<std::uint64_t> readOffsets(std::size_t since) const {
    std::vector<std::uint64_t> offsets;
    for (const Operation& op : fs.log())
      if (op.sequence >= since && op.kind == OpKind::Read) offsets.push_back(op.offset);
    return offsets;
  }

  MemoryFileSystem fs;
  RecordingFailureHandler handler;
  FileTable files{fs, handler};
};

bool sameIndividual(float entryRin, double rin) {
  const auto record = individualRecordOfIndexRin(rin);
  return record && record == individualRecordOfIndexRin(entryRin);
}

bool sameEntry(const AncestorIndexEntry& a, const AncestorIndexEntry& b) {
  return std::bit_cast<std::uint64_t>(a.ahnentafelNumber) == std::bit_cast<std::uint64_t>(b.ahnentafelNumber) &&
         std::bit_cast<std::uint32_t>(a.rin) == std::bit_cast<std::uint32_t>(b.rin);
}

TEST_F(IndexSearchTest, FindWhatARecordByRecordScanFinds) {
  // Three blocks and part of a fourth: numbers that mostly increase, with
  // runs that fall, repeats, NaN, -0 and infinities; RINs mostly whole,
  // some that only the rule of index RINs reads as a RIN, some none.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  std::mt19937 random(25);
  auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const std::vector<double> oddNumbers = {nan, -0.0, 0.0, inf, -inf, -5, 1e300, 2.5};
  const std::vector<float> oddRins = {2.5f, 3.5f, 2.75f, 0.6f, 65535.4f, 65535.6f, 0.4f, -1, 1e30f, 0, 40000};
  const std::size_t count = 3 * AncestorIndexReader::BlockRecords + 777;
  std::vector<AncestorIndexEntry> entries;
  double number = 1;
  for (std::size_t i = 0; i < count; ++i) {
    const int kind = pick(100);
    number = kind < 2 ? number - pick(5000) : number + pick(3);
    const double n = kind == 2 ? oddNumbers[static_cast<std::size_t>(pick(static_cast<int>(oddNumbers.size())))] : number;
    const float rin = pick(50) == 0 ? oddRins[static_cast<std::size_t>(pick(static_cast<int>(oddRins.size())))]
                                    : static_cast<float>(1 + pick(40));
    entries.push_back({n, rin});
  }
  RecordChannel& channel = open(entries);
  const std::vector<double> rins = {1, 2, 3, 4, 7, 39, 40, 41, 65535, 40000, 0, -1, nan, 2.4, 3.6};

  // One reader for every search, as the chart has: the passes of three
  // locations in turn, each taking up the held reads and block ranges the
  // others left.
  AncestorIndexReader reader(channel);
  for (int round = 0; round < 300; ++round) {
    const std::uint64_t from = 1 + static_cast<std::uint64_t>(pick(static_cast<int>(count) + 3)) % count;
    const double rin = rins[static_cast<std::size_t>(pick(static_cast<int>(rins.size())))];
    std::uint64_t expected = 0;
    AncestorIndexReader::Found found;
    switch (round % 3) {
      case 0: {
        const std::uint64_t last = std::min<std::uint64_t>(count, from + static_cast<std::uint64_t>(pick(9000)));
        for (std::uint64_t i = from; i <= last && expected == 0; ++i)
          if (sameIndividual(entries[i - 1].rin, rin)) expected = i;
        found = reader.firstHolding(from, last, rin, Loc::DescendantReadIndex);
        ASSERT_EQ(found.record, expected) << "first RIN " << rin << " from " << from << " to " << last;
        break;
      }
      case 1: {
        for (std::uint64_t i = from; i >= 1 && expected == 0; --i)
          if (sameIndividual(entries[i - 1].rin, rin)) expected = i;
        found = reader.lastHolding(from, rin, Loc::DescendantReadIndexAncestor);
        ASSERT_EQ(found.record, expected) << "last RIN " << rin << " from " << from;
        break;
      }
      default: {
        // A number that is there (most of the time) or is not.
        const double wanted = pick(4) == 0 ? oddNumbers[static_cast<std::size_t>(pick(static_cast<int>(oddNumbers.size())))]
                                           : entries[static_cast<std::size_t>(pick(static_cast<int>(count)))].ahnentafelNumber;
        for (std::uint64_t i = from; i >= 1 && expected == 0; --i)
          if (entries[i - 1].ahnentafelNumber == wanted) expected = i;
        found = reader.lastNumbered(from, wanted, Loc::DescendantReadIndexWalk);
        ASSERT_EQ(found.record, expected) << "number " << wanted << " from " << from;
        break;
      }
    }
    if (expected != 0) {
      ASSERT_TRUE(sameEntry(found.entry, entries[expected - 1])) << expected;
    }
  }
  EXPECT_TRUE(handler.failures.empty());
}

TEST_F(IndexSearchTest, ASearchForANumberPassesOverTheBlocksReadWholeThatHoldOnlyLargerOnes) {
  // A sound index of three blocks: the search for RIN 7 at record 2 reads
  // them all; the search for number 3 after it reads only the first block,
  // where a search of the blocks above would have found nothing.
  const std::size_t count = 3 * AncestorIndexReader::BlockRecords;
  std::vector<AncestorIndexEntry> entries;
  for (std::size_t i = 1; i <= count; ++i) entries.push_back({static_cast<double>(i), i == 2 ? 7.0f : 1.0f});
  AncestorIndexReader reader(open(entries));
  EXPECT_EQ(reader.lastHolding(count, 7, Loc::DescendantReadIndexAncestor).record, 2u);
  const std::size_t mark = fs.operationCount();
  EXPECT_EQ(reader.lastNumbered(count, 3, Loc::DescendantReadIndexWalk).record, 3u);
  const std::vector<std::uint64_t> offsets = readOffsets(mark);
  ASSERT_FALSE(offsets.empty());
  for (const std::uint64_t offset : offsets) EXPECT_LT(offset, AncestorIndexReader::BlockRecords * AncestorIndexRecordLength);

  // A number that only a block not read whole could hold is searched for
  // there, however far below.
  EXPECT_EQ(reader.lastNumbered(count, 0.5, Loc::DescendantReadIndexWalk).record, 0u);
}

TEST_F(IndexSearchTest, ARecordWhoseReadFailedReadsAsZeroBytesAndTheNextIsReadAgain) {
  std::vector<AncestorIndexEntry> entries;
  for (int i = 1; i <= 20; ++i) entries.push_back({static_cast<double>(i), i == 20 || i == 11 ? 9.0f : 1.0f});
  // The first read of the pass fails: record 20 reads as zeros, the search
  // goes on below it and finds record 11.
  {
    AncestorIndexReader reader(open(entries));
    int reads = 0;
    fs.setFault([&reads](const Operation& op) {
      return op.kind == OpKind::Read && reads++ == 0 ? IoStatus::DeviceFault : IoStatus::Ok;
    });
    EXPECT_EQ(reader.lastHolding(20, 9, Loc::DescendantReadIndexAncestor).record, 11u);
    ASSERT_EQ(handler.failures.size(), 1u);
    EXPECT_EQ(handler.failures[0], (Failure{FailureKind::DeviceFault, Loc::DescendantReadIndexAncestor}));
    // A number search for 0 finds the record whose read failed.
    reads = 0;
    EXPECT_EQ(reader.lastNumbered(20, 0, Loc::DescendantReadIndexWalk).record, 20u);
  }
  // A file that fails every read: one failure for each record, as when
  // each was read on its own.
  files.closeAllQuietly();
  handler.failures.clear();
  AncestorIndexReader reader(open(entries));
  fs.setFault([](const Operation& op) { return op.kind == OpKind::Read ? IoStatus::DeviceFault : IoStatus::Ok; });
  EXPECT_EQ(reader.firstHolding(1, 20, 9, Loc::DescendantReadIndex).record, 0u);
  EXPECT_EQ(handler.failures.size(), 20u);
}

}  // namespace
}  // namespace kinrow::test
