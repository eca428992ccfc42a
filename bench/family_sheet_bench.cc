// The family group sheets of every family as whole processes, on the data
// set of 65,000 persons and 32,500 families that gedcom_bench makes:
//   - `kinrow family DIR --all-families -o OUT.pdf --paper a4`, every sheet
//     laid out as a printed form with links and the index of names;
//   - `kinrow family DIR --all-families -o OUT.txt`, the same facts as text;
//   - `kinrow family FILE.ged --all-families -o OUT.pdf`, from the GEDCOM
//     file of the same data set (kinrow export writes it).
// Each figure: the median wall and CPU time, the sheets a second, the
// output's bytes a sheet and the peak memory. Gramps' family group report
// is not run here: it is no figure of this program's, and this machine
// has no Gramps.
//
//   family_sheet_bench [RUNS]    RUNS runs of each figure (default 3), medians
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

// The sheets the summary line names ("OUT.pdf: 32500 sheets on ...").
int sheetsOf(const fs::path& summary) {
  const std::string text = bench::fileText(summary);
  const std::size_t colon = text.find(": ");
  return colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 2);
}

Figure measure(const fs::path& program, const fs::path& source, const fs::path& output, const fs::path& summary,
               int runs) {
  const ProcessRun r = bench::medianRun(
      {program.string(), "family", source.string(), "--all-families", "-o", output.string(), "--paper", "a4"},
      ProcessFiles("/dev/null", summary.string(), "/dev/null"), runs);
  Figure f{r.seconds, r.cpuSeconds, r.peakMiB, sheetsOf(summary), 0};
  f.bytes = static_cast<double>(fs::file_size(output));
  return f;
}

void print(const char* label, const Figure& f) {
  std::printf("%-46s %8.3f s %8.3f s CPU %7.1f MiB %6d sheets %8.0f sheets/s %7.0f bytes/sheet\n", label, f.seconds,
              f.cpuSeconds, f.peakMiB, f.sheets, f.sheets / f.seconds, f.bytes / std::max(1, f.sheets));
}

void row(const char* measure, const Figure& f, const char* goal) {
  std::printf("@|%s|%.2f s (CPU %.2f s), %.0f sheets/s, %.0f MiB, %.0f bytes a sheet|none|-|%s\n", measure, f.seconds,
              f.cpuSeconds, f.sheets / f.seconds, f.peakMiB, f.bytes / std::max(1, f.sheets), goal);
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
  print("kinrow family FILE.ged --all-families -o OUT.pdf", gedcom);
  row("family group sheets, every family of 65,000 persons, PDF", pdf, "> 500 sheets/s, < 1 GiB");
  row("family group sheets, every family of 65,000 persons, text", text, "> 20,000 sheets/s, < 256 MiB");
  row("family group sheets, every family, PDF from the GEDCOM file", gedcom, "> 500 sheets/s, < 1 GiB");
  fs::remove_all(root);
  return 0;
}
