// The descendant report as whole processes: `kinrow descendants` of the
// root of the data set of 65,000 persons whose parents are couples of the
// generation before drawn at random (gedcom_bench makes it): the first
// person of the oldest generation whose descendants reach the youngest
// (some lines of that generation die out within three), every generation,
// so the descendants take in most of the data set and lines run together
// everywhere (the report's collapse at work). Straight from its GEDCOM file
// in the default numbering and in NGSQ's, and from the data directory; and
// the same with -g 1, the reading of the source alone, which the report's
// own share is the rest of. Each figure: the median wall time, CPU time
// and peak memory, the persons in the report and the bytes written. Then
// `kinrow descendant-tree` of the same root as a PDF, once (it draws some
// twenty thousand charts). Against Gramps' Descendant Report (text) and
// Descendant Tree (PDF) of the same root, every generation, alone on the
// tree Gramps holds of the same file, whose import is made once and kept
// (process_run.h), where Gramps is installed: three runs each, or one
// when slow.
//
//   descendants_bench [RUNS]    RUNS runs of each figure (default 7), medians
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// The first person of generation 49 of 0 to 49, 1,300 a generation.
constexpr int OldestFirst = 49 * 1300 + 1;

struct Figure {
  double seconds = 0, cpuSeconds = 0, peakMiB = 0;
  long persons = 0;
  double bytes = 0;
};

Figure measure(const fs::path& program, const std::vector<std::string>& arguments, const std::string& root,
               const fs::path& out, const fs::path& summary, int runs) {
  std::vector<std::string> argv{program.string(), "descendants"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.insert(argv.end(), {"-p", root, "-o", out.string()});
  const ProcessRun r = bench::medianRun(argv, ProcessFiles("/dev/null", summary.string(), summary.string()), runs);
  return Figure{r.seconds, r.cpuSeconds, r.peakMiB, bench::summaryCount(summary), static_cast<double>(fs::file_size(out))};
}

void print(const char* label, const Figure& f) {
  std::printf("%-48s %7.3f s %7.3f s CPU %7.1f MiB %7ld persons %10.0f bytes\n", label, f.seconds, f.cpuSeconds,
              f.peakMiB, f.persons, f.bytes);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc == 2 ? std::max(1, std::atoi(argv[1])) : 7;
  const bench::BuiltPrograms built = bench::programsBesideThisOne();
  const fs::path work = bench::freshDirectory("kinrow_descendants_bench");
  const auto [data, file] = bench::makeDataSet(built, work);
  const fs::path out = work / "report.txt", summary = work / "summary.txt";

  // The root: the first of the oldest generation with a thousand
  // descendants and more.
  std::string root;
  for (int rin = OldestFirst; rin < OldestFirst + 1300 && root.empty(); ++rin)
    if (measure(built.program, {file.string()}, std::to_string(rin), out, summary, 1).persons > 1000)
      root = std::to_string(rin);
  if (root.empty()) {
    std::fprintf(stderr, "no person of the oldest generation has a thousand descendants\n");
    return 1;
  }
  std::printf("the root: RIN %s\n", root.c_str());

  const Figure fromGedcom = measure(built.program, {file.string()}, root, out, summary, runs);
  const Figure ngsq = measure(built.program, {file.string(), "--numbering", "ngsq"}, root, out, summary, runs);
  const Figure reading = measure(built.program, {file.string(), "-g", "1"}, root, out, summary, runs);
  const Figure onData = measure(built.program, {data.string()}, root, out, summary, runs);
  print("kinrow descendants FILE.ged (daboville)", fromGedcom);
  print("kinrow descendants FILE.ged --numbering ngsq", ngsq);
  print("kinrow descendants FILE.ged -g 1 (the reading)", reading);
  print("kinrow descendants DIR (daboville)", onData);

  // The tree of the same root, once.
  const fs::path pdf = work / "tree.pdf";
  const ProcessRun tree = bench::runProcess(
      {built.program.string(), "descendant-tree", file.string(), "-p", root, "-o", pdf.string(), "--paper", "a4"},
      ProcessFiles("/dev/null", summary.string(), summary.string()));
  const std::string treeLine = bench::summaryLine(summary);
  std::printf("%-48s %7.3f s %7.3f s CPU %7.1f MiB %s\n", "kinrow descendant-tree FILE.ged (once)", tree.seconds,
              tree.cpuSeconds, tree.peakMiB, treeLine.c_str());

  // Gramps' Descendant Report and Descendant Tree of the same root, every
  // generation, alone on the tree Gramps holds of the same file. The report
  // leaves out the families it has written already (dups=False), as
  // KINROW's does: with them every line that runs into another is written
  // again under each path, some 200 MB in its first minute.
  std::string reportAnchor = "gramps is not installed", reportRatio = "-";
  std::string chartAnchor = reportAnchor, chartRatio = "-";
  if (const std::optional<bench::GrampsTree> gramps = bench::grampsTree(file)) {
    char id[32];
    std::snprintf(id, sizeof id, "I%04d", std::atoi(root.c_str()));
    const std::string surname = bench::gedcomSurname(file, "@I" + root + "@");
    const fs::path report = work / "gramps-report.txt", chart = work / "gramps-tree.pdf";
    const bench::GrampsFigure r = bench::measureGrampsReport(
        *gramps, "name=descend_report,off=txt,of=" + report.string() + ",pid=" + id + ",gen=60,dups=False",
        work / "gramps.log");
    const bool reportNamed = bench::reportNames(report, surname);
    const double reportBytes = fs::exists(report) ? static_cast<double>(fs::file_size(report)) : 0;
    std::printf("%-48s %7.3f s %7.3f s CPU %7.1f MiB, %d run%s, %.1f MB, %s\n", "gramps -O TREE -a report descend_report",
                r.run.seconds, r.run.cpuSeconds, r.run.peakMiB, r.runs, r.runs == 1 ? "" : "s (medians)", reportBytes / 1e6,
                reportNamed ? "it names the root" : "IT DOES NOT NAME THE ROOT");
    const bench::GrampsFigure c = bench::measureGrampsReport(
        *gramps, "name=descend_chart,off=pdf,of=" + chart.string() + ",pid=" + id + ",maxgen=60,papers=A4",
        work / "gramps.log");
    const bool chartNamed = bench::reportNames(chart, surname);
    const double chartBytes = fs::exists(chart) ? static_cast<double>(fs::file_size(chart)) : 0;
    std::printf("%-48s %7.3f s %7.3f s CPU %7.1f MiB, %d run%s, %.1f MB, %s\n", "gramps -O TREE -a report descend_chart",
                c.run.seconds, c.run.cpuSeconds, c.run.peakMiB, c.runs, c.runs == 1 ? "" : "s (medians)", chartBytes / 1e6,
                chartNamed ? "its PDF names the root" : "ITS PDF DOES NOT NAME THE ROOT");
    char text[256];
    std::snprintf(text, sizeof text,
                  "Gramps' descend_report (text, every generation, no duplicates) alone on the tree it holds, its import not counted: "
                  "%.2f s (CPU %.2f s), %.0f MiB, %.1f MB, %s%s",
                  r.run.seconds, r.run.cpuSeconds, r.run.peakMiB, reportBytes / 1e6, r.runs == 1 ? "once" : "median of 3",
                  reportNamed ? "" : " (no report of the root)");
    reportAnchor = text;
    std::snprintf(text, sizeof text, "%.0fx faster", r.run.seconds / fromGedcom.seconds);
    reportRatio = text;
    std::snprintf(text, sizeof text,
                  "Gramps' descend_chart (PDF, every generation) alone on the tree it holds, its import not counted: "
                  "%.1f s (CPU %.1f s), %.0f MiB, %.0f MB, %s%s",
                  c.run.seconds, c.run.cpuSeconds, c.run.peakMiB, chartBytes / 1e6, c.runs == 1 ? "once" : "median of 3",
                  chartNamed ? "" : " (no chart of the root)");
    chartAnchor = text;
    std::snprintf(text, sizeof text, "%.1fx faster", c.run.seconds / tree.seconds);
    chartRatio = text;
  }

  std::printf("@|kinrow descendants of the 65000-person set's root from its GEDCOM file|%.3f s, %.1f MiB, %ld "
              "persons, %.1f MB|%s|%s|< 0.5 s, < 64 MiB\n",
              fromGedcom.seconds, fromGedcom.peakMiB, fromGedcom.persons, fromGedcom.bytes / 1e6, reportAnchor.c_str(),
              reportRatio.c_str());
  std::printf("@|kinrow descendants, the same in NGSQ numbering|%.3f s, %.1f MiB, %.1f MB|-|-|< 0.5 s, < 64 MiB\n",
              ngsq.seconds, ngsq.peakMiB, ngsq.bytes / 1e6);
  std::printf("@|kinrow descendants, the same with -g 1: reading the GEDCOM file alone|%.3f s, %.1f MiB|-|-|-\n",
              reading.seconds, reading.peakMiB);
  std::printf("@|kinrow descendants, the same from the data directory|%.3f s, %.1f MiB|-|-|-\n", onData.seconds,
              onData.peakMiB);
  const std::size_t colon = treeLine.find(": ");
  std::printf("@|kinrow descendant-tree of the same root from its GEDCOM file, once|%.1f s, %.0f MiB, %.0f MB of "
              "PDF, %s|%s|%s|-\n",
              tree.seconds, tree.peakMiB, static_cast<double>(fs::file_size(pdf)) / 1e6,
              colon == std::string::npos ? "" : treeLine.substr(colon + 2, treeLine.rfind(" on ") - colon - 2).c_str(),
              chartAnchor.c_str(), chartRatio.c_str());
  fs::remove_all(work);
  return 0;
}
