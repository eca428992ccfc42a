// The dialogue's chart file on the machine's own file system: written under
// a temporary beside the file it replaces (the target of a link, with its
// mode), put in place when the chart ends however it ends, written into
// when it is a FIFO or a device, and never put over a data set's file by a
// name that changes while it is opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "io/file_table.h"
#include "platform/posix_file_system.h"
#include "platform/posix_platform.h"
#include "platform/temp_directory.h"
#include "support/recording_failure_handler.h"

namespace kinrow::test {
namespace {

namespace fs = std::filesystem;

// The names in `directory` that begin with "." + `name` + ".": the
// temporaries of an output of that name.
std::vector<std::string> temporariesBeside(const std::string& directory, const std::string& name) {
  std::vector<std::string> found;
  const std::string prefix = "." + name + ".";
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string entryName = entry.path().filename().string();
    if (entryName.rfind(prefix, 0) == 0) found.push_back(entryName);
  }
  return found;
}

unsigned modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return static_cast<unsigned>(info.st_mode & 0777);
}

struct ChartFileOnDisk : ::testing::Test {
  TempDirectory dir;
  PosixFileSystem files = PosixFileSystem::withNativeNames();
  RecordingFailureHandler handler;
};

// A link's target is replaced, not the link; it keeps its mode; until the
// chart ends it is as it was and the text goes to a temporary beside it
// that carries this run's number.
TEST_F(ChartFileOnDisk, ALinksTargetIsReplacedWithItsModeWhenTheChartEnds) {
  dir.put("charts/kept.txt", "an older chart\r\n");
  ASSERT_EQ(::chmod(dir.at("charts/kept.txt").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("charts/kept.txt", dir.at("AHNENTAF.TXT").c_str()), 0);
  FileTable table(files, handler);
  TextChannel& text = table.createText(dir.at("AHNENTAF.TXT"), Loc::AhnentafelCreateChartFile);
  text.writeLine("AHNENTAFEL CHART", Loc::AhnentafelEntryFile);
  text.writeLine("1  SMITH, Eve (1)", Loc::AhnentafelEntryFile);
  table.flushQuietly();
  EXPECT_EQ(dir.read("charts/kept.txt"), "an older chart\r\n");
  const std::vector<std::string> writing = temporariesBeside(dir.at("charts"), "kept.txt");
  ASSERT_EQ(writing.size(), 1u);
  EXPECT_EQ(writing[0].rfind(".kept.txt." + std::to_string(processNumber()) + "-", 0), 0u) << writing[0];
  EXPECT_EQ(dir.read("charts/" + writing[0]), "AHNENTAFEL CHART\r\n1  SMITH, Eve (1)\r\n");

  EXPECT_TRUE(table.close(FileSlot::ChartText, Loc::TrailerCloseChartText));
  EXPECT_TRUE(handler.failures.empty());
  EXPECT_TRUE(fs::is_symlink(dir.at("AHNENTAF.TXT")));
  EXPECT_EQ(fs::read_symlink(dir.at("AHNENTAF.TXT")), "charts/kept.txt");
  EXPECT_EQ(dir.read("charts/kept.txt"), "AHNENTAFEL CHART\r\n1  SMITH, Eve (1)\r\n");
  EXPECT_EQ(modeOf(dir.at("charts/kept.txt")), 0640u);
  EXPECT_TRUE(temporariesBeside(dir.at("charts"), "kept.txt").empty());
}

// A chart given up on a way out (Abort, the keys run out) keeps what was
// written, in the older file's place.
TEST_F(ChartFileOnDisk, AStoppedChartPutsWhatWasWrittenInPlace) {
  dir.put("DESCDAT.TXT", "an older chart, longer than what the stopped one wrote\r\n");
  {
    FileTable table(files, handler);
    table.createText(dir.at("DESCDAT.TXT"), Loc::DescendantCreateChartFile)
        .writeLine("the first entry", Loc::DescendantEntryFile);
    table.closeAllQuietly();
    EXPECT_EQ(dir.read("DESCDAT.TXT"), "the first entry\r\n");
  }
  // So does the end of the table itself.
  {
    FileTable table(files, handler);
    table.createText(dir.at("DESCDAT.TXT"), Loc::DescendantCreateChartFile)
        .writeLine("another start", Loc::DescendantEntryFile);
  }
  EXPECT_EQ(dir.read("DESCDAT.TXT"), "another start\r\n");
  EXPECT_TRUE(temporariesBeside(dir.path().string(), "DESCDAT.TXT").empty());
  EXPECT_TRUE(handler.failures.empty());
}

// What a run killed by SIGKILL left (a temporary named with its process
// number) is removed when the next chart file of that name is begun; a live
// run's temporary, and names of another form, stay.
TEST_F(ChartFileOnDisk, TheTemporaryOfAKilledRunIsRemovedByTheNextChart) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::string ended = ".AHNENTAF.TXT." + std::to_string(child) + "-Ab12Cd";
  const std::string alive = ".AHNENTAF.TXT." + std::to_string(::getppid()) + "-Xy34Zw";
  const std::vector<std::string> kept = {alive, ".AHNENTAF.TXT.notanumber-Ab12Cd", ".DESCDAT.TXT." + std::to_string(child) + "-Ab12Cd"};
  dir.put(ended, "cut");
  for (const std::string& name : kept) dir.put(name, "not ours to remove");
  FileTable table(files, handler);
  table.createText(dir.at("AHNENTAF.TXT"), Loc::AhnentafelCreateChartFile).writeLine("new", Loc::AhnentafelEntryFile);
  EXPECT_FALSE(fs::exists(dir.at(ended)));
  for (const std::string& name : kept) EXPECT_EQ(dir.read(name), "not ours to remove") << name;
  EXPECT_TRUE(table.close(FileSlot::ChartText, Loc::TrailerCloseChartText));
  EXPECT_EQ(dir.read("AHNENTAF.TXT"), "new\r\n");
}

// A FIFO with a reader, or a device, is written into and stays what it is;
// a FIFO that nobody reads is refused at once with its reason.
TEST_F(ChartFileOnDisk, AFifoOrADeviceIsWrittenIntoAndStaysWhatItIs) {
  ASSERT_EQ(::mkfifo(dir.at("read.fifo").c_str(), 0600), 0);
  // This test is the reader; the pipe holds the few bytes until it reads.
  const int reader = ::open(dir.at("read.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    FileTable table(files, handler);
    table.createText(dir.at("read.fifo"), Loc::AhnentafelCreateChartFile)
        .writeLine("through the pipe", Loc::AhnentafelEntryFile);
    EXPECT_TRUE(table.close(FileSlot::ChartText, Loc::TrailerCloseChartText));
  }
  std::string got;
  char buffer[256];
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  ::close(reader);
  EXPECT_EQ(got, "through the pipe\r\n");
  EXPECT_TRUE(fs::is_fifo(dir.at("read.fifo")));

  ASSERT_EQ(::symlink("/dev/null", dir.at("null.txt").c_str()), 0);
  {
    FileTable table(files, handler);
    table.createText(dir.at("null.txt"), Loc::AhnentafelCreateChartFile).writeLine("gone", Loc::AhnentafelEntryFile);
    EXPECT_TRUE(table.close(FileSlot::ChartText, Loc::TrailerCloseChartText));
  }
  EXPECT_TRUE(fs::is_symlink(dir.at("null.txt")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(handler.failures.empty());

  ASSERT_EQ(::mkfifo(dir.at("unread.fifo").c_str(), 0600), 0);
  auto returning = RecordingFailureHandler::returningAfterEveryFailure("the refusal is looked at");
  FileTable table(files, returning);
  table.createText(dir.at("unread.fifo"), Loc::AhnentafelCreateChartFile);
  ASSERT_EQ(returning.failures.size(), 1u);
  EXPECT_EQ(returning.failures[0].location, Loc::AhnentafelCreateChartFile);
  EXPECT_EQ(returning.failures[0].reason, "No process reads it");
  EXPECT_TRUE(fs::is_fifo(dir.at("unread.fifo")));
}

// The machine's file system, but the name `swapped` is made a link to
// `target` just after the chart file's place has been looked at: the name
// changes between the look and the open.
class SwappingFileSystem final : public FileSystem {
 public:
  SwappingFileSystem(std::string swapped, std::string target)
      : swapped_(std::move(swapped)), target_(std::move(target)) {}

  IoStatus openRecordFile(const std::string& name, RecordAccess access, std::unique_ptr<RecordFile>& file) override {
    return inner_.openRecordFile(name, access, file);
  }
  IoStatus createTextFile(const std::string& name, std::unique_ptr<TextFile>& file) override {
    return inner_.createTextFile(name, file);
  }
  IoStatus remove(const std::string& name) override { return inner_.remove(name); }
  IoStatus rename(const std::string& from, const std::string& to) override { return inner_.rename(from, to); }
  bool exists(const std::string& name) override { return inner_.exists(name); }
  DirectoryAccess directoryAccess(const std::string& name) override { return inner_.directoryAccess(name); }
  bool identify(const std::string& name, FileIdentity& identity) override { return inner_.identify(name, identity); }
  void holdTemporary(const std::string& name) override { inner_.holdTemporary(name); }
  void releaseTemporary(const std::string& name) override { inner_.releaseTemporary(name); }
  Status findOutputPlace(const std::string& name, OutputPlace& place, bool anyCase) override {
    const Status found = inner_.findOutputPlace(name, place, anyCase);
    if (name == swapped_) {
      (void)::unlink(swapped_.c_str());
      EXPECT_EQ(::symlink(target_.c_str(), swapped_.c_str()), 0);
    }
    return found;
  }
  Status openOutput(const OutputPlace& place, OutputForm form, const std::string& temporaryStem,
                    std::unique_ptr<OutputFile>& file) override {
    return inner_.openOutput(place, form, temporaryStem, file);
  }
  std::string failureReason() const override { return inner_.failureReason(); }

 private:
  PosixFileSystem inner_ = PosixFileSystem::withNativeNames();
  std::string swapped_;
  std::string target_;
};

// Looked at as a regular file, a FIFO or /dev/null, then swapped to a link
// to another data set's INDIV2.DAT: the data file keeps its bytes. A file
// that was regular is replaced by its name (the link goes, the chart is
// there); a stream is refused, as what was opened is not what was looked at.
TEST_F(ChartFileOnDisk, ANameSwappedToALinkToADataFileWhileItIsOpenedLeavesTheDataFile) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    bool written;  // the chart is put in place under the name
  };
  const Case cases[] = {
      {"a regular file", [](const std::string& at) { std::ofstream(at) << "older"; }, true},
      {"nothing", [](const std::string&) {}, true},
      {"a FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, false},
      {"a link to /dev/null", [](const std::string& at) { ASSERT_EQ(::symlink("/dev/null", at.c_str()), 0); }, false},
  };
  dir.put("other/INDIV2.DAT", "another data set's people");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = dir.at("AHNENTAF.TXT");
    std::error_code ignored;
    fs::remove(name, ignored);
    c.make(name);
    // A FIFO is opened only with a reader there.
    int reader = -1;
    if (fs::is_fifo(name)) reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
    SwappingFileSystem swapping(name, dir.at("other/INDIV2.DAT"));
    auto returning = RecordingFailureHandler::returningAfterEveryFailure("what the refusal leaves is looked at");
    {
      FileTable table(swapping, returning);
      table.createText(name, Loc::AhnentafelCreateChartFile).writeLine("the chart", Loc::AhnentafelEntryFile);
      table.close(FileSlot::ChartText, Loc::TrailerCloseChartText);
    }
    if (reader >= 0) ::close(reader);
    EXPECT_EQ(dir.read("other/INDIV2.DAT"), "another data set's people");
    if (c.written) {
      EXPECT_TRUE(returning.failures.empty());
      EXPECT_FALSE(fs::is_symlink(name));
      EXPECT_EQ(dir.read("AHNENTAF.TXT"), "the chart\r\n");
    } else {
      ASSERT_EQ(returning.failures.size(), 1u);
      EXPECT_EQ(returning.failures[0].location, Loc::AhnentafelCreateChartFile);
      EXPECT_EQ(returning.failures[0].reason, "It changed while it was opened");
    }
    EXPECT_TRUE(temporariesBeside(dir.path().string(), "AHNENTAF.TXT").empty());
  }
}

}  // namespace
}  // namespace kinrow::test
