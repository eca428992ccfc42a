// A whole run of the program in-process: the in-memory file system, the
// capture printer and the virtual console, a key script in, then the screen,
// the files and the printer's bytes to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flow/program.h"
#include "io/failure.h"
#include "support/capture_printer.h"
#include "support/console_fixture.h"
#include "support/memory_file_system.h"
#include "support/run_checks.h"

namespace kinrow::test {

struct Scenario : ConsoleFixture {
  MemoryFileSystem fs;
  CapturePrinter printer;
  ProgramOptions options;  // what the command line would say

  // Runs the program to its end and returns the exit status. Every run
  // also checks the promise that the PAF files are never changed: each one
  // that holds data keeps its bytes and is never written, and every open of
  // them is read-only.
  int run() {
    const PafSnapshot before(fs);
    AuditedFileSystem audited(fs);
    Platform platform{console, audited, printer};
    const std::size_t firstOperation = fs.operationCount();
    const int status = runProgram(platform, options);
    for (const std::string& violation : pafAccessViolations(fs, audited.recordOpens(), firstOperation))
      ADD_FAILURE() << violation;
    for (const std::string& change : before.changes(fs)) ADD_FAILURE() << change;
    EXPECT_EQ(fs.openFiles(), 0) << "files left open at the end of the program";
    return status;
  }

  // Runs the program and expects it to end by itself after taking every key
  // of the script; otherwise the test fails and shows the screen.
  void runToEnd(int expectedStatus = ExitNormal) {
    const int status = run();
    EXPECT_FALSE(console.waitedAtEnd()) << "the program waited for a key after the script ended:\n"
                                        << console.dump();
    EXPECT_EQ(status, expectedStatus) << console.dump();
    EXPECT_EQ(console.keysLeft(), 0u) << "keys left over:\n" << console.dump();
  }

  // Runs the program until the script runs out, for tests that look at a
  // screen the program is waiting on.
  void runUntilInputEnds() {
    const int status = run();
    EXPECT_EQ(status, ExitInputEnded) << console.dump();
  }

};

}  // namespace kinrow::test
