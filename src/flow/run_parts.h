// The objects one run of the program is made of, built on a platform and
// wired together: the screen, the shared state, error recovery, the open
// files and the printer, and the Session the steps share.
#pragma once

#include <string>

#include "console/screen.h"
#include "flow/error_recovery.h"
#include "session/run_state.h"
#include "io/data_set_names.h"
#include "io/file_table.h"
#include "io/printer_port.h"
#include "platform/platform.h"

namespace kinrow {

struct RunParts {
  explicit RunParts(Platform& platform)
      : screen(platform.console),
        recovery(screen, state),
        files(platform.files, recovery),
        printer(platform.printer, recovery),
        session{screen, files, printer, recovery, state} {
    recovery.attach(files);
  }
  RunParts(const RunParts&) = delete;
  RunParts& operator=(const RunParts&) = delete;

  // Sets the DataPath (ending in "\") and the index file name as they stand
  // once a data set has been found there and its index step has run: for
  // driving one piece of the program on its own.
  void useDataPath(const std::string& dataPath) {
    state.dataPath = dataPath;
    state.indexFileName = dataPath + std::string(IndexFileName);
  }

  Screen screen;
  RunState state;
  ErrorRecovery recovery;
  FileTable files;
  PrinterPort printer;
  Session session;
};

}  // namespace kinrow
