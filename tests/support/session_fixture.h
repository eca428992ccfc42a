// A Session on the test platform, for driving one piece of the program (a
// selection, a chart, the index step) without the whole step machine. The
// error recovery is the real one, on the virtual console.
#pragma once

#include "flow/run_parts.h"
#include "support/capture_printer.h"
#include "support/console_fixture.h"
#include "support/memory_file_system.h"

namespace kinrow::test {

struct SessionFixture : ConsoleFixture {
  MemoryFileSystem fs;
  CapturePrinter capture;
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
};

}  // namespace kinrow::test
