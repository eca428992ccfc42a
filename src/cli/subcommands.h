// The subcommands of the kinrow command. Each lives in a file of its own
// (`<name>_command.cc`) and is added to the command line by one function:
// it declares its subcommand with its arguments and, when the subcommand is
// chosen, leaves in `action` what runs it (addCommand, cli/command_harness.h,
// does both and runs it in the harness). A subcommand is an ordinary
// command-line program: messages on standard error, a summary on standard
// output, an exit status; it never starts the dialogue.
#pragma once

#include "cli/command_harness.h"

namespace kinrow::cli {

// Adds every subcommand to `app`.
void addSubcommands(CLI::App& app, CommandAction& action);

void addImportCommand(CLI::App& app, CommandAction& action);
void addExportCommand(CLI::App& app, CommandAction& action);
void addRenderCommand(CLI::App& app, CommandAction& action);
void addAhnentafelCommand(CLI::App& app, CommandAction& action);
void addLineCommand(CLI::App& app, CommandAction& action);
void addFindCommand(CLI::App& app, CommandAction& action);
void addPedigreeCommand(CLI::App& app, CommandAction& action);
void addFanCommand(CLI::App& app, CommandAction& action);
void addFamilyCommand(CLI::App& app, CommandAction& action);
void addRelateCommand(CLI::App& app, CommandAction& action);
void addDescendantsCommand(CLI::App& app, CommandAction& action);
void addDescendantTreeCommand(CLI::App& app, CommandAction& action);

}  // namespace kinrow::cli
