// The body of the subcommands' fuzz harness: a command line from the input,
// run in-process through the kinrow command line on files in memory (a PAF
// data set, the same family imported from a GEDCOM file with its RINS.TXT,
// the GEDCOM file, a printer stream, an empty and a write-protected
// directory, outputs of an earlier run), standard output and error kept as
// text, --print caught by a printer in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/subcommands.h"
#include "support/fuzz_seeds.h"

namespace kinrow::test {

// The input is the arguments after "kinrow", each ended by a NUL byte (an
// argument holds any other byte, as on a real command line), then, each
// after FuzzSeparator, the faults to inject (a file operation and a printer
// write to fail), the bytes of the GEDCOM file /g/tree.ged and of the PAF
// data set's INDIV2.DAT, MARR2.DAT and NAME2.DAT; a piece that is empty or
// not there leaves the harness's own.
//
// After the run: the status is 0, 1 or 64, and anything but 0 said why on
// standard error, "kinrow: " first; standard error holds no control
// character; every file of a data set under /data is as it was; every file
// made or changed is named by the command line (OUT, its further pages, a
// directory an import was given) and is whole in its form (a PDF to its
// %%EOF, a PNG to its IEND, an SVG to </svg>, a GEDCOM file to its TRLR);
// after a usage error nothing at all changed and standard output is empty;
// after 0 the OUT named is there, whole; no temporary, open file or lock
// is left. Returns the broken promises.
std::vector<std::string> fuzzCommands(const std::uint8_t* data, std::size_t size);

// The same with the subcommands `addSubcommands` declares (a test's own
// beside the real ones).
using SubcommandsAdder = std::function<void(CLI::App&, cli::CommandAction&)>;
std::vector<std::string> fuzzCommands(const std::uint8_t* data, std::size_t size, const SubcommandsAdder& addSubcommands);

// A command line as the harness's input.
std::string commandsFuzzInput(const std::vector<std::string>& arguments);

// Each command with each form of output, WHO of each kind, the shared
// options at and past their bounds, names of the data set's own files.
std::vector<FuzzSeed> commandsSeeds();

}  // namespace kinrow::test
