// The fan chart as whole processes: `kinrow fan DIR -g 12 -o OUT.pdf` of the
// youngest person (RIN 1, whose ancestry is the deepest: 49 generations) of
// the data set of 65,000 persons whose parents are couples of the
// generation before drawn at random (gedcom_bench makes it), so lines run
// together and the fan collapses; and the same straight from its GEDCOM
// file (read each run), against Gramps' fan chart report of the same person
// (`gramps -O TREE -a report -p name=fan_chart`, its limit of 11
// generations) alone, on the tree Gramps holds of the same file, whose
// import is made once and kept (process_run.h), where Gramps is installed. The page is made to the fan's measure
// (--paper fit), as twelve generations need.
//
// Each figure: the median wall and CPU time, the peak memory and the PDF's
// bytes.
//
//   fan_bench [RUNS]    RUNS runs of each kinrow figure (default 7), medians;
//                       Gramps three times, or once when slow
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "process_run.h"

namespace {

using namespace kinrow;
namespace fs = std::filesystem;
using bench::ProcessFiles;
using bench::ProcessRun;
using bench::Quiet;


struct Figure {
  double seconds = 0, cpuSeconds = 0, peakMiB = 0, bytes = 0;
  std::string summary;
};

Figure measure(const fs::path& program, const fs::path& source, const fs::path& pdf, const fs::path& summary,
               int runs) {
  const ProcessRun r = bench::medianRun(
      {program.string(), "fan", source.string(), "-g", "12", "-o", pdf.string(), "--paper", "fit"},
      ProcessFiles("/dev/null", summary.string(), summary.string()), runs);
  return Figure{r.seconds, r.cpuSeconds, r.peakMiB, static_cast<double>(fs::file_size(pdf)), bench::summaryLine(summary)};
}

void print(const char* label, const Figure& f) {
  std::printf("%-40s %8.3f s %8.3f s CPU %7.1f MiB %9.0f bytes\n", label, f.seconds, f.cpuSeconds, f.peakMiB, f.bytes);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc == 2 ? std::max(1, std::atoi(argv[1])) : 7;
  const bench::BuiltPrograms built = bench::programsBesideThisOne();
  const fs::path root = bench::freshDirectory("kinrow_fan_bench");
  const auto [data, file] = bench::makeDataSet(built, root);
  const fs::path pdf = root / "fan.pdf", summary = root / "summary.txt";

  const Figure onData = measure(built.program, data, pdf, summary, runs);
  const Figure fromGedcom = measure(built.program, file, pdf, summary, runs);
  print("kinrow fan DIR -g 12 (65000 persons)", onData);
  print("kinrow fan FILE.ged -g 12", fromGedcom);
  std::printf("%s\n", fromGedcom.summary.c_str());

  const bench::GrampsAnchor gramps = bench::grampsChartAnchor(
      file, "@I1@", "name=fan_chart,off=pdf,pid=I0001,maxgen=11", root / "gramps.pdf", root / "gramps.log",
      "gramps -O TREE -a report fan_chart, 11 gen.",
      "Gramps' fan_chart of 11 generations (its limit) alone on the tree it holds (its import not counted)", fromGedcom.seconds, "%.1fx faster");
  const std::string& anchor = gramps.anchor;
  const std::string& ratio = gramps.ratio;
  std::printf("@|kinrow fan, 65000 persons with collapse, 12 generations|%.3f s (CPU %.3f s), %.1f MiB, %.0f KB|-|-|"
              "< 1 s, < 128 MiB\n",
              onData.seconds, onData.cpuSeconds, onData.peakMiB, onData.bytes / 1024);
  std::printf("@|kinrow fan from the GEDCOM file, 12 generations|%.3f s (CPU %.3f s), %.1f MiB|%s|%s|< 1 s, >= 100x "
              "faster\n",
              fromGedcom.seconds, fromGedcom.cpuSeconds, fromGedcom.peakMiB, anchor.c_str(), ratio.c_str());
  fs::remove_all(root);
  return 0;
}
