// A whole scripted run on the real file system: the PAF files of the data
// set keep their bytes and their modification times, whatever the run
// reads, builds and writes beside them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "flow/program.h"
#include "platform/posix_file_system.h"
#include "platform/temp_directory.h"
#include "support/capture_printer.h"
#include "support/paf_builder.h"
#include "support/virtual_console.h"

namespace kinrow::test {
namespace {

TEST(PafFilesUntouched, AWholeRunKeepsTheirBytesAndModificationTimes) {
  TempDirectory dir;
  PafBuilder b;
  const int eve = b.person('F', "Smith", "Eve");
  const int john = b.person('M', "Smith", "John");
  const int mary = b.person('F', "Brown", "Mary");
  b.family(john, mary, {eve}, pafDate(1878, 6, 1));
  b.writeToDirectory(dir.path().string());

  // An old time, so that any write during the run would show.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  const char* names[] = {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"};
  std::vector<std::string> bytes;
  for (const char* name : names) {
    std::filesystem::last_write_time(dir.path() / name, old);
    bytes.push_back(dir.read(name));
  }

  VirtualConsole console;
  // Index for RIN 1 over three generations; the Ahnentafel chart to disk
  // and printer; the same data set with the index kept; a descendant chart
  // from John (2) to Eve (1) to disk and printer; the end, erasing the index.
  console.type(dir.path().string() + "\r1\r3\rAYB" "SE" "DY2\rY1\rYBTitle\r " "QE");
  CapturePrinter printer;
  PosixFileSystem fs;
  Platform platform{console, fs, printer};
  EXPECT_EQ(runProgram(platform), ExitNormal) << console.dump();
  EXPECT_FALSE(console.waitedAtEnd()) << console.dump();

  EXPECT_NE(dir.read("AHNENTAF.TXT").find("SMITH, Eve"), std::string::npos);
  EXPECT_NE(dir.read("DESCDAT.TXT").find("John"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "kinrow.idx"));
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dir.read(names[i]), bytes[i]) << names[i];
    EXPECT_EQ(std::filesystem::last_write_time(dir.path() / names[i]), old) << names[i];
  }
}

}  // namespace
}  // namespace kinrow::test
