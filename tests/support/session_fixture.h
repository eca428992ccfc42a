// A Session on the test platform, for driving one piece of the program (a
// selection, a chart, the index step) without the whole step machine. The
// error recovery is the real one, on the virtual console.
#pragma once

#include "console/screen.h"
#include "flow/error_recovery.h"
#include "flow/run_state.h"
#include "io/file_table.h"
#include "io/printer_port.h"
#include "support/capture_printer.h"
#include "support/memory_file_system.h"
#include "support/virtual_console.h"

namespace kinrow::test {

struct SessionFixture {
  MemoryFileSystem fs;
  CapturePrinter capture;
  VirtualConsole console;
  Screen screen{console};
  RunState state;
  ErrorRecovery recovery{screen, state};
  FileTable files{fs, recovery};
  PrinterPort printer{capture, recovery};
  Session session{screen, files, printer, recovery, state};

  SessionFixture() { recovery.attach(files); }

  // Sets the DataPath and the file names as the program forms them once a
  // data set has been found in `dataPath` (which ends in "\").
  void useDataPath(const std::string& dataPath) {
    state.dataPath = dataPath;
    state.individualsFileName = dataPath + "indiv2.dat";
    state.marriagesFileName = dataPath + "marr2.dat";
    state.namesFileName = dataPath + "name2.dat";
    state.indexFileName = dataPath + "kinrow.idx";
  }

  void type(std::string_view text) { console.type(text); }
  std::string screenText() const { return console.dump(); }
  std::string row(int r) const { return console.screen().rowText(r); }
  std::string textAt(int r, int c) const { return console.textAt(r, c); }
  int colourAt(int r, int c) const { return console.colourAt(r, c); }
};

}  // namespace kinrow::test
