// The bodies of the fuzz harnesses, kept here so the gtest suite can run the
// seed corpus and every past finding through exactly the same code. Each
// takes one input (see fuzz_case.h) and returns the broken promises it
// found, empty when none. A crash, a sanitizer report or an exception other
// than the program's own ways out is a finding as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/fuzz_case.h"
#include "support/memory_file_system.h"

namespace kinrow::test {

// The data directory of every fuzz run, as typed and as stored.
inline constexpr const char* FuzzDataPath = "P\\";
inline constexpr const char* FuzzDataDirectory = "P";

// Index writes past this many entries fail as a full disk, so a build over
// a cycle of parents stays small.
inline constexpr std::uint64_t FuzzIndexEntryCap = 256;
// A run that makes more file operations than this is reported: nothing
// bounded by the input's size needs as many.
inline constexpr std::size_t FuzzOperationCap = 2'000'000;

// Puts the files of `input` into `fs` under FuzzDataDirectory.
void placeFuzzFiles(const FuzzCase& input, MemoryFileSystem& fs);

// The whole program on the key script, with the faults injected.
std::vector<std::string> fuzzWholeRun(const std::uint8_t* data, std::size_t size);

// The PAF readers on their own: decodePafDate, loadIndividual over every RIN
// of INDIV2.DAT, findNamePiece for every line of the key script, then a
// selection driven by the key script.
std::vector<std::string> fuzzPafReading(const std::uint8_t* data, std::size_t size);

// The index builder and the chart entries on their own: the key script's
// first two lines are the base RIN and the number of generations; the index
// built is checked against the properties every reader relies on, then each
// entry of it and of the input's index file is printed by the entry layouts
// of both charts to the screen, a chart file and the printer, and laid out
// as the pictured pedigree, whose plan and pages are checked.
std::vector<std::string> fuzzIndexAndEntries(const std::uint8_t* data, std::size_t size);

}  // namespace kinrow::test
