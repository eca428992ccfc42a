// Names on the real file system: code page 437 text in the character set of
// the locale, "~" for the home directory, what a directory allows, the
// system's reasons for failures, and the files a fatal signal removes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "text/cp437.h"
#include "platform/native_name.h"
#include "platform/posix_file_system.h"
#include "platform/signal_cleanup.h"
#include "platform/temp_directory.h"
#include "platform/terminal_session.h"

namespace kinrow::test {
namespace {

// A data directory "<tmp>/Généalogie/Famille ñ" spelled in `native` bytes.
std::string accentedDirectory(const TempDirectory& dir, const std::string& native) {
  dir.put(native + "/INDIV2.DAT", std::string(184, 'x'));
  return dir.at(native);
}

// The same in the program's code page 437 text, DOS style.
std::string programName(const TempDirectory& dir, const std::string& cp437) { return dir.path().string() + "\\" + cp437; }

TEST(NativeNames, AccentedNamesReachTheFileSystemInTheLocalesCharacterSet) {
  struct Case {
    const char* charset;
    std::string native;  // the directory's name on disk
  };
  const Case cases[] = {
      {"UTF-8", "G\xc3\xa9n\xc3\xa9" "alogie/Famille \xc3\xb1"},
      {"ISO-8859-1", "G\xe9n\xe9" "alogie/Famille \xf1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    TempDirectory dir;
    accentedDirectory(dir, c.native);
    PosixFileSystem fs{NameEncoding(c.charset)};
    const std::string data = programName(dir, "G\x82n\x82" "alogie\\Famille \xA4\\");
    EXPECT_EQ(fs.directoryAccess(data), DirectoryAccess::Writable);
    EXPECT_TRUE(fs.exists(data + "indiv2.dat"));
    std::unique_ptr<RecordFile> file;
    ASSERT_EQ(fs.openRecordFile(data + "indiv2.dat", RecordAccess::ReadOnly, file), IoStatus::Ok);
    std::uint64_t length = 0;
    EXPECT_EQ(file->length(length), IoStatus::Ok);
    EXPECT_EQ(length, 184u);
    EXPECT_EQ(file->close(), IoStatus::Ok);
    // A new file is made under the same spelling.
    std::unique_ptr<TextFile> chart;
    ASSERT_EQ(fs.createTextFile(data + "AHNENTAF.TXT", chart), IoStatus::Ok);
    EXPECT_EQ(chart->close(), IoStatus::Ok);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / c.native / "AHNENTAF.TXT"));
  }
}

TEST(NativeNames, ACharacterTheCharacterSetLacksIsNotFound) {
  TempDirectory dir;
  PosixFileSystem fs{NameEncoding("ISO-8859-1")};
  // A box line (179) and sigma (228) have no spelling in Latin-1.
  for (const char* name : {"\xB3", "\xE4"}) {
    const std::string data = programName(dir, name) + "\\";
    EXPECT_EQ(fs.directoryAccess(data), DirectoryAccess::Missing);
    EXPECT_FALSE(fs.exists(data + "indiv2.dat"));
    std::unique_ptr<RecordFile> file;
    EXPECT_EQ(fs.openRecordFile(data + "indiv2.dat", RecordAccess::ReadOnly, file), IoStatus::Other);
    EXPECT_NE(fs.failureReason().find("ISO-8859-1"), std::string::npos) << fs.failureReason();
  }
}

TEST(NativeNames, ALeadingTildeIsTheHomeDirectory) {
  TempDirectory dir;
  dir.put("data/INDIV2.DAT", std::string(92, 'x'));
  const char* old = std::getenv("HOME");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("HOME", dir.path().c_str(), 1);
  PosixFileSystem fs{NameEncoding("UTF-8")};
  EXPECT_TRUE(fs.exists("~\\data\\indiv2.dat"));
  EXPECT_TRUE(fs.exists("~/data/INDIV2.DAT"));
  EXPECT_EQ(fs.directoryAccess("~\\"), DirectoryAccess::Writable);
  EXPECT_EQ(expandHomeDirectory("~"), dir.path().string());
  EXPECT_EQ(expandHomeDirectory("a/~/b"), "a/~/b");
  EXPECT_EQ(expandHomeDirectory("~no-such-account-here/x"), "~no-such-account-here/x");
  if (saved) {
    ::setenv("HOME", saved->c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

TEST(NativeNames, WhatADirectoryAllows) {
  TempDirectory dir;
  dir.put("file", "x");
  std::filesystem::create_directory(dir.path() / "locked");
  PosixFileSystem fs{NameEncoding("UTF-8")};
  EXPECT_EQ(fs.directoryAccess(dir.path().string() + "\\"), DirectoryAccess::Writable);
  EXPECT_EQ(fs.directoryAccess(dir.path().string() + "\\nope\\"), DirectoryAccess::Missing);
  EXPECT_EQ(fs.directoryAccess(dir.path().string() + "\\file\\"), DirectoryAccess::Missing);
  ::chmod((dir.path() / "locked").c_str(), 0555);
  // Root may write a directory without write permission; anyone else may not.
  EXPECT_EQ(fs.directoryAccess(dir.path().string() + "\\LOCKED\\"),
            ::geteuid() == 0 ? DirectoryAccess::Writable : DirectoryAccess::ReadOnly);
  ::chmod((dir.path() / "locked").c_str(), 0755);
}

TEST(NativeNames, FailuresCarryTheSystemsReason) {
  TempDirectory dir;
  PosixFileSystem fs{NameEncoding("UTF-8")};
  std::unique_ptr<TextFile> chart;
  EXPECT_EQ(fs.createTextFile(dir.path().string() + "\\nope\\DESCDAT.TXT", chart), IoStatus::Other);
  EXPECT_EQ(fs.failureReason(), "No such file or directory");
  std::unique_ptr<RecordFile> file;
  EXPECT_EQ(fs.openRecordFile(dir.path().string(), RecordAccess::ReadOnly, file), IoStatus::Other);
  EXPECT_EQ(fs.failureReason(), "Is a directory");
  EXPECT_EQ(fs.remove(dir.path().string() + "\\kinrow.idx"), IoStatus::Other);
  EXPECT_EQ(fs.failureReason(), "No such file or directory");
}

TEST(NativeNames, TextsFromTheCommandLine) {
  EXPECT_EQ(NameEncoding("ISO-8859-1").nativeToUtf8("G\xe9n"), "G\xc3\xa9n");
  EXPECT_EQ(NameEncoding("UTF-8").nativeToUtf8("G\xc3\xa9n"), "G\xc3\xa9n");
  EXPECT_EQ(NameEncoding("UTF-8").nativeToUtf8("G\xe9n"), std::nullopt);  // not UTF-8
  EXPECT_EQ(cp437FromUtf8("/w/G\xc3\xa9n \xc3\xb1"), "/w/G\x82n \xA4");
  EXPECT_EQ(cp437FromUtf8("\xe6\x97\xa5"), std::nullopt);  // a character code page 437 lacks
  EXPECT_EQ(cp437FromUtf8("a\xc3"), std::nullopt);         // cut short
  EXPECT_EQ(cp437FromUtf8("a\tb"), std::nullopt);          // no control codes
}

TEST(NativeNames, TheUpperHalfOfASingleByteCharset) {
  const auto latin1 = NameEncoding("ISO-8859-1").singleByteUpperHalf();
  ASSERT_TRUE(latin1);
  EXPECT_EQ((*latin1)[0xE9 - 0x80], U'\u00e9');
  EXPECT_EQ((*latin1)[0x85 - 0x80], U'\u0085');
  const auto windows = NameEncoding("CP1252").singleByteUpperHalf();
  ASSERT_TRUE(windows);
  EXPECT_EQ((*windows)[0], U'\u20ac');    // the euro sign
  EXPECT_EQ((*windows)[0x81 - 0x80], 0u);  // no character
  const auto koi8 = NameEncoding("KOI8-R").singleByteUpperHalf();
  ASSERT_TRUE(koi8);
  EXPECT_EQ((*koi8)[0xC1 - 0x80], U'\u0430');  // а
  // UTF-8 and ASCII keep UTF-8 keys; a character set of several bytes a
  // character, and one iconv does not know, have no table.
  for (const char* charset : {"UTF-8", "utf8", "ANSI_X3.4-1968", "EUC-JP", "GB18030", "NO-SUCH-CHARSET"})
    EXPECT_EQ(NameEncoding(charset).singleByteUpperHalf(), std::nullopt) << charset;
}

TEST(SignalCleanup, HeldFilesGoWhenTheCleanupRunsReleasedOnesStay) {
  TempDirectory dir;
  dir.put("held", "x");
  dir.put("released", "x");
  ASSERT_TRUE(holdFileForCleanup(dir.at("held")));
  ASSERT_TRUE(holdFileForCleanup(dir.at("released")));
  releaseFileFromCleanup(dir.at("released"));
  runSignalCleanup();
  releaseFileFromCleanup(dir.at("held"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "held"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "released"));
  EXPECT_FALSE(holdFileForCleanup(std::string(5000, 'x')));  // longer than any path
}

TEST(SignalCleanup, AHeldDirectoryGoesAfterTheFilesHeldInIt) {
  TempDirectory dir;
  dir.put("staging/NAME2.DAT", "x");
  // The directory is held first, as an import holds it before its files.
  ASSERT_TRUE(holdFileForCleanup(dir.at("staging")));
  ASSERT_TRUE(holdFileForCleanup(dir.at("staging/NAME2.DAT")));
  runSignalCleanup();
  releaseFileFromCleanup(dir.at("staging/NAME2.DAT"));
  releaseFileFromCleanup(dir.at("staging"));
  EXPECT_EQ(dir.listing(), "");
}

TEST(SignalCleanup, AnEndingSignalRemovesWhatIsHeld) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDirectory dir;
    dir.put("kinrow.tmp", std::string(1000, 'x'));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A session on no terminal installs the handlers all the same.
      TerminalSession session(-1, -1);
      holdFileForCleanup(dir.at("kinrow.tmp"));
      ::raise(signal);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "kinrow.tmp"));
  }
}

}  // namespace
}  // namespace kinrow::test
