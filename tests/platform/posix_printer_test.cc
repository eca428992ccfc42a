#include "platform/posix_printer.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/printer_setting.h"
#include "platform/posix_platform.h"
#include "platform/temp_directory.h"
#include "platform/terminal_session.h"

namespace kinrow {
namespace {

using test::TempDirectory;

// As the program does from its start, so a command that has gone away
// fails the write instead of ending the tests.
const bool BrokenPipesIgnored = [] {
  ignoreBrokenPipes();
  return true;
}();

const std::string Job = "\x1b@\x1bM chart line\r\n\f";  // ESC/P bytes go through as they are
// Short enough for a test to wait it out; commands that never read or
// never end stand for the ones that stop for good.
constexpr int ShortLimit = 300;

std::unique_ptr<PosixPrinter> printerFor(const std::string& setting, int limit = PosixPrinter::NoProgressMillis) {
  return std::make_unique<PosixPrinter>(parsePrinterDestination(setting.c_str()), limit);
}

// An environment variable set for the life of the object.
class Setting {
 public:
  Setting(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~Setting() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

void putScript(const TempDirectory& dir, const std::string& name, const std::string& body) {
  dir.put(name, "#!/bin/sh\n" + body);
  std::filesystem::permissions(dir.at(name), std::filesystem::perms::owner_all);
}

TEST(PosixPrinter, APlainFileIsAppendedToJobByJob) {
  TempDirectory dir;
  dir.put("printer.out", "earlier|");
  auto printer = printerFor(dir.at("printer.out"));
  EXPECT_EQ(printer->probe(), IoStatus::Ok);
  EXPECT_EQ(printer->write(Job), IoStatus::Ok);
  EXPECT_EQ(printer->write("more"), IoStatus::Ok);
  EXPECT_EQ(printer->endJob(), IoStatus::Ok);
  EXPECT_EQ(printer->endJob(), IoStatus::Ok);  // nothing open: nothing to hand over
  EXPECT_EQ(printer->write("second job"), IoStatus::Ok);
  EXPECT_EQ(printer->endJob(), IoStatus::Ok);
  EXPECT_EQ(dir.read("printer.out"), "earlier|" + Job + "more" + "second job");

  auto fresh = printerFor(dir.at("new.out"));  // a plain file that is not there yet
  EXPECT_EQ(fresh->write("x"), IoStatus::Ok);
  EXPECT_EQ(fresh->endJob(), IoStatus::Ok);
  EXPECT_EQ(dir.read("new.out"), "x");
}

TEST(PosixPrinter, ACommandGetsTheBytesAndIsWaitedForAtTheEndOfTheJob) {
  TempDirectory dir;
  auto printer = printerFor("|cat > '" + dir.at("piped.out") + "'");
  EXPECT_EQ(printer->probe(), IoStatus::Ok);
  EXPECT_EQ(printer->write(Job), IoStatus::Ok);
  EXPECT_EQ(printer->write(std::string(200000, 'x')), IoStatus::Ok);  // more than a pipe holds
  EXPECT_EQ(printer->endJob(), IoStatus::Ok);
  EXPECT_EQ(dir.read("piped.out"), Job + std::string(200000, 'x'));

  // Each job runs the command again.
  EXPECT_EQ(printer->write("two"), IoStatus::Ok);
  EXPECT_EQ(printer->endJob(), IoStatus::Ok);
  EXPECT_EQ(dir.read("piped.out"), "two");
}

TEST(PosixPrinter, UnreachableDestinationsAreOffLineAtTheProbe) {
  TempDirectory dir;
  const std::string here = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path());
  struct Case {
    std::string setting;
    std::string reason;  // part of what the printer says
  } cases[] = {
      {dir.at("missing/printer.out"), "No such file or directory"},
      {"/dev/kinrow-no-such-printer", "No such file or directory"},
      {dir.path().string(), "Is a directory"},
      {"|kinrow-no-such-command-here -x", "kinrow-no-such-command-here was not found"},
      {"|/nonexistent/bin/lp", "/nonexistent/bin/lp cannot be run"},
      {"pdf:" + dir.at("missing/chart.pdf"), "No such file or directory"},
      {"pdf:|kinrow-no-such-command-here", "was not found"},
      {"pfd:x.pdf", "unknown prefix \"pfd:\""},
      {"pdf:", "no file"},
      {"|  ", "no command"},
  };
  for (const Case& c : cases) {
    auto printer = printerFor(c.setting);
    EXPECT_EQ(printer->probe(), IoStatus::DeviceFault) << c.setting;
    EXPECT_NE(printer->failureReason().find(c.reason), std::string::npos) << c.setting << ": " << printer->failureReason();
    // Writing anyway finds it just as unreachable, and makes nothing.
    EXPECT_EQ(printer->write(Job), IoStatus::DeviceFault) << c.setting;
    EXPECT_EQ(printer->endJob(), IoStatus::Ok) << c.setting;
  }
  std::filesystem::current_path(here);
  EXPECT_EQ(dir.listing(), "");
}

TEST(PosixPrinter, ACommandThatFailsIsOffLineWithItsOwnWords) {
  auto printer = printerFor("|cat > /dev/null; echo 'lp: the queue is stopped' >&2; exit 3");
  EXPECT_EQ(printer->probe(), IoStatus::Ok);
  EXPECT_EQ(printer->write(Job), IoStatus::Ok);
  EXPECT_EQ(printer->endJob(), IoStatus::DeviceFault);
  EXPECT_EQ(printer->failureReason(), "lp: the queue is stopped (ended with status 3)");

  // One that ends before it has read everything: the write says so.
  auto early = printerFor("|exec true");
  EXPECT_EQ(early->probe(), IoStatus::Ok);
  IoStatus written = IoStatus::Ok;
  for (int i = 0; i < 64 && written == IoStatus::Ok; ++i) written = early->write(std::string(65536, 'x'));
  EXPECT_EQ(written, IoStatus::DeviceFault);
  EXPECT_EQ(early->failureReason(), "the printer command ended before it took all the bytes");
}

// A command that ends leaving a process of its group behind: the group is
// ended with it (the leftover killed, not left to run on) and the command's
// own status is what the job reports.
TEST(PosixPrinter, WhatACommandLeavesOfItsGroupEndsWithIt) {
  TempDirectory dir;
  // The leftover, orphaned when the command ends, comes back to this
  // process, which can then see how it ended.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (const int exitStatus : {0, 4}) {
    auto printer = printerFor("|sleep 300 </dev/null >/dev/null 2>&1 & echo $! >'" + dir.at("left.pid") +
                              "'; cat >/dev/null; exit " + std::to_string(exitStatus));
    ASSERT_EQ(printer->probe(), IoStatus::Ok);
    ASSERT_EQ(printer->write(Job), IoStatus::Ok);
    EXPECT_EQ(printer->endJob(), exitStatus == 0 ? IoStatus::Ok : IoStatus::DeviceFault);
    if (exitStatus != 0) {
      EXPECT_EQ(printer->failureReason(), "the printer command ended with status 4");
    }
    const pid_t left = static_cast<pid_t>(std::stol(dir.read("left.pid")));
    int status = 0;
    ASSERT_EQ(::waitpid(left, &status, 0), left);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(PosixPrinter, WriteErrorsOtherThanOffLineAreOther) {
  auto printer = printerFor("/dev/full");  // ENOSPC on every write
  EXPECT_EQ(printer->write(Job), IoStatus::Other);
  EXPECT_EQ(printer->failureReason(), "No space left on device");
  EXPECT_EQ(printer->endJob(), IoStatus::Ok);
}

TEST(PosixPrinter, ADestinationThatStopsTakingBytesOrNeverEndsIsOffLine) {
  TempDirectory dir;
  // The command stops reading: the bytes beyond what a pipe holds wait in
  // vain. The screen is drawn once before the wait.
  auto stuck = printerFor("|echo $$ > '" + dir.at("pid") + "'; exec sleep 100", ShortLimit);
  int notices = 0;
  stuck->setWaitNotice([&notices] { ++notices; });
  EXPECT_EQ(stuck->probe(), IoStatus::Ok);
  EXPECT_EQ(stuck->write(std::string(1 << 20, 'x')), IoStatus::DeviceFault);
  EXPECT_EQ(stuck->failureReason(), "the printer took no bytes for 0 seconds");
  EXPECT_EQ(notices, 1);
  // The command has been ended and waited for: no such process is left.
  // (On a busy machine it may have been ended before it wrote its number.)
  const pid_t pid = std::atoi(dir.read("pid").c_str());
  if (pid > 0) {
    EXPECT_NE(::kill(pid, 0), 0);
  }

  // The command reads everything and then never ends.
  auto endless = printerFor("|cat > /dev/null; exec sleep 100", ShortLimit);
  EXPECT_EQ(endless->write(Job), IoStatus::Ok);
  EXPECT_EQ(endless->endJob(), IoStatus::DeviceFault);
  EXPECT_EQ(endless->failureReason(), "the printer command did not end within 0 seconds");
}

TEST(PosixPrinter, PdfFilesAreNumberedJobByJob) {
  TempDirectory dir;
  auto printer = printerFor("pdf:" + dir.at("chart.pdf"));
  for (const char* document : {"one", "two", "three"}) {
    EXPECT_EQ(printer->probe(), IoStatus::Ok);
    EXPECT_EQ(printer->write(document), IoStatus::Ok);
    EXPECT_EQ(printer->endJob(), IoStatus::Ok);
  }
  EXPECT_EQ(dir.listing(), "chart-2.pdf chart-3.pdf chart.pdf");
  EXPECT_EQ(dir.read("chart.pdf"), "one");
  EXPECT_EQ(dir.read("chart-3.pdf"), "three");

  struct Case {
    const char* file;
    int job;
    const char* name;
  } cases[] = {{"chart.pdf", 1, "chart.pdf"},         {"chart.pdf", 2, "chart-2.pdf"},
               {"out/my.charts/c", 12, "out/my.charts/c-12"}, {"/tmp/.pdf", 3, "/tmp/.pdf-3"},
               {"a.b.pdf", 2, "a.b-2.pdf"}};
  for (const Case& c : cases) EXPECT_EQ(numberedPdfName(c.file, c.job), c.name) << c.file << " " << c.job;
}

std::unique_ptr<PosixPrinter> guardedPrinterFor(const std::string& setting, const std::vector<std::string>& inputs = {}) {
  auto printer = printerFor(setting);
  printer->protectNames({"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "kinrow.idx"});
  printer->protectFiles(inputs);
  return printer;
}

// No destination writes into the run's data: not a data set's file by its
// name (in any case, of this data set or another, through a link or not),
// not an input of the run by its identity; nothing is written there and
// the file stays as it was.
TEST(PosixPrinter, TheRunsDataIsNeverAPrinter) {
  TempDirectory dir;
  std::filesystem::create_directories(dir.at("data"));
  dir.put("data/INDIV2.DAT", "people");
  dir.put("data/marr2.dat", "families");
  dir.put("tree.ged", "0 HEAD");
  ::symlink(dir.at("data/INDIV2.DAT").c_str(), dir.at("innocent.prn").c_str());
  ::symlink(dir.at("tree.ged").c_str(), dir.at("tree.prn").c_str());
  struct Case {
    std::string setting;
    std::string refusal;  // the end of the reason
  } cases[] = {
      {dir.at("data/INDIV2.DAT"), "INDIV2.DAT is a data set's file"},
      {dir.at("data/marr2.dat"), "MARR2.DAT is a data set's file"},
      {dir.at("innocent.prn"), "INDIV2.DAT is a data set's file"},
      {dir.at("tree.prn"), "it is a file this run reads"},
      {dir.at("tree.ged"), "it is a file this run reads"},
      {"pdf:" + dir.at("data/INDIV2.DAT"), "INDIV2.DAT is a data set's file"},
      {"pdf:" + dir.at("innocent.prn"), "INDIV2.DAT is a data set's file"},
      {"pdf:" + dir.at("data/NAME2.DAT"), "NAME2.DAT is a data set's file"},  // not there yet
      {"pdf:" + dir.at("tree.ged"), "it is a file this run reads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    auto printer = guardedPrinterFor(c.setting, {dir.at("tree.ged")});
    EXPECT_EQ(printer->write(Job), IoStatus::DeviceFault);
    const std::string reason = printer->failureReason();
    EXPECT_EQ(reason.substr(reason.size() - std::min(reason.size(), c.refusal.size())), c.refusal) << reason;
    EXPECT_EQ(printer->endJob(), IoStatus::Ok);
  }
  EXPECT_EQ(dir.read("data/INDIV2.DAT"), "people");
  EXPECT_EQ(dir.read("data/marr2.dat"), "families");
  EXPECT_EQ(dir.read("tree.ged"), "0 HEAD");
  EXPECT_EQ(dir.listing(), "data innocent.prn tree.ged tree.prn");
  EXPECT_FALSE(std::filesystem::exists(dir.at("data/NAME2.DAT")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.at("data")), {}), 2);
}

// A PDF file is never emptied first and never removed: a document is made
// under a temporary name and renamed over the old one when whole; one that
// fails leaves the old document (or the device) as it was.
TEST(PosixPrinter, APdfFileIsReplacedWholeOrNotAtAll) {
  TempDirectory dir;
  dir.put("out.pdf", "the old document");
  ::chmod(dir.at("out.pdf").c_str(), 0640);
  {
    auto printer = guardedPrinterFor("pdf:" + dir.at("out.pdf"));
    EXPECT_EQ(printer->write("the new "), IoStatus::Ok);
    EXPECT_EQ(dir.read("out.pdf"), "the old document");  // untouched while the job goes on
    EXPECT_EQ(printer->write("document"), IoStatus::Ok);
    EXPECT_EQ(printer->endJob(), IoStatus::Ok);
  }
  EXPECT_EQ(dir.read("out.pdf"), "the new document");
  struct stat info;
  ASSERT_EQ(::stat(dir.at("out.pdf").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(dir.listing(), "out.pdf");
  {
    // A job that never ends (the run stopped) leaves no document and no
    // temporary behind.
    auto printer = guardedPrinterFor("pdf:" + dir.at("out.pdf"));
    EXPECT_EQ(printer->write("half a docu"), IoStatus::Ok);
  }
  EXPECT_EQ(dir.read("out.pdf"), "the new document");
  EXPECT_EQ(dir.listing(), "out.pdf");

  // A device is written into as it is: on a full one the job fails and
  // the device stays (a copy of /dev/full where one can be made).
  std::string full = "/dev/full";
  if (::mknod(dir.at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) full = dir.at("full");
  auto printer = guardedPrinterFor("pdf:" + full);
  EXPECT_EQ(printer->write(std::string(1 << 16, 'x')), IoStatus::Other);
  EXPECT_EQ(printer->failureReason(), "No space left on device");
  ASSERT_EQ(::stat(full.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(PosixPrinter, TheSpoolerTakesThePdfAsAnOrdinaryJobWhenThereIsADefaultPrinter) {
  TempDirectory dir;
  // A spooler of our own: lp keeps its arguments and the job, lpstat -d
  // answers from a file.
  putScript(dir, "bin/lp", "echo \"$*\" > '" + dir.at("lp.args") + "'\ncat > '" + dir.at("lp.job") +
                               "'\nif [ -e '" + dir.at("lp.fails") + "' ]; then echo 'lp: Error - The printer or class does not exist.' >&2; exit 1; fi\n");
  // lpstat speaks the language of the locale; in the C locale, English.
  putScript(dir, "bin/lpstat",
            "if [ \"$LC_ALL\" = C ]; then cat '" + dir.at("lpstat.says") + "'; else echo 'Standardziel: laser'; fi\n");
  Setting language("LC_ALL", std::string("de_DE.UTF-8"));
  Setting path("PATH", dir.at("bin") + ":/usr/bin:/bin");
  Setting lpdest("LPDEST", std::nullopt);
  Setting printerName("PRINTER", std::nullopt);

  dir.put("lpstat.says", "system default destination: laser\n");
  auto printer = printerFor("");
  EXPECT_EQ(printer->probe(), IoStatus::Ok) << printer->failureReason();
  EXPECT_EQ(printer->write("%PDF-1.5 document"), IoStatus::Ok);
  EXPECT_EQ(printer->endJob(), IoStatus::Ok) << printer->failureReason();
  EXPECT_EQ(dir.read("lp.args"), "-s -t KINROW chart\n");  // no -o raw
  EXPECT_EQ(dir.read("lp.job"), "%PDF-1.5 document");

  dir.put("lpstat.says", "no system default destination\n");
  EXPECT_EQ(printer->probe(), IoStatus::DeviceFault);
  EXPECT_EQ(printer->failureReason(), "no default printer (lpstat -d: no system default destination)");
  {
    // A printer named in LPDEST or PRINTER is what lp takes.
    Setting named("LPDEST", std::string("laser"));
    EXPECT_EQ(printer->probe(), IoStatus::Ok);
  }

  // With the print server down no printer is known at all: the server's
  // own state is the reason.
  putScript(dir, "bin/lpstat",
            "if [ \"$1\" = -r ]; then echo 'scheduler is not running'; "
            "else echo 'lpstat: No destinations added.' >&2; exit 1; fi\n");
  EXPECT_EQ(printer->probe(), IoStatus::DeviceFault);
  EXPECT_EQ(printer->failureReason(), "the print server is not running (lpstat -r: scheduler is not running)");
  putScript(dir, "bin/lpstat",
            "if [ \"$LC_ALL\" = C ]; then cat '" + dir.at("lpstat.says") + "'; else echo 'Standardziel: laser'; fi\n");

  // The job's title names the chart and the person, in the locale's
  // characters (here the C locale's, which has no é).
  dir.put("lpstat.says", "system default destination: laser\n");
  printer->titleJob("Ahnentafel chart of ASHFORD, G\x82rard (1)");
  EXPECT_EQ(printer->probe(), IoStatus::Ok) << printer->failureReason();
  EXPECT_EQ(printer->write("%PDF-1.5 document"), IoStatus::Ok);
  EXPECT_EQ(printer->endJob(), IoStatus::Ok) << printer->failureReason();
  EXPECT_EQ(dir.read("lp.args"), "-s -t Ahnentafel chart of ASHFORD, G?rard (1)\n");

  dir.put("lp.fails", "");
  EXPECT_EQ(printer->write("document"), IoStatus::Ok);
  EXPECT_EQ(printer->endJob(), IoStatus::DeviceFault);
  EXPECT_EQ(printer->failureReason(),
            "lp: Error - The printer or class does not exist. (ended with status 1)");

  Setting noSpooler("PATH", dir.at("nothing"));
  EXPECT_EQ(printer->probe(), IoStatus::DeviceFault);
  EXPECT_NE(printer->failureReason().find("lp was not found"), std::string::npos);
}

// A signal that ends the program ends its printer command too, before the
// command could hand a partial job over.
void endsTheCommand(int signal) {
  TempDirectory dir;
  ASSERT_EQ(::mkfifo(dir.at("started").c_str(), 0600), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    TerminalSession session(-1, -1);  // the program's signal handlers
    auto printer = printerFor("|echo $$ > '" + dir.at("started") + "'; exec cat > /dev/null");
    if (printer->write(Job) != IoStatus::Ok) ::_exit(99);
    // The job is under way: the test may end the program now.
    if (::write(ready[1], "r", 1) != 1) ::_exit(98);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  std::string started;
  {
    std::ifstream fifo(dir.at("started"));
    std::getline(fifo, started);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  const pid_t command = std::atoi(started.c_str());
  ASSERT_GT(command, 0);
  ASSERT_EQ(::kill(program, signal), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << signal << ": " << status;
  ASSERT_EQ(::waitpid(command, &status, 0), command);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << signal << ": the command ended by itself: " << status;
}

TEST(PosixPrinter, AnEndingSignalEndsTheRunningCommand) {
  // Orphans of the program under test come back to this process.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) endsTheCommand(signal);
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(PosixPrinter, CommandsThatCannotStartAreFoundBeforeTheyRun) {
  TempDirectory dir;
  dir.put("bin/lp", "#!/bin/sh\n");
  dir.put("bin/notexec/lp", "");
  std::filesystem::permissions(dir.at("bin/lp"), std::filesystem::perms::owner_all);
  EXPECT_TRUE(foundOnPath("lp", ("/nonexistent::" + dir.at("bin")).c_str()));
  EXPECT_FALSE(foundOnPath("lp", dir.at("bin/notexec").c_str()));  // a directory named lp
  EXPECT_FALSE(foundOnPath("lp", "/nonexistent"));
  EXPECT_FALSE(foundOnPath("lp", nullptr));

  const std::string path = dir.at("bin");
  struct Case {
    std::string command;
    bool starts;
  } cases[] = {
      {"lp -d laser", true},
      {"  lp", true},
      {"lpr -P laser", false},
      {dir.at("bin/lp") + " -o raw", true},
      {dir.at("bin/none"), false},
      {"exec lpr", true},                 // the shell's own words: the shell decides
      {"LPDEST=x lpr", true},             // an assignment first
      {"\"lpr\" -P x", true},             // quoted
      {"$HOME/bin/print", true},          // an expansion
      {"(lpr)", true},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(commandCanStart(c.command, path.c_str(), reason), c.starts) << c.command;
    EXPECT_EQ(reason.empty(), c.starts) << c.command;
  }
}

}  // namespace
}  // namespace kinrow
