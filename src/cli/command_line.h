// The kinrow command: its options, the dialogue as the default command, and
// the subcommands.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/subcommands.h"
#include "flow/program.h"

namespace CLI {
class App;
}

namespace kinrow::cli {

// What the command line needs from its surroundings: the streams for help,
// version and messages, the dialogue to run, and the subcommands to offer.
struct CommandLineEnvironment {
  std::ostream& out;
  std::ostream& err;
  // Runs the dialogue on the terminal and returns its exit status.
  std::function<int(const ProgramOptions&)> runDialogue;
  std::function<void(CLI::App&, CommandAction&)> addSubcommands = kinrow::cli::addSubcommands;
  // The files the subcommands work on; null: the machine's, names taken as
  // typed.
  FileSystem* files = nullptr;
  // The printer of --print; null: the destination KINROW_PRINTER names.
  Printer* printer = nullptr;
};

// Parses `arguments` (without the program name) and runs what they ask for:
// the help or version text, a subcommand, or the dialogue. Returns the exit
// status. Nothing reaches the terminal's modes unless the dialogue runs.
int runCommandLine(const std::vector<std::string>& arguments, const CommandLineEnvironment& environment);

// The same on the real machine: standard output and error, the dialogue on
// the terminal.
int runCommandLine(int argc, char** argv);

}  // namespace kinrow::cli
