// The chart commands as whole processes:
//   - `kinrow ahnentafel FILE.ged -g 10 -o OUT.txt` straight from the GEDCOM
//     file of 65,000 persons (import in memory, index, chart), against
//     Gramps' Ahnentafel report of the same person and generations from the
//     same file, in a home of its own, where Gramps is installed: the
//     import into a tree and the report together (`gramps -C T -i FILE.ged
//     -a report -p name=ancestor_report`; it must import before it can
//     report), and the report alone on the tree that made (`gramps -O T -a
//     report ...`);
//   - `kinrow ahnentafel DIR -g 10 -o OUT.txt` on the data set, against the
//     dialogue making the same chart file from keys on standard input (the
//     index built, the chart to AHNENTAF.TXT, the index erased at the end).
//
//   chart_command_bench [RUNS]   RUNS runs of each kinrow figure (default 7),
//                                medians; Gramps runs once
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "process_run.h"

namespace {

namespace fs = std::filesystem;
using kinrow::bench::ProcessFiles;
using kinrow::bench::ProcessRun;
using kinrow::bench::Quiet;


double medianSeconds(const std::vector<ProcessRun>& runs) { return kinrow::bench::medianOf(runs).seconds; }

double medianPeak(const std::vector<ProcessRun>& runs) { return kinrow::bench::medianOf(runs).peakMiB; }

bool sameFile(const fs::path& a, const fs::path& b) {
  return kinrow::bench::fileText(a) == kinrow::bench::fileText(b);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc == 2 ? std::max(1, std::atoi(argv[1])) : 7;
  const kinrow::bench::BuiltPrograms built = kinrow::bench::programsBesideThisOne();
  const fs::path& program = built.program;
  const fs::path root = kinrow::bench::freshDirectory("kinrow_chart_command_bench");
  const auto [data, file] = kinrow::bench::makeDataSet(built, root);

  // Straight from the GEDCOM file.
  std::vector<ProcessRun> fromGedcom;
  const fs::path gedcomChart = root / "from-gedcom.txt";
  for (int i = 0; i < runs; ++i)
    fromGedcom.push_back(kinrow::bench::runProcess(
        {program.string(), "ahnentafel", file.string(), "-g", "10", "-o", gedcomChart.string()}, Quiet));
  const double gedcomSeconds = medianSeconds(fromGedcom);

  std::string anchor = "gramps is not installed", ratio = "-";
  std::string reportAnchor = anchor, reportRatio = ratio;
  if (kinrow::bench::hasCommand("gramps")) {
    const fs::path home = root / "gramps-home";
    fs::create_directories(home);
    const fs::path report = root / "gramps.txt";
    const ProcessRun g = kinrow::bench::runProcess(
        {"gramps", "-y", "-C", "T", "-i", file.string(), "-a", "report", "-p",
         "name=ancestor_report,off=txt,of=" + report.string() + ",pid=I0001,maxgen=10"},
        ProcessFiles("/dev/null", "/dev/null", "/dev/null", home.string()));
    std::printf("%-44s %9.3f s %9.1f MiB%s\n", "gramps -C -i -a report ancestor_report (once)", g.seconds, g.peakMiB,
                fs::exists(report) ? "" : " (no report written)");
    char text[160];
    std::snprintf(text, sizeof text,
                  "Gramps importing the GEDCOM file into a tree of its own, then its ancestor_report, %.2f s, %.0f MiB",
                  g.seconds, g.peakMiB);
    anchor = text;
    std::snprintf(text, sizeof text, "%.0fx faster", g.seconds / gedcomSeconds);
    ratio = text;
    // The report alone, on the tree the run above made and holds now.
    const ProcessRun r = kinrow::bench::runProcess(
        {"gramps", "-y", "-O", "T", "-a", "report", "-p",
         "name=ancestor_report,off=txt,of=" + report.string() + ",pid=I0001,maxgen=10"},
        ProcessFiles("/dev/null", "/dev/null", "/dev/null", home.string()));
    std::printf("%-44s %9.3f s %9.1f MiB\n", "gramps -O -a report ancestor_report (once)", r.seconds, r.peakMiB);
    std::snprintf(text, sizeof text, "Gramps' ancestor_report alone, on a tree it already holds, %.2f s, %.0f MiB",
                  r.seconds, r.peakMiB);
    reportAnchor = text;
    std::snprintf(text, sizeof text, "%.1fx faster", r.seconds / gedcomSeconds);
    reportRatio = text;
  }
  std::printf("%-44s %9.3f s %9.1f MiB\n", "kinrow ahnentafel FILE.ged -g 10", gedcomSeconds, medianPeak(fromGedcom));

  // On the data set: the command against the dialogue's same chart file.
  fs::copy(data, root / "dialogue");
  const fs::path keys = root / "keys";
  std::ofstream(keys) << "\r10\rANDQE";
  const fs::path commandChart = root / "command.txt";
  std::vector<ProcessRun> command, dialogue;
  for (int i = 0; i < runs; ++i) {
    command.push_back(kinrow::bench::runProcess(
        {program.string(), "ahnentafel", data.string(), "-g", "10", "-o", commandChart.string()}, Quiet));
    dialogue.push_back(kinrow::bench::runProcess({program.string(), (root / "dialogue").string()},
                                                 ProcessFiles(keys.string(), "/dev/null", "/dev/null")));
  }
  const double commandSeconds = medianSeconds(command), dialogueSeconds = medianSeconds(dialogue);
  std::printf("%-44s %9.3f s %9.1f MiB\n", "kinrow ahnentafel DIR -g 10", commandSeconds, medianPeak(command));
  std::printf("%-44s %9.3f s %9.1f MiB\n", "the dialogue, the same chart file", dialogueSeconds, medianPeak(dialogue));
  const bool same = sameFile(commandChart, root / "dialogue" / "AHNENTAF.TXT") && sameFile(commandChart, gedcomChart);
  std::printf("the three chart files are %s\n", same ? "the same" : "NOT the same");

  std::printf("@|kinrow ahnentafel from the GEDCOM file, 65000 persons, 10 generations, against Gramps importing and "
              "reporting|%.3f s, %.1f MiB|%s|%s|< 0.5 s, >= 100x faster\n",
              gedcomSeconds, medianPeak(fromGedcom), anchor.c_str(), ratio.c_str());
  std::printf("@|kinrow ahnentafel from the GEDCOM file, 65000 persons, 10 generations, against Gramps' report "
              "alone|%.3f s, %.1f MiB|%s|%s|>= 100x faster\n",
              gedcomSeconds, medianPeak(fromGedcom), reportAnchor.c_str(), reportRatio.c_str());
  std::printf("@|kinrow ahnentafel on the data set, 10 generations|%.3f s|the dialogue %.3f s|%.2f|<= 1.10%s\n",
              commandSeconds, dialogueSeconds, commandSeconds / dialogueSeconds, same ? "" : " (charts differ)");
  fs::remove_all(root);
  return same ? 0 : 1;
}
