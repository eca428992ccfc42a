// The in-memory file system's name rules and its operation log.
#include <gtest/gtest.h>

#include <array>

#include "support/memory_file_system.h"

namespace kinrow::test {
namespace {

// An existing file is found under any case and keeps the name it was stored
// under; after a rename or a removal only the new state is found.
TEST(MemoryFileSystem, NamesMatchRegardlessOfCaseThroughRenamesAndRemovals) {
  MemoryFileSystem fs;
  fs.putFile("D/Indiv2.Dat", "abc");
  EXPECT_EQ(fs.text("d\\INDIV2.DAT"), "abc");
  fs.putFile("D/INDIV2.DAT", "xyz");  // the same file
  EXPECT_EQ(fs.fileNames(), std::vector<std::string>{"D/Indiv2.Dat"});
  EXPECT_EQ(fs.text("D/indiv2.dat"), "xyz");

  ASSERT_EQ(fs.rename("d/indiv2.dat", "D/Moved.Dat"), IoStatus::Ok);
  EXPECT_FALSE(fs.exists("D/Indiv2.Dat"));
  EXPECT_EQ(fs.text("d/MOVED.DAT"), "xyz");
  EXPECT_EQ(fs.fileNames(), std::vector<std::string>{"D/Moved.Dat"});

  // A rename onto an existing name replaces that file under its stored name.
  fs.putFile("D/Other", "o");
  ASSERT_EQ(fs.rename("D/OTHER", "d/moved.dat"), IoStatus::Ok);
  EXPECT_EQ(fs.fileNames(), std::vector<std::string>{"D/Moved.Dat"});
  EXPECT_EQ(fs.text("D/MOVED.DAT"), "o");

  ASSERT_EQ(fs.remove("D/MOVED.dat"), IoStatus::Ok);
  EXPECT_FALSE(fs.exists("d/moved.dat"));
  EXPECT_EQ(fs.remove("D/Moved.Dat"), IoStatus::Other);

  // Created afresh under another case, it takes the new name.
  std::unique_ptr<TextFile> text;
  ASSERT_EQ(fs.createTextFile("D\\MOVED.DAT", text), IoStatus::Ok);
  ASSERT_EQ(text->close(), IoStatus::Ok);
  EXPECT_EQ(fs.fileNames(), std::vector<std::string>{"D/MOVED.DAT"});
}

// A limited log keeps its first entries; every operation is still counted
// and offered to the fault with its true sequence number.
TEST(MemoryFileSystem, ALimitedLogStillCountsAndFailsEveryOperation) {
  for (const std::size_t limit : {std::size_t{0}, std::size_t{2}}) {
    MemoryFileSystem fs;
    fs.putFile("D/F", std::string(8, 'x'));
    fs.setLogLimit(limit);
    fs.failOperation(3, IoStatus::DeviceFault);
    std::unique_ptr<RecordFile> file;
    ASSERT_EQ(fs.openRecordFile("D/f", RecordAccess::ReadOnly, file), IoStatus::Ok);
    std::array<std::uint8_t, 2> out{};
    EXPECT_EQ(file->read(0, out), IoStatus::Ok);
    EXPECT_EQ(file->read(2, out), IoStatus::Ok);
    EXPECT_EQ(file->read(4, out), IoStatus::DeviceFault) << limit;
    EXPECT_EQ(fs.operationCount(), 4u);
    EXPECT_EQ(fs.lastOperation().sequence, 3u);
    EXPECT_EQ(fs.lastOperation().offset, 4u);
    EXPECT_EQ(fs.lastOperation().path, "D/F");
    ASSERT_EQ(fs.log().size(), limit);
    for (std::size_t i = 0; i < limit; ++i) EXPECT_EQ(fs.log()[i].sequence, i);
    ASSERT_EQ(file->close(), IoStatus::Ok);
  }
}

}  // namespace
}  // namespace kinrow::test
