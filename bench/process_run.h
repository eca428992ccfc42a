// What the benchmarks share: a whole process run and timed, and the median
// of repeated figures.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kinrow::bench {

struct ProcessRun {
  double seconds = 0;     // wall time from the start to the end
  double cpuSeconds = 0;  // user and system
  double peakMiB = 0;     // peak resident memory
};

struct ProcessFiles {
  ProcessFiles() = default;
  explicit ProcessFiles(std::string in, std::string out = "/dev/null", std::string err = "", std::string homeDir = "")
      : input(std::move(in)), output(std::move(out)), error(std::move(err)), home(std::move(homeDir)) {}

  std::string input = "/dev/null";
  std::string output = "/dev/null";  // created or emptied
  std::string error;                 // empty: the benchmark's own standard error
  std::string home;                  // non-empty: HOME for the process
};

// Runs `argv` (looked up on PATH when it names no path) with the files
// given and waits for it. A process that cannot start or that does not end
// with status 0 ends the benchmark with a message.
ProcessRun runProcess(const std::vector<std::string>& argv, const ProcessFiles& files = {});

// Standard input, output and error all /dev/null.
inline const ProcessFiles Quiet{"/dev/null", "/dev/null", "/dev/null"};

// The median; 0 for no values.
double median(std::vector<double> values);

// Each figure of `runs` the median of its own.
ProcessRun medianOf(const std::vector<ProcessRun>& runs);

// `argv` run `runs` times with the files given; the medians.
ProcessRun medianRun(const std::vector<std::string>& argv, const ProcessFiles& files, int runs);

// The program and the data set maker (gedcom_bench) built beside this
// benchmark. When either is missing the benchmark ends with a message.
struct BuiltPrograms {
  std::filesystem::path program;
  std::filesystem::path maker;
};
BuiltPrograms programsBesideThisOne();

// The data set of 65,000 persons the maker writes, in `root`/data, and its
// GEDCOM file `root`/tree.ged as `kinrow export` writes it. Each is made by
// a process of its own: a child's peak memory counts that of the parent it
// was started from.
struct MadeDataSet {
  std::filesystem::path data;
  std::filesystem::path file;
};
MadeDataSet makeDataSet(const BuiltPrograms& built, const std::filesystem::path& root);

// The whole text of a file; empty when there is none.
std::string fileText(const std::filesystem::path& file);

// A new, empty directory in the system's temporary directory, named from
// `stem` and this process's id; a left-over one of the same name is removed.
std::filesystem::path freshDirectory(const std::string& stem);

// Whether a command of this name is found on PATH.
bool hasCommand(const std::string& name);

}  // namespace kinrow::bench
