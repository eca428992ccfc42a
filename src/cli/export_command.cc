// `kinrow export DIR FILE.ged`: a data set as a GEDCOM 5.5.1 file.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/subcommands.h"
#include "gedcom/export_gedcom.h"

namespace kinrow::cli {

void addExportCommand(CLI::App& app, CommandAction& action) {
  auto directory = std::make_shared<std::string>();
  auto file = std::make_shared<std::string>();
  CLI::App& command = addCommand(
      app, action, "export",
      "Write the data set in DIR as a GEDCOM file. The file is GEDCOM 5.5.1 in UTF-8: individual RIN n as @In@, "
      "marriage MRIN n as @Fn@. Damaged records are reported on standard error and left out.",
      [file, directory](CommandContext& context) {
        return gedcom::runExport(context.files, *directory, *file, context.out, context.err);
      });
  command.add_option("DIR", *directory, "the directory of the data set")->required();
  command.add_option("FILE", *file, "the GEDCOM file to write (replaced when it\nexists); - for standard output")->required();
}

}  // namespace kinrow::cli
