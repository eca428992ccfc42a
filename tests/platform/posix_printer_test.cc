#include "platform/posix_printer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/posix_platform.h"
#include "platform/temp_directory.h"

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

TEST(PosixPrinter, APlainFileIsAppendedToJobByJob) {
  TempDirectory dir;
  dir.put("printer.out", "earlier|");
  PosixPrinter printer(dir.at("printer.out"));
  EXPECT_EQ(printer.write(Job), IoStatus::Ok);
  EXPECT_EQ(printer.write("more"), IoStatus::Ok);
  EXPECT_EQ(printer.endJob(), IoStatus::Ok);
  EXPECT_EQ(printer.endJob(), IoStatus::Ok);  // nothing open: nothing to hand over
  EXPECT_EQ(printer.write("second job"), IoStatus::Ok);
  EXPECT_EQ(printer.endJob(), IoStatus::Ok);
  EXPECT_EQ(dir.read("printer.out"), "earlier|" + Job + "more" + "second job");

  PosixPrinter fresh(dir.at("new.out"));  // a plain file that is not there yet
  EXPECT_EQ(fresh.write("x"), IoStatus::Ok);
  EXPECT_EQ(fresh.endJob(), IoStatus::Ok);
  EXPECT_EQ(dir.read("new.out"), "x");
}

TEST(PosixPrinter, ACommandGetsTheBytesAndIsWaitedForAtTheEndOfTheJob) {
  TempDirectory dir;
  PosixPrinter printer("|cat > '" + dir.at("piped.out") + "'");
  EXPECT_EQ(printer.write(Job), IoStatus::Ok);
  EXPECT_EQ(printer.write(std::string(200000, 'x')), IoStatus::Ok);  // more than a pipe holds
  EXPECT_EQ(printer.endJob(), IoStatus::Ok);
  EXPECT_EQ(dir.read("piped.out"), Job + std::string(200000, 'x'));

  // Each job runs the command again.
  EXPECT_EQ(printer.write("two"), IoStatus::Ok);
  EXPECT_EQ(printer.endJob(), IoStatus::Ok);
  EXPECT_EQ(dir.read("piped.out"), "two");
}

TEST(PosixPrinter, UnreachableDestinationsAreOffLine) {
  TempDirectory dir;
  for (const std::string& destination : {dir.at("missing/printer.out"), std::string("/dev/kinrow-no-such-printer"),
                                        dir.path().string()}) {
    PosixPrinter printer(destination);
    EXPECT_EQ(printer.write(Job), IoStatus::DeviceFault) << destination;
    EXPECT_EQ(printer.endJob(), IoStatus::Ok) << destination;
  }
  EXPECT_EQ(dir.listing(), "");
}

TEST(PosixPrinter, ACommandThatCannotRunOrFailsIsOffLine) {
  for (const std::string& command : {std::string("|kinrow-no-such-command-here"), std::string("|cat > /dev/null; exit 3")}) {
    PosixPrinter printer(command);
    // The command may already have ended when the bytes arrive (a broken
    // pipe) or only report at the end of the job: one of the two says so.
    const IoStatus written = printer.write(Job);
    const IoStatus ended = printer.endJob();
    EXPECT_NE(written, IoStatus::Other) << command;
    EXPECT_NE(ended, IoStatus::Other) << command;
    EXPECT_TRUE((written == IoStatus::DeviceFault) != (ended == IoStatus::DeviceFault)) << command;
  }
}

TEST(PosixPrinter, WriteErrorsOtherThanOffLineAreOther) {
  PosixPrinter printer("/dev/full");  // ENOSPC on every write
  EXPECT_EQ(printer.write(Job), IoStatus::Other);
  EXPECT_EQ(printer.endJob(), IoStatus::Ok);
}

TEST(PosixPrinter, TheSpoolerIsLookedUpOnPath) {
  TempDirectory dir;
  dir.put("bin/lp", "#!/bin/sh\n");
  dir.put("bin/notexec/lp", "");
  std::filesystem::permissions(dir.at("bin/lp"), std::filesystem::perms::owner_all);
  EXPECT_TRUE(foundOnPath("lp", ("/nonexistent::" + dir.at("bin")).c_str()));
  EXPECT_FALSE(foundOnPath("lp", dir.at("bin/notexec").c_str()));  // a directory named lp
  EXPECT_FALSE(foundOnPath("lp", "/nonexistent"));
  EXPECT_FALSE(foundOnPath("lp", nullptr));
}

}  // namespace
}  // namespace kinrow
