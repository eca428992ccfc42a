// The family group sheets of every family as whole processes, on the data
// set of 65,000 persons and 32,500 families that gedcom_bench makes:
//   - `kinrow family DIR --all-families -o OUT.pdf --paper a4`, every sheet
//     laid out as a printed form with links and the index of names;
//   - `kinrow family DIR --all-families -o OUT.txt`, the same facts as text;
//   - `kinrow family FILE.ged --all-families -o OUT.pdf`, from the GEDCOM
//     file of the same data set (kinrow export writes it).
//   - `kinrow family FILE.ged -p @I1@ -o OUT.pdf`, the sheet of one family
//     (that of RIN 1, @F1@) straight from the GEDCOM file, read each run.
// Each figure: the median wall and CPU time, the sheets a second, the
// output's bytes a sheet and the peak memory. Against Gramps' Family Group
// Report as a PDF, of @F1@ and of every family, alone on the tree Gramps
// holds of the same file, whose import is made once and kept
// (process_run.h), where Gramps is installed: three runs of the one family,
// one of every family, which is ended if it passes half an hour.
//
//   family_sheet_bench [RUNS]    RUNS runs of each figure (default 3), medians
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "process_run.h"

namespace {

using namespace kinrow;
namespace fs = std::filesystem;
using bench::ProcessFiles;
using bench::ProcessRun;


struct Figure {
  double seconds = 0, cpuSeconds = 0, peakMiB = 0;
  int sheets = 0;
  double bytes = 0;
};

Figure measure(const fs::path& program, const fs::path& source, const fs::path& output, const fs::path& summary,
               int runs, const std::string& who = "") {
  std::vector<std::string> argv{program.string(), "family", source.string()};
  if (who.empty()) {
    argv.push_back("--all-families");
  } else {
    argv.insert(argv.end(), {"-p", who});
  }
  argv.insert(argv.end(), {"-o", output.string(), "--paper", "a4"});
  const ProcessRun r = bench::medianRun(argv, ProcessFiles("/dev/null", summary.string(), summary.string()), runs);
  Figure f{r.seconds, r.cpuSeconds, r.peakMiB, static_cast<int>(bench::summaryCount(summary)), 0};
  f.bytes = static_cast<double>(fs::file_size(output));
  return f;
}

void print(const char* label, const Figure& f) {
  std::printf("%-46s %8.3f s %8.3f s CPU %7.1f MiB %6d sheets %8.0f sheets/s %7.0f bytes/sheet\n", label, f.seconds,
              f.cpuSeconds, f.peakMiB, f.sheets, f.sheets / f.seconds, f.bytes / std::max(1, f.sheets));
}

void row(const char* measure, const Figure& f, const char* goal, const std::string& anchor = "none",
         const std::string& ratio = "-") {
  std::printf("@|%s|%.2f s (CPU %.2f s), %.0f sheets/s, %.0f MiB, %.0f bytes a sheet|%s|%s|%s\n", measure, f.seconds,
              f.cpuSeconds, f.sheets / f.seconds, f.peakMiB, f.bytes / std::max(1, f.sheets), anchor.c_str(),
              ratio.c_str(), goal);
}

// Gramps' family group report (PDF) on its tree: the anchor's text and
// the ratio to `kinrow` seconds.
std::pair<std::string, std::string> grampsAnchor(const bench::GrampsTree& tree, const std::string& filter,
                                                 const fs::path& report, const fs::path& log, const char* what,
                                                 const std::string& surname, double kinrowSeconds) {
  const bench::GrampsFigure g = bench::measureGrampsReport(
      tree, "name=family_group,off=pdf,of=" + report.string() + ",papers=A4," + filter, log, 1800);
  char text[256];
  if (!g.finished) {
    std::printf("gramps -O TREE -a report family_group, %s: not finished in %.0f s, ended\n", what, g.run.seconds);
    std::snprintf(text, sizeof text, "Gramps' family_group of %s alone on the tree it holds: not finished in %.0f s", what,
                  g.run.seconds);
    return {text, "> " + std::to_string(static_cast<int>(g.run.seconds / kinrowSeconds)) + "x faster"};
  }
  const bool named = bench::reportNames(report, surname);
  const double bytes = fs::exists(report) ? static_cast<double>(fs::file_size(report)) : 0;
  std::printf("gramps -O TREE -a report family_group, %s: %.3f s, %.3f s CPU, %.1f MiB, %d run%s, %.0f bytes, %s\n",
              what, g.run.seconds, g.run.cpuSeconds, g.run.peakMiB, g.runs, g.runs == 1 ? "" : "s (medians)", bytes,
              named ? "its PDF names the husband" : "ITS PDF DOES NOT NAME THE HUSBAND");
  std::snprintf(text, sizeof text,
                "Gramps' family_group (PDF) of %s alone on the tree it holds, its import not counted: %.2f s "
                "(CPU %.2f s), %.0f MiB, %s%s",
                what, g.run.seconds, g.run.cpuSeconds, g.run.peakMiB, g.runs == 1 ? "once" : "median of 3", named ? "" : " (no sheet of @F1@)");
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.1fx faster", g.run.seconds / kinrowSeconds);
  return {text, ratio};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc == 2 ? std::max(1, std::atoi(argv[1])) : 3;
  const bench::BuiltPrograms built = bench::programsBesideThisOne();
  const fs::path root = bench::freshDirectory("kinrow_family_sheet_bench");
  const auto [data, file] = bench::makeDataSet(built, root);
  const fs::path summary = root / "summary.txt";

  const Figure pdf = measure(built.program, data, root / "sheets.pdf", summary, runs);
  const Figure text = measure(built.program, data, root / "sheets.txt", summary, runs);
  const Figure gedcom = measure(built.program, file, root / "ged.pdf", summary, runs);
  print("kinrow family DIR --all-families -o OUT.pdf", pdf);
  print("kinrow family DIR --all-families -o OUT.txt", text);
  const Figure one = measure(built.program, file, root / "one.pdf", summary, std::max(runs, 5), "@I1@");
  print("kinrow family FILE.ged --all-families -o OUT.pdf", gedcom);
  print("kinrow family FILE.ged -p @I1@ -o OUT.pdf", one);

  std::pair<std::string, std::string> oneAnchor{"gramps is not installed", "-"}, everyAnchor = oneAnchor;
  if (const std::optional<bench::GrampsTree> gramps = bench::grampsTree(file)) {
    const std::string surname = bench::gedcomSurname(file, "@I1@");
    oneAnchor = grampsAnchor(*gramps, "filter=0,family_id=F0001", root / "gramps-one.pdf", root / "gramps.log",
                             "the family @F1@", surname, one.seconds);
    everyAnchor = grampsAnchor(*gramps, "filter=1", root / "gramps-every.pdf", root / "gramps.log", "every family",
                               surname, gedcom.seconds);
  }
  row("family group sheets, every family of 65,000 persons, PDF", pdf, "> 500 sheets/s, < 1 GiB");
  row("family group sheets, every family of 65,000 persons, text", text, "> 20,000 sheets/s, < 256 MiB");
  row("family group sheets, every family, PDF from the GEDCOM file", gedcom, "> 500 sheets/s, < 1 GiB",
      everyAnchor.first, everyAnchor.second);
  row("family group sheet of one family (@F1@), PDF from the GEDCOM file (read each run)", one, "measured",
      oneAnchor.first, oneAnchor.second);
  fs::remove_all(root);
  return 0;
}
