// `kinrow find` and WHO in the process's own harness, on files in memory.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/command_line.h"
#include "family/icu_library.h"
#include "support/memory_file_system.h"

namespace kinrow::cli {
namespace {

const std::string Gedcom =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ana /Marín/\n1 BIRT\n2 DATE 5 JAN 1850\n"
    "0 @I2@ INDI\n1 NAME Luca /Marinetti/\n1 DEAT\n2 DATE ABT 1900\n"
    "0 @I3@ INDI\n1 NAME Pedro /Marin/\n"
    "0 @I4@ INDI\n1 NAME Пётр /Зыков/\n"
    "0 @I5@ INDI\n1 NAME Mary /Smith/\n1 NAME Mary /Marín/\n"
    "0 TRLR\n";

struct Outcome {
  int status;
  std::string out, err;
};

Outcome run(const std::vector<std::string>& arguments) {
  test::MemoryFileSystem files;
  files.putFile("/in/t.ged", Gedcom);
  std::ostringstream out, err;
  CommandLineEnvironment environment{out, err, [](const ProgramOptions&) { return 99; }};
  environment.files = &files;
  const int status = runCommandLine(arguments, environment);
  return {status, out.str(), err.str()};
}

TEST(FindCommand, ListsTheExactMatchesThenTheNearOnesInRinOrder) {
  const Outcome marin = run({"find", "/in/t.ged", "marin"});
  EXPECT_EQ(marin.status, 0) << marin.err;
  EXPECT_EQ(marin.out,
            "    3  @I3@        MARIN, Pedro\n"
            "    1  @I1@        MARÍN, Ana  b: 5 Jan 1850  (near match)\n"
            "    2  @I2@        MARINETTI, Luca  d: Abt 1900  (near match)\n"
            "    5  @I5@        SMITH, Mary  (as MARÍN, Mary)  (near match)\n");
  const Outcome nobody = run({"find", "/in/t.ged", "Жуков"});
  EXPECT_EQ(nobody.status, 1);
  EXPECT_EQ(nobody.out, "");
  EXPECT_EQ(nobody.err, "kinrow: nobody named \"Жуков\" in /in/t.ged\n");
}

// A machine without ICU: a name cannot be searched nor put in capitals, and
// the command says so rather than ending without a word.
TEST(FindCommand, WithoutIcuTheCommandSaysWhyAndFails) {
  const family::ScopedIcuLibraryNames missing({"libkinrow-no-such-icu.so.1", "libkinrow-no-such-icu.so.2", "libicu99"});
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"find", "/in/t.ged", "Зыков"}, std::vector<std::string>{"find", "/in/t.ged", "--all"},
        std::vector<std::string>{"ahnentafel", "/in/t.ged", "-p", "Marín"}}) {
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, 1) << arguments.back();
    EXPECT_NE(outcome.err.find("kinrow: names are searched and sorted with ICU, the Debian package libicu99: "),
              std::string::npos)
        << outcome.err;
  }
  const Outcome byRin = run({"ahnentafel", "/in/t.ged", "-p", "2"});
  EXPECT_EQ(byRin.status, 0) << byRin.err;
}

}  // namespace
}  // namespace kinrow::cli
