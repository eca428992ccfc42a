// The checks every scenario run makes on the PAF files must be able to fail.
#include <gtest/gtest.h>

#include "support/run_checks.h"

namespace kinrow::test {
namespace {

// One open of one file, and the number of violations the audit must find for it.
struct AuditCase {
  const char* name;
  const char* file;
  RecordAccess access;
  bool readAfterLength;
  std::size_t violations;
};
// gtest finds this by argument-dependent lookup and prints the name in place of the raw bytes of
// the case.
void PrintTo(const AuditCase& c, std::ostream* os) { *os << c.name; }

class PafAccessAudit : public ::testing::TestWithParam<AuditCase> {};

TEST_P(PafAccessAudit, NoPafFileIsOpenedForWriting) {
  const AuditCase& c = GetParam();
  MemoryFileSystem fs;
  fs.putFile(std::string("D/") + c.file, std::string(100, 'x'));
  AuditedFileSystem audited(fs);
  std::unique_ptr<RecordFile> file;
  // Stored under a slash but opened through a backslash: the audit takes the path from the log,
  // which has the stored name, so isPafFileName still finds the slash it splits at.
  ASSERT_EQ(audited.openRecordFile(std::string("D\\") + c.file, c.access, file), IoStatus::Ok);
  std::uint64_t length = 0;
  ASSERT_EQ(file->length(length), IoStatus::Ok);
  if (c.readAfterLength) {
    std::array<std::uint8_t, 4> out{};
    ASSERT_EQ(file->read(0, out), IoStatus::Ok);
  }
  ASSERT_EQ(file->close(), IoStatus::Ok);
  EXPECT_EQ(pafAccessViolations(fs, audited.recordOpens()).size(), c.violations);
}

// The index is no PAF file, so it expects 0 violations even with ReadWriteCreate, whereas the same
// access to INDIV2.DAT or MARR2.DAT expects 1.
INSTANTIATE_TEST_SUITE_P(
    Opens, PafAccessAudit,
    ::testing::Values(AuditCase{"PresenceTestForWriting", "INDIV2.DAT", RecordAccess::ReadWriteCreate, false, 1},
                      AuditCase{"PresenceTestReadOnly", "INDIV2.DAT", RecordAccess::ReadOnly, false, 0},
                      AuditCase{"MarriagesForWriting", "MARR2.DAT", RecordAccess::ReadWriteCreate, false, 1},
                      AuditCase{"NamesReadOnly", "NAME2.DAT", RecordAccess::ReadOnly, true, 0},
                      AuditCase{"IndexForWriting", "kinrow.idx", RecordAccess::ReadWriteCreate, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PafSnapshotCheck, ReportsAChangedAndARemovedFile) {
  MemoryFileSystem fs;
  fs.putFile("D/INDIV2.DAT", std::string(92, 'a'));
  fs.putFile("D/NAME2.DAT", std::string(21, 'b'));
  const PafSnapshot before(fs);
  EXPECT_TRUE(before.changes(fs).empty());
  fs.putFile("D/INDIV2.DAT", std::string(92, 'c'));
  ASSERT_EQ(fs.remove("D/NAME2.DAT"), IoStatus::Ok);
  const auto changes = before.changes(fs);
  // One text per file: putFile and remove leave the write count as it was, so no "was written"
  // comes on top. The texts follow the order in which fileNames() listed the files.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_NE(changes[0].find("INDIV2.DAT was changed"), std::string::npos);
  EXPECT_NE(changes[1].find("NAME2.DAT was removed"), std::string::npos);
}

}  // namespace
}  // namespace kinrow::test
