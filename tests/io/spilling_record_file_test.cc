#include "io/spilling_record_file.h"

#include <gtest/gtest.h>

#include <array>

#include "io/memory_record_file.h"

namespace kinrow {
namespace {

TEST(SpillingRecordFile, HeldInMemoryUntilTheLimitThenInTheFileWithAllItHeld) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  MemoryRecordFile target(bytes, true);
  int spills = 0;
  SpillingRecordFile file(4, [&](RecordFile*& spill, std::string&) {
    ++spills;
    spill = &target;
    return IoStatus::Ok;
  });
  const std::array<std::uint8_t, 3> abc{'a', 'b', 'c'};
  ASSERT_EQ(file.write(0, abc), IoStatus::Ok);
  EXPECT_FALSE(file.spilled());
  std::array<std::uint8_t, 5> out{};
  ASSERT_EQ(file.read(1, out), IoStatus::Ok);
  EXPECT_EQ(out, (std::array<std::uint8_t, 5>{'b', 'c', 0, 0, 0}));  // past the end: zeros
  ASSERT_EQ(file.write(3, abc), IoStatus::Ok);
  EXPECT_TRUE(file.spilled());
  EXPECT_EQ(spills, 1);
  EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{'a', 'b', 'c', 'a', 'b', 'c'}));
  std::uint64_t length = 0;
  ASSERT_EQ(file.length(length), IoStatus::Ok);
  EXPECT_EQ(length, 6u);
}

TEST(SpillingRecordFile, AFileThatCannotBeMadeIsAFailedWriteWithItsReason) {
  SpillingRecordFile file(2, [](RecordFile*&, std::string& reason) {
    reason = "/tmp: No space left on device";
    return IoStatus::Other;
  });
  const std::array<std::uint8_t, 3> abc{'a', 'b', 'c'};
  EXPECT_EQ(file.write(0, abc), IoStatus::Other);
  EXPECT_EQ(file.failureReason(), "/tmp: No space left on device");
  EXPECT_FALSE(file.spilled());
}

}  // namespace
}  // namespace kinrow
