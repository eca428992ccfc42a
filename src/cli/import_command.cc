// `kinrow import FILE.ged DIR`: a new data set from a GEDCOM file.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/subcommands.h"
#include "gedcom/import_gedcom.h"

namespace kinrow::cli {

void addImportCommand(CLI::App& app, CommandAction& action) {
  auto file = std::make_shared<std::string>();
  auto directory = std::make_shared<std::string>();
  CLI::App& command = addCommand(
      app, action, "import",
      "Make a new data set in DIR from a GEDCOM file. It holds INDIV2.DAT, MARR2.DAT, NAME2.DAT and the RIN list "
      "RINS.TXT. "
      "Individuals get RINs 1, 2, ... and families MRINs 1, 2, ... in the order the file holds them. DIR must not "
      "hold a data set already; every loss or repair is reported on standard error with its line number.",
      [file, directory](CommandContext& context) {
        return gedcom::runImport(context.files, *file, *directory, context.out, context.err);
      });
  command.add_option("FILE", *file, "the GEDCOM file (5.5.1, 5.5 or 7.0)")->required();
  command.add_option("DIR", *directory, "the directory for the new data set (made when missing)")->required();
}

}  // namespace kinrow::cli
