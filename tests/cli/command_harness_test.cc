// The harness every subcommand runs in: how each way a body ends becomes
// the messages on standard error and the exit status.
#include "cli/command_harness.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "cli/standard_output.h"
#include "io/failure.h"
#include "support/memory_file_system.h"

namespace kinrow::cli {
namespace {

struct Ending {
  const char* what;
  CommandBody body;
  int status;
  std::string err;
};

TEST(CommandHarness, EachWayABodyEndsIsItsStatusAndItsMessage) {
  const std::vector<Ending> endings = {
      {"done", [](CommandContext& c) { c.out << "chart\n"; return 0; }, 0, ""},
      {"a status of its own", [](CommandContext&) { return 1; }, 1, ""},
      {"a failure with the lines under it",
       [](CommandContext&) -> int {
         throw CommandFailure("\"Smith\" names 2 individuals in tree.ged", {"  2  SMITH, John", "  3  SMITH, Mary"});
       },
       1, "kinrow: \"Smith\" names 2 individuals in tree.ged\n  2  SMITH, John\n  3  SMITH, Mary\n"},
      {"a command line it cannot use",
       [](CommandContext&) -> int { throw UsageFailure("find takes a NAME or --all, one of the two"); }, ExitUsage,
       "kinrow: find takes a NAME or --all, one of the two\nTry 'kinrow probe --help' for more information.\n"},
      {"standard output's reader gone", [](CommandContext&) -> int { throw StandardOutputGone(); }, ExitBrokenPipe,
       ""},
      {"anything else", [](CommandContext&) -> int { throw std::runtime_error("no memory for the index"); }, 1,
       "kinrow: probe: no memory for the index\n"},
  };
  for (const Ending& ending : endings) {
    std::ostringstream out, err;
    test::MemoryFileSystem files;
    CommandContext context{"probe", out, err, files};
    EXPECT_EQ(runInHarness(context, ending.body), ending.status) << ending.what;
    EXPECT_EQ(err.str(), ending.err) << ending.what;
  }
}

TEST(CommandHarness, OutputThatDidNotReachStandardOutputFailsTheCommand) {
  std::ostringstream out, err;
  test::MemoryFileSystem files;
  CommandContext context{"probe", out, err, files};
  const int status = runInHarness(context, [](CommandContext& c) {
    c.out.setstate(std::ios::badbit);  // as a write to a full disk leaves it
    return 0;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err.str().rfind("kinrow: standard output cannot be written: ", 0), 0u) << err.str();
}

TEST(CommandHarness, GenerationsAreANumberInTheRangeAndNothingElse) {
  struct Case {
    const char* text;
    bool fractions;
    std::optional<double> value;
  };
  const GenerationRange range{.least = 2, .most = 16};
  for (const Case& c : std::vector<Case>{{"2", false, 2},     {" 16 ", false, 16}, {"10", true, 10},
                                         {"2.5", true, 2.5},  {"2.5", false, {}},  {"1", false, {}},
                                         {"17", false, {}},   {"16.5", true, {}},  {"abc", false, {}},
                                         {"10x", false, {}},  {"", false, {}},     {"-3", false, {}},
                                         {"1e1", true, {}},   {"nan", true, {}},   {"inf", true, {}},
                                         {".", true, {}},     {"2.", true, 2},     {"0x10", false, {}}}) {
    EXPECT_EQ(generationsValue(c.text, range, c.fractions), c.value) << '"' << c.text << '"' << c.fractions;
  }
}

TEST(CommandHarness, TheOutputsFormIsItsExtensionInAnyCase) {
  const std::vector<std::string> forms{".pdf", ".svg", ".png"};
  EXPECT_EQ(outputExtension("tree.pdf", forms), ".pdf");
  EXPECT_EQ(outputExtension("dir.svg/Tree.PNG", forms), ".png");
  EXPECT_EQ(outputExtension("tree.pdf.txt", forms), "");
  EXPECT_EQ(outputExtension("dir.pdf/tree", forms), "");
  EXPECT_EQ(outputExtension("dir/.pdf", forms), "") << "a name that is the extension alone names no file of the form";
  EXPECT_EQ(outputExtension("", forms), "");
}

}  // namespace
}  // namespace kinrow::cli
