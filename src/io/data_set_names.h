// The names of the files of a data set and of its index, spelled here
// once: every room that opens, writes, refuses or lists them takes them
// from here.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace kinrow {

// The PAF data files, as the program opens them (matched in any case).
constexpr std::string_view IndividualsFileName = "INDIV2.DAT";
constexpr std::string_view MarriagesFileName = "MARR2.DAT";
constexpr std::string_view NamesFileName = "NAME2.DAT";
constexpr std::array<std::string_view, 3> PafDataFileNames{IndividualsFileName, MarriagesFileName, NamesFileName};

// The RIN list an import writes beside the data files: RIN, GEDCOM
// cross-reference, name and years of each individual.
constexpr std::string_view RinListFileName = "RINS.TXT";

// The ancestor index of a data set, in its directory or its work directory.
constexpr std::string_view IndexFileName = "kinrow.idx";
// Beside the index: the data set it was built from (index/index_origin.h).
constexpr std::string_view IndexOriginFileName = "kinrow.idx.src";

// Every name above that the program reads as a data set's or an index's
// (the RIN list aside): what no output, printer or chart file ever writes.
std::vector<std::string> dataSetFileNames();

// `directory` joined with a file name by "/" (none added after a "/" or "\").
std::string fileInDirectory(std::string_view directory, std::string_view name);

// Whether any of the three data files exists in `directory`.
bool holdsDataSet(FileSystem& files, std::string_view directory);

}  // namespace kinrow
