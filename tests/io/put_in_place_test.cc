#include "io/put_in_place.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <string>

#include "platform/posix_file_system.h"
#include "platform/temp_directory.h"
#include "support/memory_file_system.h"

namespace kinrow {
namespace {

using test::MemoryFileSystem;
using test::TempDirectory;

// --- The rules, on the in-memory file system.

TEST(PutInPlaceTest, ANewFileAppearsOnlyAtTheCommitAndNoTemporaryStays) {
  MemoryFileSystem fs;
  fs.addDirectory("out");
  OutputWriter out(fs, "out/family.ged", RunInputs{"data/INDIV2.DAT"});
  ASSERT_TRUE(out.open().ok()) << out.problem();
  ASSERT_TRUE(out.write("0 HEAD\r\n").ok());
  EXPECT_FALSE(fs.hasFile("out/family.ged"));
  EXPECT_EQ(fs.heldTemporaries().size(), 1u);
  ASSERT_TRUE(out.commit().ok()) << out.problem();
  EXPECT_EQ(fs.text("out/family.ged"), "0 HEAD\r\n");
  EXPECT_EQ(fs.fileNames(), std::vector<std::string>{"out/family.ged"});
  EXPECT_TRUE(fs.heldTemporaries().empty());
}

TEST(PutInPlaceTest, AnOutputDroppedOrFailedLeavesTheOldFileAsItWas) {
  MemoryFileSystem fs;
  fs.putFile("out/chart.txt", "old chart");
  {
    OutputWriter dropped(fs, "out/chart.txt");
    ASSERT_TRUE(dropped.open().ok());
    ASSERT_TRUE(dropped.write("half a ch").ok());
  }  // dropped without a commit
  EXPECT_EQ(fs.text("out/chart.txt"), "old chart");

  OutputWriter failing(fs, "out/chart.txt");
  ASSERT_TRUE(failing.open().ok());
  fs.setFailureReason("No space left on device");
  fs.setFault([](const test::Operation& op) { return op.kind == test::OpKind::Rename ? IoStatus::Other : IoStatus::Ok; });
  ASSERT_TRUE(failing.write("new chart").ok());
  const Status committed = failing.commit();
  EXPECT_FALSE(committed.ok());
  EXPECT_EQ(committed.reason(), "No space left on device");
  EXPECT_EQ(fs.text("out/chart.txt"), "old chart");
  EXPECT_EQ(fs.fileNames(), std::vector<std::string>{"out/chart.txt"});
  EXPECT_TRUE(fs.heldTemporaries().empty());
}

TEST(PutInPlaceTest, RefusalsNameTheirReasonAndTouchNothing) {
  struct Case {
    const char* name;
    OutputOptions options;
    const char* problem;
  };
  const Case cases[] = {
      // The data set's own file, by another spelling of its name.
      {"data/indiv2.dat", {}, "it is one of the files this run reads"},
      {"DATA/Name2.Dat", {}, "it is one of the files this run reads"},
      // Any file of a PAF data file's name, for the outputs that ask.
      {"elsewhere/MARR2.DAT", {.refusePafNames = true}, "it is the name of a PAF data file"},
      {"data", {}, "it is a directory"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.putFile("data/INDIV2.DAT", "individuals");
    fs.putFile("data/NAME2.DAT", "names");
    fs.addDirectory("elsewhere");
    OutputWriter out(fs, c.name, RunInputs{"data/INDIV2.DAT", "data/NAME2.DAT"}, c.options);
    const Status opened = out.open();
    EXPECT_FALSE(opened.ok()) << c.name;
    EXPECT_EQ(opened.reason(), c.problem) << c.name;
    EXPECT_EQ(fs.text("data/INDIV2.DAT"), "individuals");
    EXPECT_EQ(fs.fileNames().size(), 2u) << c.name;
  }
}

// --- The real file system: links, modes, devices, FIFOs, spellings.

class PutInPlacePosixTest : public ::testing::Test {
 protected:
  bool writeWhole(const std::string& name, const std::string& bytes, RunInputs inputs = {}) {
    OutputWriter out(fs, name, std::move(inputs));
    Status status = out.open();
    if (status.ok()) status = out.write(bytes);
    if (status.ok()) status = out.commit();
    if (!status.ok()) {
      problem = status.reason();
      return false;
    }
    return true;
  }
  unsigned modeOf(const std::string& relative) {
    struct stat info;
    EXPECT_EQ(::stat(dir.at(relative).c_str(), &info), 0);
    return info.st_mode & 07777;
  }

  TempDirectory dir;
  PosixFileSystem fs = PosixFileSystem::withNativeNames();
  std::string problem;
};

TEST_F(PutInPlacePosixTest, ARegularFileIsReplacedKeepingItsModeAndNothingElseIsLeft) {
  dir.put("family.ged", "old");
  ASSERT_EQ(::chmod(dir.at("family.ged").c_str(), 0640), 0);
  ASSERT_TRUE(writeWhole(dir.at("family.ged"), "new")) << problem;
  EXPECT_EQ(dir.read("family.ged"), "new");
  EXPECT_EQ(modeOf("family.ged"), 0640u);
  EXPECT_EQ(dir.listing(), "family.ged");
}

TEST_F(PutInPlacePosixTest, AReplacementKeepsTheOwnerWhereRootMakesItAndNeverSetUserId) {
  dir.put("family.ged", "old");
  ASSERT_EQ(::chmod(dir.at("family.ged").c_str(), 04755), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(dir.at("family.ged").c_str(), 1234, 5678), 0);
  }
  ASSERT_TRUE(writeWhole(dir.at("family.ged"), "new")) << problem;
  EXPECT_EQ(modeOf("family.ged"), 0755u);
  if (root) {
    struct stat info;
    ASSERT_EQ(::stat(dir.at("family.ged").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
  }
}

TEST_F(PutInPlacePosixTest, ANewFileGetsTheModeOfNewFiles) {
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(writeWhole(dir.at("new.ged"), "new")) << problem;
  ::umask(mask);
  EXPECT_EQ(modeOf("new.ged"), 0644u);
}

TEST_F(PutInPlacePosixTest, TheNameIsTakenExactlyNotAFileThatDiffersInCase) {
  dir.put("Notes.TXT", "my notes");
  ASSERT_TRUE(writeWhole(dir.at("notes.txt"), "export")) << problem;
  EXPECT_EQ(dir.read("Notes.TXT"), "my notes");
  EXPECT_EQ(dir.read("notes.txt"), "export");
}

TEST_F(PutInPlacePosixTest, AFileTheProgramAlsoReadsIsReplacedInTheCaseItHas) {
  // An index copied from DOS in capitals is the one the program reads, so
  // it is the one a new index replaces: never a second beside it.
  dir.put("KINROW.IDX", "old index");
  OutputWriter out(fs, dir.at("kinrow.idx"), {}, OutputOptions{.form = OutputForm::Records, .matchExistingCase = true});
  ASSERT_TRUE(out.open().ok()) << out.problem();
  const std::uint8_t entry[12] = {};
  ASSERT_EQ(out.records().write(0, entry), IoStatus::Ok);
  ASSERT_TRUE(out.commit().ok()) << out.problem();
  EXPECT_EQ(dir.listing(), "KINROW.IDX");
  EXPECT_EQ(dir.read("KINROW.IDX").size(), 12u);
}

TEST_F(PutInPlacePosixTest, ALinkIsFollowedAndItsTargetReplacedTheLinkStays) {
  dir.put("real/target.ged", "old");
  std::filesystem::create_symlink("real/target.ged", dir.at("link.ged"));
  ASSERT_TRUE(writeWhole(dir.at("link.ged"), "new")) << problem;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.at("link.ged")));
  EXPECT_EQ(dir.read("real/target.ged"), "new");
  EXPECT_EQ(dir.listing("real"), "target.ged");
  // A link to a file not there yet makes the file.
  std::filesystem::create_symlink("real/later.ged", dir.at("later.ged"));
  ASSERT_TRUE(writeWhole(dir.at("later.ged"), "made")) << problem;
  EXPECT_EQ(dir.read("real/later.ged"), "made");
}

TEST_F(PutInPlacePosixTest, AnInputIsRefusedByAnySpellingOrLink) {
  dir.put("data/INDIV2.DAT", "individuals");
  std::filesystem::create_symlink("data/INDIV2.DAT", dir.at("out.ged"));
  const RunInputs inputs{dir.at("data/indiv2.dat")};
  for (const std::string& name : {dir.at("data/INDIV2.DAT"), dir.at("data/../data/INDIV2.DAT"), dir.at("out.ged")}) {
    EXPECT_FALSE(writeWhole(name, "0 HEAD", inputs)) << name;
    EXPECT_EQ(problem, "it is one of the files this run reads") << name;
  }
  std::filesystem::create_hard_link(dir.at("data/INDIV2.DAT"), dir.at("hard.ged"));
  EXPECT_FALSE(writeWhole(dir.at("hard.ged"), "0 HEAD", inputs));
  EXPECT_EQ(dir.read("data/INDIV2.DAT"), "individuals");
}

TEST_F(PutInPlacePosixTest, ACharacterDeviceIsWrittenIntoNeverReplaced) {
  ASSERT_TRUE(writeWhole("/dev/null", "into the device")) << problem;
  struct stat info;
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(PutInPlacePosixTest, AFifoIsWrittenInOrderAndOneNobodyReadsIsRefusedAtOnce) {
  const std::string fifo = dir.at("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(writeWhole(fifo, "nobody reads"));
  EXPECT_EQ(problem, "No process reads it");

  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(writeWhole(fifo, "first second")) << problem;
  char buffer[64] = {};
  const ssize_t got = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "first second");
  EXPECT_EQ(dir.listing(), "pipe");
}

TEST_F(PutInPlacePosixTest, ADirectoryAndAMissingDirectoryAreRefused) {
  std::filesystem::create_directory(dir.at("sub"));
  EXPECT_FALSE(writeWhole(dir.at("sub"), "x"));
  EXPECT_EQ(problem, "it is a directory");
  EXPECT_FALSE(writeWhole(dir.at("missing/x.ged"), "x"));
  EXPECT_EQ(problem, "No such file or directory");
}

TEST_F(PutInPlacePosixTest, TheIndexIsWrittenAsRecordsAndReadBack) {
  OutputWriter out(fs, dir.at("kinrow.idx"), {}, OutputOptions{.form = OutputForm::Records});
  ASSERT_TRUE(out.open().ok()) << out.problem();
  const std::uint8_t bytes[] = {1, 2, 3, 4};
  ASSERT_EQ(out.records().write(8, bytes), IoStatus::Ok);
  std::uint8_t back[4] = {};
  ASSERT_EQ(out.records().read(8, back), IoStatus::Ok);
  EXPECT_EQ(back[3], 4);
  ASSERT_TRUE(out.commit().ok()) << out.problem();
  EXPECT_EQ(std::filesystem::file_size(dir.at("kinrow.idx")), 12u);
  EXPECT_EQ(dir.listing(), "kinrow.idx");
}

}  // namespace
}  // namespace kinrow
