// The harness every subcommand runs in. A command declares itself with
// addCommand and its options (the shared ones below, then its own); when
// the command line chooses it, its body runs with a CommandContext and the
// harness does the rest, the same for every command:
//
//   - The ending signals (SIGINT, SIGTERM, SIGHUP) and a reader of standard
//     output that has gone (SIGPIPE) remove every temporary the command
//     holds (platform/signal_cleanup.h) and end it with 128 + the signal's
//     number (141 for the reader). The handlers are in place before the
//     body runs, so before its first temporary can exist.
//   - Standard output and error are the context's `out` and `err`; nothing
//     else writes to them. `err` shows only printable text (what a data set
//     or an argument holds is quoted in messages), and after the body the
//     harness looks at `out`: a reader that has gone is status 141 and no
//     word, any other lost output the system's reason and status 1.
//   - A CommandFailure the body throws is told as "kinrow: MESSAGE" (the
//     message names what failed first: "kinrow: OUT.pdf: cannot be written:
//     No space left on device"), its details under it, and is status 1; a
//     UsageFailure is "kinrow: MESSAGE", the pointer to the command's help
//     and status 64, as CLI11 tells a command line it cannot parse; any
//     other exception "kinrow: NAME: what it says" and status 1.
//   - The files are the context's `files`: the machine's, names taken as
//     typed (PosixFileSystem::withNativeNames); a test puts its own there,
//     and its own `printer` for --print.
//
// A command of its own file, `fan_command.cc`, with one line in
// subcommands.cc:
//
//   void addFanCommand(CLI::App& app, CommandAction& action) {
//     auto options = std::make_shared<FanOptions>();
//     CLI::App& command = addCommand(app, action, "fan", "Draw the fan chart of one person. ...",
//                                    [options](CommandContext& context) { return runFan(*options, context); });
//     addSourceOption(command, options->source);
//     addPersonOption(command, options->who);
//     addGenerationsOption(command, options->generations, {.most = 12}, "the generations, 1 to 12 (default: 5)");
//     addOutputOption(command, options->output, {".pdf", ".svg", ".png"}, "OUT.pdf: ...");
//   }
//
// and runFan returns 0 or throws. A body that needs a temporary makes it
// through `files` (an OutputWriter, a held temporary), never beside it.
#pragma once

#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_failure.h"
#include "platform/platform.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace kinrow::cli {

// Exit status of a command line that cannot be understood (a wrong option,
// too many arguments): apart from the statuses of the dialogue, 0 to 3, and
// of a signal, 128 and above.
constexpr int ExitUsage = 64;
// Exit status of a command that failed (and said why).
constexpr int ExitFailed = 1;

// What a command's body works with.
struct CommandContext {
  std::string name;  // as typed: "ahnentafel"
  std::ostream& out;
  std::ostream& err;
  FileSystem& files;
  // Where --print sends a chart; null: the destination KINROW_PRINTER names.
  Printer* printer = nullptr;
};

using CommandBody = std::function<int(CommandContext&)>;

// What the chosen subcommand runs; set by the command's parse callback.
class CommandAction {
 public:
  CommandAction() = default;
  // A body to run in the harness (addCommand sets one).
  CommandAction& operator=(CommandBody run) {
    run_ = std::move(run);
    bare_ = nullptr;
    return *this;
  }
  // A command that keeps its streams and failures to itself (a test's
  // probe): run as it is, outside the harness.
  CommandAction& operator=(std::function<int()> run) {
    bare_ = std::move(run);
    run_ = nullptr;
    return *this;
  }
  explicit operator bool() const { return run_ || bare_; }
  int operator()(CommandContext& context) const { return run_ ? run_(context) : bare_(); }

 private:
  CommandBody run_;
  std::function<int()> bare_;
};

// Declares the subcommand `name` with its description (its first sentence
// is its line in kinrow's help); when it is chosen, `body` runs in the
// harness. Returns the subcommand, for its options.
CLI::App& addCommand(CLI::App& app, CommandAction& action, const std::string& name, const std::string& description,
                     CommandBody body);

// Runs `body` in the harness as addCommand's commands run (the context's
// name is the command's), and returns the exit status.
int runInHarness(CommandContext& context, const CommandBody& body);

// The shared options, each read the same way in every command.

// SOURCE, required: a PAF data directory (only read) or a GEDCOM file.
void addSourceOption(CLI::App& command, std::string& source);

// The help of -p,--person, the base individual of a chart.
extern const char* const BaseIndividualHelp;

// -p,--person WHO: a RIN, a GEDCOM cross-reference, a name. Left unset when
// not given (the command's default, RIN 1 for the charts); an empty WHO is
// a usage error.
CLI::Option* addPersonOption(CLI::App& command, std::optional<std::string>& who,
                             const std::string& help = BaseIndividualHelp);

// --verbose: what reading a GEDCOM SOURCE repaired or left out, listed on
// standard error; one help text for every command that takes it.
CLI::Option* addVerboseOption(CLI::App& command, bool& verbose);

// -g,--generations N: a whole number from `least` to `most`; anything else
// ("abc", "0", "10x", "2.5") a usage error naming the range.
struct GenerationRange {
  int least = 1;
  int most = 53;
};
CLI::Option* addGenerationsOption(CLI::App& command, int& generations, GenerationRange range, const std::string& help);
// The same for a chart that reads N as the dialogue reads the number typed
// at its prompt: a fraction is a number too (2.5 generations bound the
// numbers below 2 to the power 1.5).
CLI::Option* addGenerationsOption(CLI::App& command, double& generations, GenerationRange range,
                                  const std::string& help);
// N's value when `text` is one: a whole number (or with `fractions` any
// decimal number) from range.least to range.most, blanks around it aside.
std::optional<double> generationsValue(std::string_view text, GenerationRange range, bool fractions);

// -o,--output OUT: its form is its extension, one of `extensions` (".pdf",
// in any case); any other is a usage error naming them. A command with a
// default output leaves OUT empty when -o is not given.
CLI::Option* addOutputOption(CLI::App& command, std::string& output, std::vector<std::string> extensions,
                             const std::string& help);
// The extension of OUT among `extensions`, as listed there (".pdf" for
// "Tree.PDF"); empty when it has none of them.
std::string outputExtension(std::string_view output, const std::vector<std::string>& extensions);

}  // namespace kinrow::cli
