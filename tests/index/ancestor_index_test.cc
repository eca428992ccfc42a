// The 12-byte index record and the reader the charts use.
#include "index/ancestor_index.h"

#include <gtest/gtest.h>

#include "support/session_fixture.h"
#include "support/index_file.h"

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
