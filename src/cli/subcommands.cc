#include "cli/subcommands.h"

#include <CLI/CLI.hpp>

namespace kinrow::cli {

void addSubcommands(CLI::App& app, CommandAction& action) {
  // One line per subcommand file.
  addAhnentafelCommand(app, action);
  addLineCommand(app, action);
  addFindCommand(app, action);
  addImportCommand(app, action);
  addExportCommand(app, action);
  addRenderCommand(app, action);
  addPedigreeCommand(app, action);
  addFanCommand(app, action);
  addFamilyCommand(app, action);
  addRelateCommand(app, action);
  addDescendantsCommand(app, action);
  addDescendantTreeCommand(app, action);
}

}  // namespace kinrow::cli
