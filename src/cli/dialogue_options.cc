#include "cli/dialogue_options.h"

#include <CLI/CLI.hpp>

namespace kinrow::cli {

void addDialogueOptions(CLI::App& app, ProgramOptions& options) {
  app.add_option_function<std::string>(
         "DATADIR", [&options](const std::string& path) { options.dataPath = path; },
         "A PAF data set's directory, the first answer at the path prompt")
      ->type_name("");
}

}  // namespace kinrow::cli
