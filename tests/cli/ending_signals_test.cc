// Every subcommand ended by SIGTERM, SIGINT or SIGHUP while it puts its
// output in place, stalled at the sync and at the rename through the file
// system it is given: it ends with 128 + the signal's number and leaves
// nothing beside its output (no temporary, no staging directory), and the
// output is not there half made.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/posix_file_system.h"
#include "platform/temp_directory.h"
#include "support/small_families.h"

namespace kinrow::cli {
namespace {

enum class Stage { Sync, Rename };

const char* nameOf(Stage stage) { return stage == Stage::Sync ? "sync" : "rename"; }

// The machine's files, but the first sync (or the first rename, of an
// output or of a directory) of the command tells `reached` and waits
// there for ever: the signal finds the command in the middle of putting
// its output in place.
class StallingFileSystem final : public FileSystem {
 public:
  StallingFileSystem(Stage stage, int reached) : stage_(stage), reached_(reached) {}

  void stallAt(Stage stage) {
    if (stage != stage_) return;
    const char byte = 's';
    (void)::write(reached_, &byte, 1);
    for (;;) ::pause();  // until the signal ends the process
  }

  IoStatus openRecordFile(const std::string& name, RecordAccess access, std::unique_ptr<RecordFile>& file) override {
    return inner_.openRecordFile(name, access, file);
  }
  IoStatus createTextFile(const std::string& name, std::unique_ptr<TextFile>& file) override {
    return inner_.createTextFile(name, file);
  }
  IoStatus remove(const std::string& name) override { return inner_.remove(name); }
  IoStatus rename(const std::string& from, const std::string& to) override {
    stallAt(Stage::Rename);
    return inner_.rename(from, to);
  }
  IoStatus makeTemporaryDirectory(const std::string& name, std::string& made) override {
    return inner_.makeTemporaryDirectory(name, made);
  }
  IoStatus removeDirectory(const std::string& name) override { return inner_.removeDirectory(name); }
  std::vector<std::string> entriesOf(const std::string& name) override { return inner_.entriesOf(name); }
  bool exists(const std::string& name) override { return inner_.exists(name); }
  IoStatus makeDirectory(const std::string& name) override { return inner_.makeDirectory(name); }
  IoStatus makePrivateDirectories(const std::string& name) override { return inner_.makePrivateDirectories(name); }
  DirectoryAccess directoryAccess(const std::string& name) override { return inner_.directoryAccess(name); }
  void holdTemporary(const std::string& name) override { inner_.holdTemporary(name); }
  void releaseTemporary(const std::string& name) override { inner_.releaseTemporary(name); }
  bool identify(const std::string& name, FileIdentity& identity) override { return inner_.identify(name, identity); }
  bool fileState(const std::string& name, std::uint64_t& length, std::int64_t& changed) override {
    return inner_.fileState(name, length, changed);
  }
  Status findOutputPlace(const std::string& name, OutputPlace& place, bool anyCase) override {
    return inner_.findOutputPlace(name, place, anyCase);
  }
  Status openOutput(const OutputPlace& place, OutputForm form, const std::string& temporaryStem,
                    std::unique_ptr<OutputFile>& file) override {
    Status status = inner_.openOutput(place, form, temporaryStem, file);
    if (status.ok()) file = std::make_unique<StallingOutput>(*this, std::move(file));
    return status;
  }
  LockStatus lockDirectory(const std::string& name, std::unique_ptr<DirectoryLock>& lock) override {
    return inner_.lockDirectory(name, lock);
  }
  std::string failureReason() const override { return inner_.failureReason(); }

 private:
  class StallingOutput final : public OutputFile {
   public:
    StallingOutput(StallingFileSystem& files, std::unique_ptr<OutputFile> inner)
        : files_(files), inner_(std::move(inner)) {}
    std::unique_ptr<TextFile> takeText() override { return inner_->takeText(); }
    std::unique_ptr<RecordFile> takeRecords() override { return inner_->takeRecords(); }
    Status sync() override {
      files_.stallAt(Stage::Sync);
      return inner_->sync();
    }
    Status putInPlace() override {
      files_.stallAt(Stage::Rename);
      return inner_->putInPlace();
    }
    void abandon() override { inner_->abandon(); }

   private:
    StallingFileSystem& files_;
    std::unique_ptr<OutputFile> inner_;
  };

  PosixFileSystem inner_ = PosixFileSystem::withNativeNames();
  Stage stage_;
  int reached_;
};

// The names under `directory`, every level, sorted.
std::vector<std::string> everythingIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
    names.push_back(std::filesystem::relative(entry.path(), directory).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

constexpr const char* SmallGedcom =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Eve /Smith/\n1 FAMC @F1@\n"
    "0 @I2@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Mary /Brown/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n0 TRLR\n";

struct Command {
  const char* name;
  // The arguments, "@" standing for the scratch directory.
  std::vector<std::string> arguments;
};

// Each subcommand that puts a file in place (find writes none).
const std::vector<Command> Commands = {
    {"ahnentafel", {"ahnentafel", "@/data", "-o", "@/out/chart.txt"}},
    {"ahnentafel to a PDF", {"ahnentafel", "@/data", "-o", "@/out/chart.pdf"}},
    {"line", {"line", "@/data", "--from", "2", "--to", "1", "-o", "@/out/line.txt"}},
    {"pedigree", {"pedigree", "@/data", "-o", "@/out/tree.svg"}},
    {"render", {"render", "@/stream.prn", "-o", "@/out/stream.pdf"}},
    {"descendants", {"descendants", "@/data", "-p", "2", "-o", "@/out/report.html"}},
    {"relate", {"relate", "@/data", "1", "2", "-o", "@/out/relation.svg"}},
    {"fan", {"fan", "@/data", "-o", "@/out/fan.svg"}},
    {"family", {"family", "@/data", "-p", "2", "-o", "@/out/sheet.pdf"}},
    {"descendant-tree", {"descendant-tree", "@/data", "-p", "2", "-o", "@/out/tree.pdf"}},
    {"export", {"export", "@/data", "@/out/tree.ged"}},
    {"import into a new directory", {"import", "@/tree.ged", "@/out/new"}},
    {"import into an empty directory", {"import", "@/tree.ged", "@/out/empty"}},
};

TEST(EndingSignals, EveryCommandStalledPuttingItsOutputInPlaceLeavesNothingBehind) {
  for (const Command& command : Commands) {
    for (const Stage stage : {Stage::Sync, Stage::Rename}) {
      for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string what = std::string(command.name) + " at its " + nameOf(stage) + ", " + strsignal(signal);
        test::TempDirectory dir;
        test::eveAndHerParents().writeToDirectory(dir.at("data"));
        dir.put("stream.prn", "A line\r\n\f");
        dir.put("tree.ged", SmallGedcom);
        std::filesystem::create_directories(dir.path() / "out" / "empty");
        const std::vector<std::string> before = everythingIn(dir.path());

        std::vector<std::string> arguments;
        for (std::string argument : command.arguments) {
          if (argument.front() == '@') argument = dir.path().string() + argument.substr(1);
          arguments.push_back(argument);
        }
        int reached[2];
        ASSERT_EQ(::pipe(reached), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          ::close(reached[0]);
          std::ostringstream out, err;
          StallingFileSystem files(stage, reached[1]);
          CommandLineEnvironment environment{out, err, [](const ProgramOptions&) { return 0; }};
          environment.files = &files;
          const int status = runCommandLine(arguments, environment);
          // Done without stalling: the parent sees the pipe close.
          std::fprintf(stderr, "%s", err.str().c_str());
          ::_exit(status == 0 ? 99 : status);
        }
        ::close(reached[1]);
        char byte = 0;
        const ssize_t got = ::read(reached[0], &byte, 1);
        ::close(reached[0]);
        if (got == 1) ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(got, 1) << what << ": never reached its " << nameOf(stage) << " (status "
                          << WEXITSTATUS(status) << ")";
        ASSERT_TRUE(WIFEXITED(status)) << what << ": ended by the signal itself, no cleanup";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << what;
        // Nothing beside what was there: the output was not put in place,
        // no temporary or staging directory stays.
        EXPECT_EQ(joined(everythingIn(dir.path())), joined(before)) << what;
      }
    }
  }
}

}  // namespace
}  // namespace kinrow::cli
