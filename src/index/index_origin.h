// Which data set an index was built from. The index file holds RINs and
// numbers only, as it always has; beside it a record of one short text
// names the data set it was built from: the data directory as the run
// named it, the directory's identity and INDIV2.DAT's identity, length and
// change time. An index whose record names other data (a work directory
// shared by two data sets, a data set replaced or changed under its index)
// belongs to another data set, which the index step says before it offers
// the index.
#pragma once

#include <string>

#include "io/file_table.h"

namespace kinrow {

// The record's text for the data set in `dataPath` (the data directory with
// its final separator) whose INDIV2.DAT is `individualsFile`; empty when
// the file system cannot tell.
std::string dataSetOrigin(FileSystem& files, const std::string& dataPath, const std::string& individualsFile);

// The record's name beside the index `indexFileName`.
std::string indexOriginFileName(const std::string& indexFileName);

enum class IndexOrigin {
  Unknown,  // no record (an index made before records were kept, or that came with the data set)
  Same,     // built from this data set as it stands
  Other,    // built from other data
};
IndexOrigin indexOrigin(FileSystem& files, const std::string& indexFileName, const std::string& origin);

// Writes the record of a new index (through the one way of putting a file
// in place) or removes the record of an index that goes; quietly, as a
// missing record only makes the index one of unknown origin.
void recordIndexOrigin(FileSystem& files, const std::string& indexFileName, const std::string& origin);
void removeIndexOrigin(FileSystem& files, const std::string& indexFileName);

}  // namespace kinrow
