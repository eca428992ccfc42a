// The breadth-first walk that writes the ancestor index. The index file is
// its own queue: each pass reads back, by record number, the entries the
// previous pass appended and appends the parents of each at the end, so the
// walk keeps only a handful of numbers, two buffers of some thousand entries
// and the parent families of the data files (at most 65,535 individuals and
// 32,767 marriages) however many ancestors there are.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "index/ancestor_index.h"
#include "io/file_table.h"

namespace kinrow {

// Called after every 10th processed entry (the step turns its spinner).
using IndexProgress = std::function<void()>;

struct IndexBuildResult {
  std::uint64_t entryCount = 0;
  // The walk stopped because the next entry would have passed the entry
  // limit: the file is a valid index of what fits, with ancestors left out.
  bool full = false;
};

// Writes the index of baseRin into `index` (an empty file, record length
// 12), reading INDIV2.DAT and MARR2.DAT by record number. Entry 1 holds
// baseRin as given; all numbers stay below 2 to the power
// min(generationCount - 1, 52). At most `maxEntries` entries are written.
IndexBuildResult buildAncestorIndex(RecordChannel& individuals, RecordChannel& marriages, RecordChannel& index,
                                    double baseRin, double generationCount, const IndexProgress& progress = {},
                                    std::uint64_t maxEntries = MaxIndexEntries);

// The stem of the temporary a build writes before it is put in place as
// kinrow.idx, so a build that does not finish never leaves a partial
// index: kinrow.<unique>.tmp, a name of each run's own.
inline const std::string IndexTemporaryStem = "kinrow";

// The one temporary of all runs that builds before names of their own
// used (and a file system of one run at a time uses): a leftover is
// removed. `directory` is the index's own, ending in a separator.
std::string temporaryIndexFileName(const std::string& directory);

// Whether `entry` (a name in a directory) is the temporary of an index
// build: kinrow.tmp, or kinrow.<unique>.tmp. A run that holds the
// directory's lock finds only those that builds cut short by a signal
// nothing catches left behind.
bool isTemporaryIndexName(std::string_view entry);

// Removes every temporary of an index build in `directory` (ending in a
// separator): kinrow.tmp and kinrow.<unique>.tmp. Only a run that holds the
// directory's lock calls it, so none of them is another run's build.
void removeIndexLeftovers(FileTable& files, const std::string& directory, Loc at);

}  // namespace kinrow
