// What the benchmarks share: a whole process run and timed, and the median
// of repeated figures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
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
  std::string error;                 // empty: the benchmark's own standard error; the output's name: with it
  std::string home;                  // non-empty: HOME for the process
};

// Runs `argv` (looked up on PATH when it names no path) with the files
// given and waits for it. A process that cannot start or that does not end
// with status 0 ends the benchmark with a message.
ProcessRun runProcess(const std::vector<std::string>& argv, const ProcessFiles& files = {});

// The same, ended when it has run `limitSeconds`: then none.
std::optional<ProcessRun> runProcessWithin(const std::vector<std::string>& argv, const ProcessFiles& files,
                                           double limitSeconds);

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

// A command's summary, the last line it wrote (after any report of the
// source's reading): "OUT.pdf: 104 charts of ...". summaryCount is the
// number after its first ": ", 0 when there is none.
std::string summaryLine(const std::filesystem::path& file);
long summaryCount(const std::filesystem::path& file);

// Whether a command of this name is found on PATH.
bool hasCommand(const std::string& name);

// A 64-bit FNV-1a hash of a file's bytes.
std::uint64_t fileHash(const std::filesystem::path& file);

// Gramps, the peer some rows are measured against, in a home of its own:
// the tree its import made from a GEDCOM file. The import takes minutes, so
// the tree is made once and kept between runs in bench-cache/gramps/ beside
// this benchmark, under the file's hash and size: a changed file is
// imported again, and a tree whose import did not finish is made anew.
struct GrampsTree {
  std::filesystem::path home;       // HOME for every Gramps run on the tree
  std::filesystem::path directory;  // the tree's own directory, for scripts
  std::string name;                 // the tree's name, for `gramps -O`
  ProcessRun import;                // the import that made the tree
  std::string importedWhen;         // when it ran ("2027-01-04 19:00 UTC")
};

// The tree of `gedcom`, kept or made now (the import's output in the
// benchmark's log); none where Gramps is not installed.
std::optional<GrampsTree> grampsTree(const std::filesystem::path& gedcom);

// `gramps -y -O TREE -a report -p OPTIONS` on the tree, its messages to
// `log`: the report alone, on the tree Gramps holds; none when it was still
// running after `limitSeconds` and was ended.
std::optional<ProcessRun> runGrampsReport(const GrampsTree& tree, const std::string& options,
                                          const std::filesystem::path& log, double limitSeconds);

// Gramps' report runs, timed as whole processes: three where the first
// took under `quick` seconds, else that one; the figures are medians. A
// run that passes `limitSeconds` is ended: the report did not finish.
struct GrampsFigure {
  ProcessRun run;
  int runs = 0;
  bool finished = true;
};
GrampsFigure measureGrampsReport(const GrampsTree& tree, const std::string& options, const std::filesystem::path& log,
                                 double limitSeconds = 1800, double quick = 30);

// Whether a report Gramps wrote (text, or PDF through pdftotext) holds
// `word`, case set aside: that it is a real report of the person asked for.
bool reportNames(const std::filesystem::path& report, const std::string& word);

// The surname of a GEDCOM file's INDI `xref` ("@I1@"), from its first NAME.
std::string gedcomSurname(const std::filesystem::path& gedcom, const std::string& xref);

// A row's anchor of a Gramps chart (a PDF) of the person of GEDCOM `xref`,
// alone on the tree it holds: `options` for `-p` (the report's of= is
// `report`), the figures printed on a line of their own under `label`, and
// the row's anchor ("Gramps' WHAT alone on the tree it holds ..., 3.09 s
// (CPU 3.07 s), 136 MiB, median of 3") and ratio against `kinrowSeconds`.
struct GrampsAnchor {
  std::string anchor = "gramps is not installed";
  std::string ratio = "-";
};
GrampsAnchor grampsChartAnchor(const std::filesystem::path& gedcom, const std::string& xref,
                               const std::string& options, const std::filesystem::path& report,
                               const std::filesystem::path& log, const std::string& label, const std::string& what,
                               double kinrowSeconds, const char* ratioFormat);

}  // namespace kinrow::bench
