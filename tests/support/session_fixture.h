// A Session on the test platform, for driving one piece of the program (a
// selection, a chart, the index step) without the whole step machine. The
// error recovery is the real one, on the virtual console.
#pragma once

#include "flow/run_parts.h"
#include "support/capture_printer.h"
#include "support/memory_file_system.h"
#include "support/virtual_console.h"

namespace kinrow::test {

struct SessionFixture {
  MemoryFileSystem fs;
  CapturePrinter capture;
  VirtualConsole console;
  Platform platform{console, fs, capture};
  RunParts parts{platform};
  Screen& screen = parts.screen;
  RunState& state = parts.state;
  ErrorRecovery& recovery = parts.recovery;
  FileTable& files = parts.files;
  PrinterPort& printer = parts.printer;
  Session& session = parts.session;

  SessionFixture() = default;
  SessionFixture(const SessionFixture&) = delete;
  SessionFixture& operator=(const SessionFixture&) = delete;

  // Sets the DataPath and the file names as the program forms them once a
  // data set has been found in `dataPath` (which ends in "\").
  void useDataPath(const std::string& dataPath) { parts.useDataPath(dataPath); }

  void type(std::string_view text) { console.type(text); }
  std::string screenText() const { return console.dump(); }
  std::string row(int r) const { return console.screen().rowText(r); }
  std::string textAt(int r, int c) const { return console.textAt(r, c); }
  int colourAt(int r, int c) const { return console.colourAt(r, c); }
};

}  // namespace kinrow::test
