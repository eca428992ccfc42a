#include "cli/dialogue_options.h"

#include <CLI/CLI.hpp>

namespace kinrow::cli {

void addDialogueOptions(CLI::App& app, ProgramOptions& options) {
  app.add_option_function<std::string>(
         "DATADIR", [&options](const std::string& path) { options.dataPath = path; },
         "Directory of a PAF data set; answers the first \"drive:\\path\" prompt as if typed")
      ->type_name("");
}

}  // namespace kinrow::cli
