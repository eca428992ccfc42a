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

// The options with what the user's environment gives: the root of the
// default work directories ($XDG_CACHE_HOME/kinrow/ when that is an
// absolute name, else ~/.cache/kinrow/) and the current directory, both as
// code page 437 text.
ProgramOptions withUserDefaults(ProgramOptions options);

}  // namespace kinrow::cli
