// GEDCOM import and export at scale, each run a whole process on the real
// file system: `kinrow export` of a data set of 65,000 persons, then
// `kinrow import` of the file it wrote into a new directory; against Gramps'
// own import of the same file (`gramps -y -C T -i FILE.ged`, in a home of
// its own) where Gramps is installed.
//
// Gramps takes some ten minutes over the file, so its figure is kept in
// build/release/bench-cache/ with the file's hash and the machine it was
// measured on, and taken from there (and labelled so) while both are the
// same; --gramps measures it again.
//
//   gedcom_bench [--gramps] [RUNS]   runs export and import RUNS times each
//                                    (default 5) and prints the medians of
//                                    wall and CPU time and the peak memory
//   gedcom_bench DIR                 only makes the data set in DIR
//
// The data set: 50 generations of 1,300 persons, names and places drawn from
// pools (some with letters of code page 437 above 127), birth and death
// dates and places for everyone, christening and burial for some, couples
// married in each generation and their children in the next.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "process_run.h"
#include "support/paf_builder.h"


namespace {

using namespace kinrow;
namespace fs = std::filesystem;

constexpr int Generations = 50;
constexpr int PerGeneration = 1300;  // 65,000 persons

using bench::ProcessRun;
// Standard output and error of the programs measured are thrown away.
using bench::Quiet;

void makeDataSet(const fs::path& dir) {
  test::PafBuilder b;
  std::mt19937 random(1994);
  auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto name = [](int n) {
    std::string text = test::syllableName(n);
    if (n % 7 == 0) text.insert(1, "\x82");  // é: a letter past 127 in every seventh name
    return text;
  };
  auto place = [&](test::PlaceDetails& p) {
    const int town = pick(400);
    p = {name(20000 + town), name(21000 + town / 8), name(22000 + town / 40), name(23000 + town / 200)};
  };
  for (int g = 0; g < Generations; ++g) {
    for (int j = 0; j < PerGeneration; ++j) {
      test::PersonDetails d;
      d.sex = j % 2 == 0 ? 'M' : 'F';
      d.surname = name(pick(3000));
      d.given1 = name(5000 + pick(2500));
      if (pick(2)) d.given2 = name(5000 + pick(2500));
      const int year = 1990 - 25 * g;
      d.birthDate = pafDate(year + pick(10), 1 + pick(12), 1 + pick(28), pick(5) == 0 ? Qualifier::About : Qualifier::Exact);
      place(d.birthPlace);
      if (pick(3) == 0) {
        d.christeningDate = pafDate(year + 1, 1 + pick(12));
        place(d.christeningPlace);
      }
      if (g > 2) {
        d.deathDate = pafDate(year + 40 + pick(40), 0, 0, Qualifier::Exact, pick(20) == 0 ? 1 : 0);
        place(d.deathPlace);
        if (pick(4) == 0) {
          d.burialDate = pafDate(year + 80, 1 + pick(12), 1 + pick(28), Qualifier::Before);
          place(d.burialPlace);
        }
      }
      b.person(d);
    }
  }
  // Couples in every generation; children of generation g are born to a
  // couple of generation g + 1.
  auto rinOf = [](int g, int j) { return g * PerGeneration + j + 1; };
  std::vector<std::vector<int>> children(static_cast<std::size_t>(Generations) * PerGeneration / 2);
  for (int g = 0; g + 1 < Generations; ++g)
    for (int j = 0; j < PerGeneration; ++j)
      if (pick(10) < 9) children[static_cast<std::size_t>((g + 1) * (PerGeneration / 2) + pick(PerGeneration / 2))].push_back(rinOf(g, j));
  for (int g = 0; g < Generations; ++g)
    for (int c = 0; c < PerGeneration / 2; ++c) {
      test::PlaceDetails where;
      place(where);
      b.family(rinOf(g, 2 * c), rinOf(g, 2 * c + 1), children[static_cast<std::size_t>(g * (PerGeneration / 2) + c)],
               pafDate(1990 - 25 * g + 20 + pick(10)), where);
    }
  b.writeToDirectory(dir.string());
  std::fprintf(stderr, "data set: %d persons, %d pieces\n", b.individualCount(), b.pieceCount());
}


ProcessRun medianRun(const std::vector<ProcessRun>& runs) {
  auto medianOf = [&runs](double ProcessRun::*field) {
    std::vector<double> values;
    for (const ProcessRun& r : runs) values.push_back(r.*field);
    return bench::median(values);
  };
  return {medianOf(&ProcessRun::seconds), medianOf(&ProcessRun::cpuSeconds), medianOf(&ProcessRun::peakMiB)};
}

// The machine as the figures depend on it: its name, processor and cores.
std::string machine() {
  char host[256] = {};
  (void)::gethostname(host, sizeof host - 1);
  std::string cpu = "unknown processor";
  if (std::FILE* info = std::fopen("/proc/cpuinfo", "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, info))
      if (std::strncmp(line, "model name", 10) == 0) {
        const char* colon = std::strchr(line, ':');
        cpu = colon ? std::string(colon + 2) : cpu;
        if (!cpu.empty() && cpu.back() == '\n') cpu.pop_back();
        break;
      }
    std::fclose(info);
  }
  return std::string(host) + ", " + cpu + ", " + std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) + " cores";
}

// Gramps' import figure: a fresh run, or the one kept for the same file on
// the same machine.
struct GrampsFigure {
  ProcessRun run;
  std::string when;  // empty: measured now
};

GrampsFigure grampsImport(const fs::path& file, const fs::path& root, const fs::path& cache, bool fresh) {
  const std::string key = std::to_string(bench::fileHash(file)) + " " + machine();
  if (!fresh) {
    std::FILE* in = std::fopen(cache.c_str(), "r");
    if (in != nullptr) {
      char keyLine[1024] = {}, when[128] = {};
      GrampsFigure kept;
      const bool read = std::fgets(keyLine, sizeof keyLine, in) != nullptr &&
                        std::fscanf(in, "%lf %lf %lf %127[^\n]", &kept.run.seconds, &kept.run.cpuSeconds,
                                    &kept.run.peakMiB, when) == 4;
      std::fclose(in);
      std::string keptKey = keyLine;
      if (!keptKey.empty() && keptKey.back() == '\n') keptKey.pop_back();
      if (read && keptKey == key) {
        kept.when = when;
        return kept;
      }
    }
  }
  const fs::path home = root / "gramps-home";
  fs::create_directories(home);
  GrampsFigure figure;
  figure.run = bench::runProcess({"gramps", "-y", "-C", "T", "-i", file.string()},
                                 bench::ProcessFiles("/dev/null", "/dev/null", "/dev/null", home.string()));
  char when[64];
  const std::time_t now = std::time(nullptr);
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  fs::create_directories(cache.parent_path());
  if (std::FILE* out = std::fopen(cache.c_str(), "w")) {
    std::fprintf(out, "%s\n%.3f %.3f %.1f %s\n", key.c_str(), figure.run.seconds, figure.run.cpuSeconds,
                 figure.run.peakMiB, when);
    std::fclose(out);
  }
  return figure;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool freshGramps = !args.empty() && args[0] == "--gramps";
  if (freshGramps) args.erase(args.begin());
  if (args.size() == 1 && !std::all_of(args[0].begin(), args[0].end(), ::isdigit)) {
    makeDataSet(args[0]);
    return 0;
  }
  const int runs = args.size() == 1 ? std::max(1, std::atoi(args[0].c_str())) : 5;
  const fs::path program = fs::canonical("/proc/self/exe").parent_path() / "kinrow";
  if (!fs::exists(program)) {
    std::cerr << program << " is missing: build the kinrow target\n";
    return 1;
  }
  const fs::path root = fs::temp_directory_path() / ("kinrow_gedcom_bench_" + std::to_string(::getpid()));
  fs::remove_all(root);
  // The data set is made by a process of its own: a child's peak memory
  // counts that of the parent it was started from, which must stay small.
  const fs::path self = fs::canonical("/proc/self/exe");
  bench::runProcess({self.string(), (root / "original").string()}, Quiet);
  const fs::path file = root / "export.ged";

  std::vector<ProcessRun> exports, imports;
  for (int i = 0; i < runs; ++i) {
    exports.push_back(bench::runProcess({program.string(), "export", (root / "original").string(), file.string()}, Quiet));
    const fs::path target = root / ("import" + std::to_string(i));
    imports.push_back(bench::runProcess({program.string(), "import", file.string(), target.string()}, Quiet));
    fs::remove_all(target);
  }
  const ProcessRun e = medianRun(exports), im = medianRun(imports);
  const double megabytes = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
  std::printf("%-28s %9s %9s %9s\n", "", "wall s", "CPU s", "peak MiB");
  std::printf("%-28s %9.3f %9.3f %9.1f\n", "kinrow export", e.seconds, e.cpuSeconds, e.peakMiB);
  std::printf("%-28s %9.3f %9.3f %9.1f\n", "kinrow import", im.seconds, im.cpuSeconds, im.peakMiB);

  std::string anchor = "none: Gramps is not installed", ratio = "-";
  if (kinrow::bench::hasCommand("gramps")) {
    const fs::path cache = program.parent_path() / "bench-cache" / "gramps-import.txt";
    const GrampsFigure g = grampsImport(file, root, cache, freshGramps);
    std::printf("%-28s %9.3f %9.3f %9.1f%s\n", "gramps -y -C T -i (once)", g.run.seconds, g.run.cpuSeconds, g.run.peakMiB,
                g.when.empty() ? "" : ("  (kept from the run of " + g.when + " on this machine)").c_str());
    char text[160];
    if (g.when.empty()) {
      std::snprintf(text, sizeof text, "Gramps import of the same file %.2f s, %.0f MiB (run now)", g.run.seconds,
                    g.run.peakMiB);
    } else {
      std::snprintf(text, sizeof text, "Gramps import of the same file %.2f s, %.0f MiB (kept from %s, this machine)",
                    g.run.seconds, g.run.peakMiB, g.when.c_str());
    }
    anchor = text;
    std::snprintf(text, sizeof text, "%.0fx faster", g.run.seconds / im.seconds);
    ratio = text;
  } else {
    std::printf("gramps is not installed: no comparison\n");
  }
  std::printf("@|GEDCOM export, %d persons (%.1f MiB file)|%.3f s (CPU %.3f s), %.1f MiB|none|-|< 0.5 s, < 64 MiB\n",
              Generations * PerGeneration, megabytes, e.seconds, e.cpuSeconds, e.peakMiB);
  std::printf("@|GEDCOM import, %d persons|%.3f s (CPU %.3f s), %.1f MiB|%s|%s|< 0.5 s, < 64 MiB\n",
              Generations * PerGeneration, im.seconds, im.cpuSeconds, im.peakMiB, anchor.c_str(), ratio.c_str());
  fs::remove_all(root);
  const bool withinGoals = e.seconds < 0.5 && im.seconds < 0.5 && e.peakMiB < 64 && im.peakMiB < 64;
  if (!withinGoals) std::printf("outside the goals (0.5 s and 64 MiB each)\n");
  return 0;
}
