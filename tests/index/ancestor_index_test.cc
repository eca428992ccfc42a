// The 12-byte index record and the reader the charts use.
#include "index/ancestor_index.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "support/index_file.h"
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

}  // namespace
}  // namespace kinrow::test
