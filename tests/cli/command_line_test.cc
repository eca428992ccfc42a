// The kinrow command line in-process: what each kind of command line does,
// read from the two streams, the exit status and whether the dialogue ran.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include "io/failure.h"

#include <optional>
#include <sstream>

namespace kinrow::cli {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  std::optional<ProgramOptions> dialogue;  // set when the dialogue ran
  std::optional<std::string> subcommandFile;  // set when the test subcommand ran
};

// Runs a command line with one subcommand of the test's own beside the real
// ones, so the frame's handling of subcommands is seen even before a real
// one is there.
Outcome runWith(const std::vector<std::string>& arguments) {
  Outcome outcome;
  std::ostringstream out;
  std::ostringstream err;
  CommandLineEnvironment environment{out, err, [&outcome](const ProgramOptions& options) {
                                       outcome.dialogue = options;
                                       return 0;
                                     }};
  auto file = std::make_shared<std::string>();
  environment.addSubcommands = [&outcome, file](CLI::App& app, CommandAction& action) {
    addSubcommands(app, action);
    CLI::App* sub = app.add_subcommand("probe", "A subcommand of the test");
    sub->add_option("FILE", *file, "A file")->required();
    sub->callback([&outcome, &action, file] {
      action = [&outcome, file] {
        outcome.subcommandFile = *file;
        return 7;
      };
    });
  };
  outcome.status = runCommandLine(arguments, environment);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CommandLine, HelpNamesTheSynopsisEveryArgumentAndTheSettings) {
  for (const char* flag : {"--help", "-h"}) {
    const Outcome o = runWith({flag});
    EXPECT_EQ(o.status, 0);
    EXPECT_FALSE(o.dialogue);
    EXPECT_EQ(o.err, "");
    for (const char* needle : {"Usage: kinrow [OPTIONS] [DATADIR] [SUBCOMMAND]", "DATADIR", "--help", "--version",
                               "probe", "A subcommand of the test", "KINROW_PRINTER"}) {
      EXPECT_NE(o.out.find(needle), std::string::npos) << needle << " missing from:\n" << o.out;
    }
  }
}

TEST(CommandLine, VersionIsTheProjectVersionOnTheFirstLine) {
  const Outcome o = runWith({"--version"});
  EXPECT_EQ(o.status, 0);
  EXPECT_FALSE(o.dialogue);
  ASSERT_FALSE(linesOf(o.out).empty());
  EXPECT_EQ(linesOf(o.out)[0], std::string("kinrow ") + KINROW_VERSION);
  EXPECT_NE(std::string(KINROW_VERSION).find('.'), std::string::npos);
}

TEST(CommandLine, UsageErrorsAreTwoLinesOnStandardErrorAndNoDialogue) {
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;  // what the first line names
    std::string helpCommand;
  };
  const Case cases[] = {
      {{"--bogus"}, "--bogus", "kinrow --help"},
      {{"-x"}, "-x", "kinrow --help"},
      {{"one", "two"}, "two", "kinrow --help"},
      {{"probe"}, "FILE", "kinrow probe --help"},
      {{"probe", "a", "b"}, "b", "kinrow probe --help"},
  };
  for (const Case& c : cases) {
    const Outcome o = runWith(c.arguments);
    SCOPED_TRACE(c.arguments[0]);
    EXPECT_EQ(o.status, ExitUsage);
    EXPECT_FALSE(o.dialogue);
    EXPECT_FALSE(o.subcommandFile);
    EXPECT_EQ(o.out, "");
    const auto lines = linesOf(o.err);
    ASSERT_EQ(lines.size(), 2u) << o.err;
    EXPECT_EQ(lines[0].rfind("kinrow: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("'" + c.helpCommand + "'"), std::string::npos) << lines[1];
  }
}

TEST(CommandLine, TheUsageStatusIsApartFromTheDialoguesAndTheSignals) {
  for (int status : {ExitNormal, ExitAborted, ExitInputEnded, ExitScreenTooSmall}) EXPECT_NE(ExitUsage, status);
  EXPECT_LT(ExitUsage, 128);
}

TEST(CommandLine, NoArgumentStartsTheDialogueAsBefore) {
  const Outcome o = runWith({});
  EXPECT_EQ(o.status, 0);
  ASSERT_TRUE(o.dialogue);
  EXPECT_FALSE(o.dialogue->dataPath);
  EXPECT_EQ(o.out + o.err, "");
}

TEST(CommandLine, DataDirAnswersThePathPromptUnchanged) {
  for (const std::string path : {"samples/family", "C:\\PAF\\", "/home/anne/G\xc3\xa9n\xc3\xa9\x61logie", "-"}) {
    const Outcome o = runWith({path});
    ASSERT_TRUE(o.dialogue) << path;
    EXPECT_EQ(o.dialogue->dataPath, path);
  }
  // After "--" a name that looks like an option is a directory.
  const Outcome o = runWith({"--", "--odd"});
  ASSERT_TRUE(o.dialogue);
  EXPECT_EQ(o.dialogue->dataPath, "--odd");
}

TEST(CommandLine, ASubcommandRunsInsteadOfTheDialogue) {
  const Outcome o = runWith({"probe", "tree.ged"});
  EXPECT_EQ(o.status, 7);
  EXPECT_FALSE(o.dialogue);
  EXPECT_EQ(o.subcommandFile, "tree.ged");
  const Outcome help = runWith({"probe", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_FALSE(help.subcommandFile);
  EXPECT_NE(help.out.find("FILE"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Usage: kinrow probe"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("KINROW_PRINTER"), std::string::npos) << "the settings are kinrow's own:\n" << help.out;
}

TEST(CommandLine, TheHelpFitsATerminalAndListsEachSubcommandOnOneLine) {
  const Outcome o = runWith({"--help"});
  for (const std::string& line : linesOf(o.out)) EXPECT_LE(line.size(), 80u) << line;
  // A subcommand's listing is the first sentence of its description.
  for (const char* name : {"import", "export", "render"}) {
    bool listed = false;
    for (const std::string& line : linesOf(o.out)) listed = listed || line.rfind(std::string("  ") + name + " ", 0) == 0;
    EXPECT_TRUE(listed) << name << " is not listed:\n" << o.out;
  }
  // The description is one paragraph filled to the width: no line of it
  // ends where the next line's first word would still have fitted.
  const std::vector<std::string> lines = linesOf(o.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("KINROW prints", 0), 0u) << o.out;
  for (std::size_t i = 0; i + 1 < lines.size() && !lines[i + 1].empty() && lines[i + 1].rfind("Usage:", 0) != 0; ++i) {
    const std::string nextWord = lines[i + 1].substr(0, lines[i + 1].find(' '));
    EXPECT_GT(lines[i].size() + 1 + nextWord.size(), 79u) << "line " << i << " ends early:\n" << o.out;
  }
}

}  // namespace
}  // namespace kinrow::cli

namespace kinrow::cli {
namespace {

TEST(CommandLineWorkDirectory, TheOptionAndTheSetting) {
  const Outcome given = runWith({"--work-dir", "/tmp/work", "data"});
  ASSERT_TRUE(given.dialogue.has_value()) << given.err;
  EXPECT_EQ(given.dialogue->workDirectory, "/tmp/work");
  EXPECT_EQ(given.dialogue->dataPath, "data");

  ::setenv("KINROW_WORK_DIR", "/srv/kinrow", 1);
  const Outcome fromSetting = runWith({});
  const Outcome bothGiven = runWith({"--work-dir", "here"});
  ::unsetenv("KINROW_WORK_DIR");
  ASSERT_TRUE(fromSetting.dialogue.has_value()) << fromSetting.err;
  EXPECT_EQ(fromSetting.dialogue->workDirectory, "/srv/kinrow");
  ASSERT_TRUE(bothGiven.dialogue.has_value());
  EXPECT_EQ(bothGiven.dialogue->workDirectory, "here");  // the option wins

  EXPECT_EQ(runWith({}).dialogue->workDirectory, "");
}

TEST(CommandLineWorkDirectory, ANameTheScreenCannotShowIsAUsageError) {
  // A CJK character: no code in code page 437 (and no character at all under
  // the C locale the tests run in).
  const Outcome outcome = runWith({"--work-dir", "/tmp/\xe6\x97\xa5"});
  EXPECT_EQ(outcome.status, ExitUsage);
  EXPECT_FALSE(outcome.dialogue.has_value());
  EXPECT_NE(outcome.err.find("--work-dir"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace kinrow::cli

namespace kinrow::cli {
namespace {

// The chart commands' options as the frame reads them: what is missing or
// malformed is a usage error before anything is opened, and each command's
// help names its options.
TEST(ChartCommandLine, MalformedChartCommandsAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"ahnentafel"},
      {"ahnentafel", "dir", "-o", "chart.doc"},
      {"ahnentafel", "dir", "-g"},
      {"ahnentafel", "dir", "extra"},
      {"line", "dir", "--from", "1"},
      {"line", "dir", "--to", "1"},
      {"line", "dir", "--from", "1", "--to", "2", "-o", "line"},
      {"find"},
      {"find", "dir", "name", "more"},
  };
  for (const auto& arguments : cases) {
    const Outcome o = runWith(arguments);
    std::string shown;
    for (const std::string& a : arguments) shown += a + " ";
    EXPECT_EQ(o.status, ExitUsage) << shown << o.err;
    EXPECT_NE(o.err.find("Try 'kinrow " + arguments[0] + " --help'"), std::string::npos) << shown << o.err;
    EXPECT_EQ(o.out, "") << shown;
  }
}

TEST(ChartCommandLine, EachChartCommandsHelpNamesItsOptions) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"ahnentafel", {"-p,--person WHO", "-g,--generations N", "--rins", "-o,--output OUT", "--print", "--verbose"}},
      {"line", {"--from ANCESTOR", "--to DESCENDANT", "--title TEXT", "--rins", "-o,--output OUT", "--print"}},
      {"find", {"--all", "--verbose"}},
  };
  for (const auto& [command, options] : cases) {
    const Outcome o = runWith({command, "--help"});
    EXPECT_EQ(o.status, 0);
    for (const std::string& option : options) EXPECT_NE(o.out.find(option), std::string::npos) << command << ": " << option;
    for (const std::string& line : linesOf(o.out)) EXPECT_LE(line.size(), 80u) << line;
  }
}

}  // namespace
}  // namespace kinrow::cli
