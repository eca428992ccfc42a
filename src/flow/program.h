// One run of KINROW on a platform: the step machine from the title screen to
// the end of the program.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace kinrow {

// What the command line says about one run of the dialogue.
struct ProgramOptions {
  // The answer to the first DataPathPrompt, as the bytes a terminal would
  // send for it (UTF-8 under a UTF-8 locale): it is shown typed at the
  // prompt and the DataSetCheck follows as usual. Re-enter asks again.
  std::optional<std::string> dataPath;
  // The work directory in code page 437 text, or empty: kinrow.idx,
  // kinrow.tmp and the chart files go there instead of the data directory.
  std::string workDirectory;
  // Where a data set whose directory cannot be written keeps its index and
  // chart files when no work directory is given: a directory of the
  // user's own (the cache directory's kinrow/), in code page 437 text and
  // ending in "/"; empty: none, the data set is told it is read-only.
  std::string defaultWorkRoot;
  // The current directory, in code page 437 text: the default work
  // directory of a data set is named from its absolute path.
  std::string currentDirectory;
};

// Runs the whole dialogue and returns the exit status: ExitNormal after
// quitProgram, ExitAborted after Abort at the error prompt, ExitInputEnded
// when the keyboard input ran out, ExitPrinterJobFailed when a printer job
// that was handed over only as the program ended failed.
int runProgram(Platform& platform, const ProgramOptions& options = {});

}  // namespace kinrow
