// `kinrow export DIR FILE.ged`: a data set as a GEDCOM 5.5.1 file.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>

#include "cli/subcommands.h"
#include "gedcom/export_gedcom.h"
#include "platform/posix_file_system.h"

namespace kinrow::cli {

void addExportCommand(CLI::App& app, CommandAction& action) {
  CLI::App* command = app.add_subcommand(
      "export",
      "Write the data set in DIR as a GEDCOM file. The file is GEDCOM 5.5.1 in UTF-8: individual RIN n as @In@, "
      "marriage MRIN n as @Fn@. Damaged records are reported on standard error and left out.");
  auto directory = std::make_shared<std::string>();
  auto file = std::make_shared<std::string>();
  command->add_option("DIR", *directory, "the directory of the data set")->required();
  command->add_option("FILE", *file, "the GEDCOM file to write (replaced when it exists)")->required();
  command->callback([&action, file, directory] {
    action = [file, directory] {
      PosixFileSystem files = PosixFileSystem::withNativeNames();
      return gedcom::runExport(files, *directory, *file, std::cout, std::cerr);
    };
  });
}

}  // namespace kinrow::cli
