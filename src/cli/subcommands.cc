#include "cli/subcommands.h"

#include <CLI/CLI.hpp>

namespace kinrow::cli {

void addSubcommands(CLI::App& app, CommandAction& action) {
  // One line per subcommand file.
  (void)app;
  (void)action;
}

}  // namespace kinrow::cli
