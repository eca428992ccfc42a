// The options every command reads the same way, and what the command line
// reads before a command runs, in-process on files in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "cli/command_line.h"
#include "support/capture_printer.h"
#include "support/memory_file_system.h"

namespace kinrow::cli {
namespace {

// One repair to report: a NAME line of level 3 under level 1.
const std::string Gedcom =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Able/\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Able/\n1 FAMC @F1@\n3 NOTE jumped\n"
    "0 @F1@ FAM\n1 WIFE @I1@\n1 CHIL @I2@\n"
    "0 TRLR\n";

struct Outcome {
  int status = -1;
  std::string out, err;
  std::optional<ProgramOptions> dialogue;
};

Outcome run(const std::vector<std::string>& arguments, test::MemoryFileSystem& files, Printer* printer = nullptr) {
  Outcome outcome;
  std::ostringstream out, err;
  CommandLineEnvironment environment{out, err, [&outcome](const ProgramOptions& options) {
                                       outcome.dialogue = options;
                                       return 0;
                                     }};
  environment.files = &files;
  environment.printer = printer;
  outcome.status = runCommandLine(arguments, environment);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

Outcome run(const std::vector<std::string>& arguments) {
  test::MemoryFileSystem files;
  files.putFile("/in/t.ged", Gedcom);
  return run(arguments, files);
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const std::vector<std::string> SourceCommands = {"ahnentafel", "line",   "find",        "pedigree",       "fan",
                                                 "family",     "relate", "descendants", "descendant-tree"};

TEST(SharedCommandOptions, EveryCommandThatReadsASourceTakesVerboseWithOneHelp) {
  for (const std::string& command : SourceCommands) {
    const Outcome help = run({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_EQ(count(help.out, "--verbose"), 1u) << command << ":\n" << help.out;
    EXPECT_EQ(count(help.out, "list what reading a GEDCOM file repaired"), 1u) << command << ":\n" << help.out;
  }
}

TEST(SharedCommandOptions, VerboseListsTheRepairsWhereTheCountStoodBefore) {
  const Outcome quiet = run({"find", "/in/t.ged", "--all"});
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_NE(quiet.err.find("(--verbose lists them)"), std::string::npos) << quiet.err;
  for (const std::string command : {"find", "descendants"}) {
    std::vector<std::string> arguments{command, "/in/t.ged", "--verbose"};
    if (command == "find") arguments.push_back("--all");
    const Outcome verbose = run(arguments);
    EXPECT_EQ(verbose.status, 0) << command << ": " << verbose.err;
    EXPECT_NE(verbose.err.find("/in/t.ged:9: "), std::string::npos) << command << ": " << verbose.err;
    EXPECT_EQ(verbose.err.find("(--verbose lists them)"), std::string::npos) << command << ": " << verbose.err;
  }
}

TEST(SharedCommandOptions, TheNumberingIsReadOnceAndAnUnknownOneIsAUsageError) {
  const Outcome henry = run({"descendants", "/in/t.ged", "-p", "1", "--numbering", "henry", "-o", "/in/r.txt"});
  EXPECT_EQ(henry.status, 0) << henry.err;
  EXPECT_NE(henry.err.find("numbered henry"), std::string::npos) << henry.err;
  const Outcome fallback = run({"descendants", "/in/t.ged", "-p", "1", "-o", "/in/r.txt"});
  EXPECT_NE(fallback.err.find("numbered daboville"), std::string::npos) << fallback.err;

  test::MemoryFileSystem files;
  files.putFile("/in/t.ged", Gedcom);
  const Outcome unknown = run({"descendants", "/in/t.ged", "--numbering", "roman\x1b[2J", "-o", "/in/r.txt"}, files);
  EXPECT_EQ(unknown.status, ExitUsage);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("unknown numbering roman?[2J; one of "), std::string::npos) << unknown.err;
  EXPECT_EQ(count(unknown.err, "unknown numbering"), 1u) << unknown.err;
  EXPECT_FALSE(files.hasFile("/in/r.txt"));
}

// What CLI11 cannot take it quotes as typed; its message shows the
// argument's controls as "?", as every message of the commands does.
TEST(SharedCommandOptions, AnArgumentTheCommandLineRefusesIsShownWithoutItsControls) {
  const std::vector<std::vector<std::string>> cases = {
      {"find", "/in/t.ged", "a", "b\x1b]0;x\x07"},
      {"pedigree", "/in/t.ged", "-o", "/in/p.pdf", "--paper", "a4\x1b[31m"},
      {"fan", "/in/t.ged", "-o", "/in/f.pdf", "--shape", "\x9b\x01round"},
      {"ahnentafel", "/in/t.ged", "--\x1b[H"},
  };
  for (const auto& arguments : cases) {
    const Outcome o = run(arguments);
    EXPECT_EQ(o.status, ExitUsage) << arguments.back();
    EXPECT_TRUE(std::none_of(o.err.begin(), o.err.end(),
                             [](char c) { return (static_cast<unsigned char>(c) < 32 && c != '\n') || c == 127; }))
        << o.err;
    EXPECT_NE(o.err.find('?'), std::string::npos) << o.err;
  }
}

// "kinrow family" beside a data directory named family opens the dialogue
// on it; the directory is looked for among the command's files.
TEST(SharedCommandOptions, ADirectoryOfACommandsNameGivenAloneOpensTheDialogue) {
  test::MemoryFileSystem files;
  files.addDirectory("family");
  const Outcome directory = run({"family"}, files);
  ASSERT_TRUE(directory.dialogue) << directory.err;
  EXPECT_EQ(directory.dialogue->dataPath, "family");

  test::MemoryFileSystem none;
  none.putFile("pedigree", "a file, not a directory");
  for (const std::string command : {"family", "pedigree"}) {
    const Outcome alone = run({command}, none);
    EXPECT_FALSE(alone.dialogue) << command;
    EXPECT_EQ(alone.status, ExitUsage) << command;
    EXPECT_NE(alone.err.find("SOURCE"), std::string::npos) << alone.err;
  }
}

// --print goes to the printer the command line is given (the machine's,
// KINROW_PRINTER, when none is), beside any -o.
TEST(SharedCommandOptions, PrintSendsTheChartToTheGivenPrinter) {
  test::MemoryFileSystem files;
  files.putFile("/in/t.ged", Gedcom);
  test::CapturePrinter printer;
  const Outcome printed = run({"ahnentafel", "/in/t.ged", "-p", "2", "--print", "-o", "/in/a.txt"}, files, &printer);
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_NE(printer.bytes().find("ABLE"), std::string::npos) << printer.bytes();
  EXPECT_EQ(printer.jobsEnded(), 1);
  EXPECT_EQ(printer.title(), "Ahnentafel chart of ABLE, Bob (2)");
  EXPECT_TRUE(files.hasFile("/in/a.txt"));

  test::CapturePrinter offLine;
  offLine.setJobFault([](int) { return IoStatus::Other; });
  offLine.setFailureReason("lp: no default destination");
  const Outcome refused = run({"line", "/in/t.ged", "--from", "1", "--to", "2", "--print"}, files, &offLine);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("the printer (KINROW_PRINTER): lp: no default destination"), std::string::npos)
      << refused.err;
}

}  // namespace
}  // namespace kinrow::cli
