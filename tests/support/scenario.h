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
#include "support/memory_file_system.h"
#include "support/run_checks.h"
#include "support/virtual_console.h"

namespace kinrow::test {

struct Scenario {
  MemoryFileSystem fs;
  CapturePrinter printer;
  VirtualConsole console;
  ProgramOptions options;  // what the command line would say

  void type(std::string_view text) { console.type(text); }

  // Runs the program to its end and returns the exit status. Every run
  // also checks the promise that the PAF files are never changed: each one
  // that holds data keeps its bytes and is never written, and every open of
  // them is read-only.
  int run() {
    struct Kept {
      std::string name;
      std::vector<std::uint8_t> bytes;
      int writes;
    };
    std::vector<Kept> kept;
    for (const std::string& name : fs.fileNames()) {
      if (isPafFile(name) && !fs.bytes(name).empty()) kept.push_back({name, fs.bytes(name), fs.writeCount(name)});
    }
    AuditedFileSystem audited(fs);
    Platform platform{console, audited, printer};
    const std::size_t firstOperation = fs.operationCount();
    const int status = runProgram(platform, options);
    for (const std::string& violation : pafAccessViolations(fs, audited.recordOpens(), firstOperation))
      ADD_FAILURE() << violation;
    for (const Kept& file : kept) {
      EXPECT_TRUE(fs.hasFile(file.name)) << file.name << " was removed";
      EXPECT_EQ(fs.bytes(file.name), file.bytes) << file.name << " was changed";
      EXPECT_EQ(fs.writeCount(file.name), file.writes) << file.name << " was written";
    }
    EXPECT_EQ(fs.openFiles(), 0) << "files left open at the end of the program";
    return status;
  }

  static bool isPafFile(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name == "INDIV2.DAT" || name == "MARR2.DAT" || name == "NAME2.DAT";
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

  std::string screen() const { return console.dump(); }
  std::string row(int r) const { return console.screen().rowText(r); }
  // The text of row r from column c on, trailing blanks removed.
  std::string textAt(int r, int c) const { return console.textAt(r, c); }
  int colourAt(int r, int c) const { return console.colourAt(r, c); }
  // The first row (from 1) whose text contains `needle`, or 0.
  int findRow(std::string_view needle) const {
    for (int r = 1; r <= 25; ++r)
      if (console.screen().rowText(r).find(needle) != std::string::npos) return r;
    return 0;
  }
};

}  // namespace kinrow::test
