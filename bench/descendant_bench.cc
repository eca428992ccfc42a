// The descendant line chart on a large index, each run a whole process on
// the real file system: kinrow started on the data set, driven by a key
// script (keep the index, D, RIN numbers, the ancestor and the descendant
// by RIN, disk file, a title, quit, keep), against `cat` of the index file
// (reading it once), program and anchor run in turn.
//
//   descendant_bench [RUNS]    the table of medians (default 9 runs)
//   descendant_bench DIR       only makes the data set and its index in DIR
//
// The data set: 65,000 persons in 50 generations of 1,300, with names,
// dates and places; the parents of a person are a married couple of the
// generation before, drawn at random, recorded for nearly everyone of the
// younger generations and for about half of the older ones, so that lines
// run together (the pedigree collapses). kinrow builds the index of 53
// generations of RIN 1 (some ten million entries). The lines: the base
// individual's father down to the base (2 generations), ancestors of the
// 20th and the 40th generation down to the base, one of the 36th down to a
// person of the 11th, and a father and a mother who are no line at all
// (the check fails after reading the whole index).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "index/ancestor_index.h"
#include "process_run.h"
#include "support/paf_builder.h"

namespace {

using namespace kinrow;
namespace fs = std::filesystem;
using bench::median;
using bench::runProcess;

constexpr int PopulationGenerations = 50;
constexpr int PerGeneration = 1300;  // 65,000 persons
constexpr int WellRecordedGenerations = 20;
constexpr double YoungParentsRecorded = 0.965;
constexpr double OldParentsRecorded = 0.48;
constexpr int IndexGenerations = 53;

void makeDataSet(const fs::path& dir) {
  test::PafBuilder b;
  std::mt19937 random(1994);
  auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto place = [&](test::PlaceDetails& p) {
    const int town = pick(400);
    p = {test::syllableName(20000 + town), test::syllableName(21000 + town / 8),
         test::syllableName(22000 + town / 40), ""};
  };
  for (int g = 0; g < PopulationGenerations; ++g) {
    for (int j = 0; j < PerGeneration; ++j) {
      test::PersonDetails d;
      d.sex = j % 2 == 0 ? 'M' : 'F';
      d.surname = test::syllableName(pick(3000));
      d.given1 = test::syllableName(5000 + pick(2500));
      if (pick(2)) d.given2 = test::syllableName(5000 + pick(2500));
      const int year = 1990 - 25 * g;
      d.birthDate = pafDate(year + pick(10), 1 + pick(12), 1 + pick(28));
      place(d.birthPlace);
      if (g > 2) {
        d.deathDate = pafDate(year + 40 + pick(40));
        place(d.deathPlace);
      }
      b.person(d);
    }
  }
  // Couples (2c, 2c + 1) in every generation; a person's parents are a
  // couple of the generation before.
  auto rinOf = [](int g, int j) { return g * PerGeneration + j + 1; };
  std::bernoulli_distribution young(YoungParentsRecorded), old(OldParentsRecorded);
  std::vector<std::vector<int>> children(static_cast<std::size_t>(PopulationGenerations) * PerGeneration / 2);
  for (int g = 0; g + 1 < PopulationGenerations; ++g)
    for (int j = 0; j < PerGeneration; ++j) {
      const bool recorded = (g == 0 && j == 0) || (g < WellRecordedGenerations ? young(random) : old(random));
      if (recorded)
        children[static_cast<std::size_t>((g + 1) * (PerGeneration / 2) + pick(PerGeneration / 2))].push_back(
            rinOf(g, j));
    }
  for (int g = 0; g < PopulationGenerations; ++g)
    for (int c = 0; c < PerGeneration / 2; ++c) {
      test::PlaceDetails where;
      place(where);
      b.family(rinOf(g, 2 * c), rinOf(g, 2 * c + 1), children[static_cast<std::size_t>(g * (PerGeneration / 2) + c)],
               pafDate(1990 - 25 * g + 20 + pick(10), 1 + pick(12), 1 + pick(28)), where);
    }
  fs::create_directories(dir);
  b.writeToDirectory(dir.string());
}

// The index read front to back a batch at a time: the benchmark keeps its
// own memory small, as a started program's peak counts its parent's.
template <typename Visit>
void eachEntry(const fs::path& index, Visit visit) {
  std::ifstream in(index, std::ios::binary);
  std::vector<char> bytes(4096 * AncestorIndexRecordLength);
  std::uint64_t record = 0;
  while (in) {
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::size_t>(in.gcount()) / AncestorIndexRecordLength;
    for (std::size_t k = 0; k < got; ++k)
      visit(++record, decodeIndexEntry(reinterpret_cast<const std::uint8_t*>(bytes.data()) + k * AncestorIndexRecordLength));
  }
}

int generationOf(double number) { return static_cast<int>(std::floor(std::log2(number))) + 1; }

struct Line {
  std::string name;
  int ancestorRin = 0, descendantRin = 0;
  int generations = 0;  // of the chart; 0 for no line
};

// The lines of the table, found in the index.
std::vector<Line> chooseLines(const fs::path& index) {
  // The RIN of the highest number of generations 20 and 40, of the
  // father and the mother; then a person of generation 11 (the highest
  // number there) taken at its first number, and the highest number of
  // generation 36 above it.
  int father = 0, mother = 0, top20 = 0, top40 = 0, middleRin = 0;
  eachEntry(index, [&](std::uint64_t, const AncestorIndexEntry& e) {
    const int rin = static_cast<int>(e.rin);
    if (e.ahnentafelNumber == 2) father = rin;
    if (e.ahnentafelNumber == 3) mother = rin;
    const int g = generationOf(e.ahnentafelNumber);
    if (g == 20) top20 = rin;
    if (g == 40) top40 = rin;
    if (g == 11) middleRin = rin;
  });
  double middleNumber = 0;
  eachEntry(index, [&](std::uint64_t, const AncestorIndexEntry& e) {
    if (middleNumber == 0 && static_cast<int>(e.rin) == middleRin) middleNumber = e.ahnentafelNumber;
  });
  int top36 = 0;
  const double from = middleNumber * std::pow(2.0, 25), to = (middleNumber + 1) * std::pow(2.0, 25);
  eachEntry(index, [&](std::uint64_t, const AncestorIndexEntry& e) {
    if (e.ahnentafelNumber >= from && e.ahnentafelNumber < to) top36 = static_cast<int>(e.rin);
  });
  std::vector<Line> lines = {{"father to the base", father, 1, 2},
                             {"generation 20 to the base", top20, 1, 20},
                             {"generation 40 to the base", top40, 1, 40},
                             {"generation 36 to generation 11", top36, middleRin, 26},
                             {"no line (a father and a mother)", father, mother, 0}};
  for (const Line& line : lines)
    if (line.ancestorRin == 0 || line.descendantRin == 0) {
      std::cerr << "the index holds no " << line.name << "\n";
      std::exit(1);
    }
  return lines;
}

// FNV-1a of a file: the chart's bytes, to compare between builds.
std::uint64_t hashOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint64_t hash = 1469598103934665603ull;
  for (char c; in.get(c);) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path self = fs::canonical("/proc/self/exe");
  const fs::path program = self.parent_path() / "kinrow";
  if (argc == 2 && !std::all_of(argv[1], argv[1] + std::strlen(argv[1]), ::isdigit)) {
    makeDataSet(argv[1]);
    return 0;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const fs::path dir = fs::temp_directory_path() / ("kinrow_descendant_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // The data set is made by a process of its own, so that this one stays
  // small.
  runProcess({self.string(), dir.string()});
  const fs::path buildKeys = dir / "build.keys", screen = dir / "screen.out", index = dir / "kinrow.idx";
  std::ofstream(buildKeys, std::ios::binary) << "\r" << IndexGenerations << "\r QK";
  runProcess({program.string(), dir.string()}, bench::ProcessFiles(buildKeys.string(), screen.string()));
  const std::uint64_t entries = fs::file_size(index) / AncestorIndexRecordLength;
  const std::vector<Line> lines = chooseLines(index);

  std::printf("index of %d generations: %llu entries (%.1f MB)\n", IndexGenerations,
              static_cast<unsigned long long>(entries), static_cast<double>(fs::file_size(index)) / 1e6);
  int failures = 0;
  for (const Line& line : lines) {
    const fs::path keys = dir / "chart.keys";
    std::ofstream script(keys, std::ios::binary);
    script << "EDY" << line.ancestorRin << "\rY" << line.descendantRin << "\rY";
    // A line: disk file, a title, then quit and keep; no line: quit at
    // its prompt, then at the end menu, and keep.
    if (line.generations > 0) {
      script << "DA line of " << line.generations << " generations\rQK";
    } else {
      script << "QQK";
    }
    script.close();
    std::vector<double> ours, cats, peaks;
    for (int r = 0; r < runs; ++r) {
      fs::remove(dir / "DESCDAT.TXT");
      const bench::ProcessRun run =
          runProcess({program.string(), dir.string()}, bench::ProcessFiles(keys.string(), screen.string()));
      ours.push_back(run.seconds);
      peaks.push_back(run.peakMiB);
      cats.push_back(runProcess({"cat", index.string()}).seconds);
    }
    std::string chartNote = "no chart";
    if (line.generations > 0) {
      std::ifstream chart(dir / "DESCDAT.TXT", std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(chart)), std::istreambuf_iterator<char>());
      const std::string last = "     " + std::to_string(line.generations) + "> ";
      const std::string beyond = "     " + std::to_string(line.generations + 1) + "> ";
      if (text.find(last) == std::string::npos || text.find(beyond) != std::string::npos ||
          text.find(" is the ") == std::string::npos) {
        std::printf("%s: DESCDAT.TXT is not a chart of %d generations\n", line.name.c_str(), line.generations);
        ++failures;
      }
      char note[64];
      std::snprintf(note, sizeof note, "DESCDAT.TXT %zu bytes, FNV-1a %016llx", text.size(),
                    static_cast<unsigned long long>(hashOf(dir / "DESCDAT.TXT")));
      chartNote = note;
    }
    const double ratio = median(ours) / median(cats);
    std::printf("%-34s RIN %5d to RIN %5d: kinrow %.2f ms, %.1f MiB; cat of the index %.2f ms; ratio %.2f; %s\n",
                line.name.c_str(), line.ancestorRin, line.descendantRin, median(ours) * 1e3, median(peaks),
                median(cats) * 1e3, ratio, chartNote.c_str());
    // A row of the table bench/run_all prints.
    std::printf("@|descendant chart, %s, index of %llu entries|%.1f ms, %.1f MiB|cat of the index %.1f ms|%.2f|"
                "<= 2.0, < 32 MiB\n",
                line.name.c_str(), static_cast<unsigned long long>(entries), median(ours) * 1e3, median(peaks),
                median(cats) * 1e3, ratio);
    std::fflush(stdout);
  }
  std::printf("medians of %d whole processes each, kinrow and cat in turn\n", runs);
  fs::remove_all(dir);
  return failures == 0 ? 0 : 1;
}
