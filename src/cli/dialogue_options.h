// The options of the dialogue itself, the default command of kinrow.
#pragma once

#include "flow/program.h"

namespace CLI {
class App;
}

namespace kinrow::cli {

// Adds the dialogue's arguments and options to the top of the command line;
// parsing fills `options`.
void addDialogueOptions(CLI::App& app, ProgramOptions& options);

}  // namespace kinrow::cli
