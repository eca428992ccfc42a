// The pictured pedigree as whole processes:
//   - `kinrow pedigree DIR -g 10 -o OUT.pdf` on the data set of 65,000
//     persons whose parents are couples of the generation before drawn at
//     random (gedcom_bench makes it), so lines run together and the
//     pedigree collapses; and the same straight from its GEDCOM file,
//     against Gramps' Ancestor Tree report of the same person and
//     generations (`gramps -O TREE -a report -p name=ancestor_chart`) on the
//     tree Gramps holds of the same file, its report alone: the import is
//     made once and kept (process_run.h), where Gramps is installed;
//   - the same from the GEDCOM file as SVG pages, against its PDF, and
//     through all 53 generations of the collapsing tree;
//   - `kinrow pedigree DIR -g 30 -o OUT.pdf` over a line of 53 generations
//     (a father and a mother in each, the father's line going on).
// Each figure: the median wall time, the charts a second, the PDF's bytes a
// chart and the peak memory.
//
//   pedigree_bench [RUNS]    RUNS runs of each kinrow figure (default 7),
//                            medians; Gramps three times, or once when slow
//   pedigree_bench DIR       only makes the line of 53 generations in DIR
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "process_run.h"
#include "support/paf_builder.h"

namespace {

using namespace kinrow;
namespace fs = std::filesystem;
using bench::ProcessFiles;
using bench::ProcessRun;
using bench::Quiet;

constexpr int LineGenerations = 53;

void makeLine(const fs::path& dir) {
  test::PafBuilder b;
  // RIN 1 the base; generation g (2 to 53) is the couple 2g - 2 and 2g - 1,
  // the parents of the father of the generation after.
  b.person('M', test::syllableName(1), test::syllableName(5000));
  for (int g = 2; g <= LineGenerations; ++g) {
    for (char sex : {'M', 'F'}) {
      test::PersonDetails d;
      d.sex = sex;
      d.surname = test::syllableName(sex == 'M' ? 1 : 100 + g);
      d.given1 = test::syllableName(5000 + 2 * g + (sex == 'M' ? 0 : 1));
      d.birthDate = test::pafDate(1990 - 25 * g);
      d.birthPlace = {test::syllableName(20000 + g), test::syllableName(21000 + g / 4), "", ""};
      d.deathDate = test::pafDate(2040 - 25 * g);
      d.deathPlace = d.birthPlace;
      b.person(d);
    }
  }
  for (int g = 2; g <= LineGenerations; ++g) {
    const int child = g == 2 ? 1 : 2 * (g - 1) - 2;
    b.family(2 * g - 2, 2 * g - 1, {child}, test::pafDate(1990 - 25 * g + 22));
  }
  b.writeToDirectory(dir.string());
}

struct Figure {
  double seconds = 0, cpuSeconds = 0, peakMiB = 0;
  int charts = 0;
  double bytes = 0;
};

Figure measure(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& pdf,
               const fs::path& summary, int runs, std::uintmax_t (*size)(const fs::path&) = nullptr) {
  std::vector<std::string> argv{program.string(), "pedigree"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.insert(argv.end(), {"-o", pdf.string(), "--paper", "a4"});
  const ProcessRun r = bench::medianRun(argv, ProcessFiles("/dev/null", summary.string(), summary.string()), runs);
  Figure f{r.seconds, r.cpuSeconds, r.peakMiB, static_cast<int>(bench::summaryCount(summary)), 0};
  f.bytes = static_cast<double>(size != nullptr ? size(pdf) : fs::file_size(pdf));
  return f;
}

void print(const char* label, const Figure& f) {
  std::printf("%-44s %8.3f s %8.3f s CPU %7.1f MiB %5d charts %8.0f charts/s %7.0f bytes/chart\n", label, f.seconds,
              f.cpuSeconds, f.peakMiB, f.charts, f.charts / f.seconds, f.bytes / std::max(1, f.charts));
}

// The bytes of every page an SVG run wrote beside OUT.svg.
std::uintmax_t svgBytes(const fs::path& first) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(first.parent_path()))
    if (entry.path().extension() == ".svg") bytes += entry.file_size();
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && !std::all_of(argv[1], argv[1] + std::strlen(argv[1]), ::isdigit)) {
    makeLine(argv[1]);
    return 0;
  }
  const int runs = argc == 2 ? std::max(1, std::atoi(argv[1])) : 7;
  const bench::BuiltPrograms built = bench::programsBesideThisOne();
  const fs::path& program = built.program;
  const fs::path root = bench::freshDirectory("kinrow_pedigree_bench");
  // The data sets are made by processes of their own: a child's peak
  // memory counts that of the parent it was started from.
  const auto [data, file] = bench::makeDataSet(built, root);
  const fs::path line = root / "line";
  bench::runProcess({fs::canonical("/proc/self/exe").string(), line.string()}, Quiet);
  const fs::path pdf = root / "out.pdf", summary = root / "summary.txt";

  const Figure onData = measure(program, {data.string(), "-g", "10"}, pdf, summary, runs);
  const Figure fromGedcom = measure(program, {file.string(), "-g", "10"}, pdf, summary, runs);
  const fs::path svgDir = root / "svg";
  fs::create_directories(svgDir);
  const Figure fromGedcomSvg = measure(program, {file.string(), "-g", "10"}, svgDir / "out.svg", summary, runs, svgBytes);
  const Figure deep = measure(program, {file.string(), "-g", "53"}, pdf, summary, runs);
  const Figure onLine = measure(program, {line.string(), "-g", "30"}, pdf, summary, runs);
  print("kinrow pedigree DIR -g 10 (65000 persons)", onData);
  print("kinrow pedigree FILE.ged -g 10", fromGedcom);
  print("kinrow pedigree FILE.ged -g 10 -o OUT.svg", fromGedcomSvg);
  print("kinrow pedigree FILE.ged -g 53", deep);
  print("kinrow pedigree LINE -g 30 (53 generations)", onLine);

  const bench::GrampsAnchor gramps = bench::grampsChartAnchor(
      file, "@I1@", "name=ancestor_chart,off=pdf,pid=I0001,maxgen=10,papers=A4", root / "gramps.pdf", root / "gramps.log",
      "gramps -O TREE -a report ancestor_chart",
      "Gramps' ancestor_chart alone on the tree it holds (its import of the file not counted)", fromGedcom.seconds, "%.0fx faster");
  const std::string& anchor = gramps.anchor;
  const std::string& ratio = gramps.ratio;

  std::printf("@|kinrow pedigree, 65000 persons with collapse, 10 generations|%.3f s, %.1f MiB, %d charts, %.0f "
              "charts/s, %.0f bytes/chart|-|-|< 0.5 s, < 64 MiB\n",
              onData.seconds, onData.peakMiB, onData.charts, onData.charts / onData.seconds,
              onData.bytes / std::max(1, onData.charts));
  std::printf("@|kinrow pedigree from the GEDCOM file (read each run), 10 generations|%.3f s, %.1f MiB|%s|%s|< 0.3 s, < 64 "
              "MiB\n",
              fromGedcom.seconds, fromGedcom.peakMiB, anchor.c_str(), ratio.c_str());
  std::printf("@|kinrow pedigree from the GEDCOM file, 10 generations, SVG pages|%.3f s, %.1f MiB, %d charts|the same "
              "as PDF %.3f s|%.2f|<= 1.0\n",
              fromGedcomSvg.seconds, fromGedcomSvg.peakMiB, fromGedcomSvg.charts, fromGedcom.seconds,
              fromGedcomSvg.seconds / fromGedcom.seconds);
  std::printf("@|kinrow pedigree from the GEDCOM file, 53 generations with collapse|%.3f s, %.1f MiB, %d charts|-|-|< 1 s, "
              "< 64 MiB\n",
              deep.seconds, deep.peakMiB, deep.charts);
  std::printf("@|kinrow pedigree, 30 of the 53-generation line|%.3f s, %.1f MiB, %d charts, %.0f charts/s, %.0f "
              "bytes/chart|-|-|-\n",
              onLine.seconds, onLine.peakMiB, onLine.charts, onLine.charts / onLine.seconds,
              onLine.bytes / std::max(1, onLine.charts));
  fs::remove_all(root);
  return 0;
}
