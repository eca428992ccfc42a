// The ancestor index build at scale, each run a whole process on the real
// file system: the program itself (kinrow, driven by a key script, from its
// start to the written index and its end) against the tightest walk done in
// memory (both data files read whole into tables, the whole index in one
// vector, one write).
//
//   index_build_bench [RUNS]     makes the data sets in a temporary directory
//                                and runs every case RUNS times (default 5),
//                                program and baseline in turn, and prints
//                                the medians, their ratio and peak memory
//   index_build_bench DIR        only makes the data sets in DIR
//   index_build_bench DIR CASE   one run of the baseline (what the first
//                                form starts)
//
// Cases: loop60 (one individual who is his own father and mother, 60
// generations: the index fills up at 16,777,216 entries), pop30 and pop20
// (65,000 people in 50 generations of 1,300, whose parents are couples of
// the generation before drawn at random, so that lines run together: the
// pedigree collapses), and session1 (the program alone: start, an index of
// one generation, end).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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


namespace {

using kinrow::bench::median;
using kinrow::bench::runProcess;
using Run = kinrow::bench::ProcessRun;

using namespace kinrow;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int PopulationGenerations = 50;
constexpr int PerGeneration = 1300;  // 65,000 people
// Parents are recorded for nearly everyone of the younger generations and
// for fewer of the older ones.
constexpr int WellRecordedGenerations = 20;
constexpr double YoungParentsRecorded = 0.965;
constexpr double OldParentsRecorded = 0.52;

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::cerr << "cannot write " << path << "\n";
    std::exit(1);
  }
}

void put16(std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xff);
  bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xff);
}

// Generation 0 is the youngest; the parents of a person of generation g are
// a couple of generation g + 1, drawn at random.
void makePopulation(const fs::path& dir) {
  const int people = PopulationGenerations * PerGeneration;
  const int couplesPerGeneration = PerGeneration / 2;
  std::vector<std::uint8_t> individuals(static_cast<std::size_t>(people + 1) * 92, 0);
  std::vector<std::uint8_t> marriages(
      static_cast<std::size_t>((PopulationGenerations - 1) * couplesPerGeneration + 1) * 28, 0);
  std::mt19937 random(1994);
  std::uniform_int_distribution<int> couple(0, couplesPerGeneration - 1);
  std::bernoulli_distribution youngRecorded(YoungParentsRecorded), oldRecorded(OldParentsRecorded);
  auto rinOf = [](int generation, int j) { return generation * PerGeneration + j + 1; };
  auto mrinOf = [&](int generation, int c) { return (generation - 1) * couplesPerGeneration + c + 1; };
  for (int g = 1; g < PopulationGenerations; ++g)
    for (int c = 0; c < couplesPerGeneration; ++c) {
      const std::size_t at = static_cast<std::size_t>(mrinOf(g, c)) * 28;
      put16(marriages, at, rinOf(g, 2 * c));
      put16(marriages, at + 2, rinOf(g, 2 * c + 1));
    }
  for (int g = 0; g + 1 < PopulationGenerations; ++g)
    for (int j = 0; j < PerGeneration; ++j) {
      const bool base = g == 0 && j == 0;
      const bool recorded = g < WellRecordedGenerations ? youngRecorded(random) : oldRecorded(random);
      if (!base && !recorded) continue;
      put16(individuals, static_cast<std::size_t>(rinOf(g, j)) * 92 + 78, mrinOf(g + 1, couple(random)));
    }
  fs::create_directories(dir);
  writeBytes(dir / "INDIV2.DAT", individuals);
  writeBytes(dir / "MARR2.DAT", marriages);
}

// One individual who is his own father and mother.
void makeSelfLoop(const fs::path& dir) {
  std::vector<std::uint8_t> individuals(2 * 92, 0);
  std::vector<std::uint8_t> marriages(2 * 28, 0);
  put16(individuals, 92 + 78, 1);
  put16(marriages, 28, 1);
  put16(marriages, 28 + 2, 1);
  fs::create_directories(dir);
  writeBytes(dir / "INDIV2.DAT", individuals);
  writeBytes(dir / "MARR2.DAT", marriages);
}

void makeDataSets(const fs::path& root) {
  makePopulation(root / "population");
  makeSelfLoop(root / "loop");
}

struct Case {
  const char* name;
  const char* dataSet;
  int generations;
  bool baseline;
};
constexpr Case Cases[] = {
    {"loop60", "loop", 60, true},
    {"pop30", "population", 30, true},
    {"pop20", "population", 20, true},
    {"session1", "population", 1, false},
};

// The tightest walk: the parent family of every RIN and the parents of
// every MRIN in arrays, the index in one vector, one write.
int baseline(const fs::path& dir, int generations) {
  static std::int16_t parentFamily[65536];
  static std::uint16_t husband[65536], wife[65536];
  {
    std::vector<std::uint8_t> bytes(65536 * 92);
    std::FILE* in = std::fopen((dir / "INDIV2.DAT").c_str(), "rb");
    const std::size_t got = in ? std::fread(bytes.data(), 1, bytes.size(), in) : 0;
    if (in) std::fclose(in);
    for (std::size_t r = 0; (r + 1) * 92 <= got; ++r)
      parentFamily[r] = static_cast<std::int16_t>(bytes[r * 92 + 78] | (bytes[r * 92 + 79] << 8));
    in = std::fopen((dir / "MARR2.DAT").c_str(), "rb");
    const std::size_t gotMarriages = in ? std::fread(bytes.data(), 1, 32768 * 28, in) : 0;
    if (in) std::fclose(in);
    for (std::size_t m = 0; (m + 1) * 28 <= gotMarriages; ++m) {
      husband[m] = static_cast<std::uint16_t>(bytes[m * 28] | (bytes[m * 28 + 1] << 8));
      wife[m] = static_cast<std::uint16_t>(bytes[m * 28 + 2] | (bytes[m * 28 + 3] << 8));
    }
  }
  const double limit = std::pow(2.0, std::min(generations - 1.0, 52.0));
  // The index as it is written, grown in place: room for the most entries
  // an index holds, of which only the pages written are ever touched.
  std::vector<std::uint8_t> bytes;
  bytes.reserve(MaxIndexEntries * AncestorIndexRecordLength);
  std::uint64_t count = 0;
  auto append = [&](double number, int rin) {
    bytes.resize(bytes.size() + AncestorIndexRecordLength);
    encodeIndexEntry({number, static_cast<float>(rin)}, bytes.data() + count++ * AncestorIndexRecordLength);
  };
  append(1.0, 1);
  for (std::uint64_t i = 0; i < count; ++i) {
    const AncestorIndexEntry e = decodeIndexEntry(bytes.data() + i * AncestorIndexRecordLength);
    if (e.ahnentafelNumber >= limit) break;
    const int m = parentFamily[static_cast<int>(e.rin)];
    if (m <= 0) continue;
    if (husband[m] != 0) {
      if (count == MaxIndexEntries) break;
      append(2 * e.ahnentafelNumber, husband[m]);
    }
    if (wife[m] != 0) {
      if (count == MaxIndexEntries) break;
      append(2 * e.ahnentafelNumber + 1, wife[m]);
    }
  }
  const int fd = ::open((dir / "baseline.idx").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return 1;
  ::close(fd);
  return 0;
}



bool sameBytes(const fs::path& a, const fs::path& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(x), {}, std::istreambuf_iterator<char>(y), {});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) {
    for (const Case& c : Cases)
      if (argv[2] == std::string(c.name)) return baseline(fs::path(argv[1]) / c.dataSet, c.generations);
    std::cerr << "no case " << argv[2] << "\n";
    return 2;
  }
  if (argc == 2 && !std::all_of(argv[1], argv[1] + std::strlen(argv[1]), ::isdigit)) {
    makeDataSets(argv[1]);
    return 0;
  }
  const int runs = argc == 2 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path self = fs::canonical("/proc/self/exe");
  const fs::path program = self.parent_path() / "kinrow";
  const fs::path root = fs::temp_directory_path() / ("kinrow_index_bench_" + std::to_string(::getpid()));
  fs::remove_all(root);
  makeDataSets(root);

  std::printf("%-9s %10s %9s %9s %6s %9s %9s %6s %8s %8s\n", "case", "entries", "kinrow s", "base s", "ratio",
              "kinrow", "base", "ratio", "kinrow", "base");
  std::printf("%-9s %10s %9s %9s %6s %9s %9s %6s %8s %8s\n", "", "", "wall", "wall", "", "CPU s", "CPU s", "CPU",
              "MiB", "MiB");
  int failures = 0;
  for (const Case& c : Cases) {
    const fs::path dir = root / c.dataSet;
    const fs::path script = root / (std::string(c.name) + ".keys");
    // Data path, Enter for RIN 1, the generations; a key for the message
    // of a full index (ignored at the main menu otherwise), Quit, Keep.
    std::ofstream(script, std::ios::binary) << dir.string() << "\r\r" << c.generations << "\r QK";
    std::vector<double> ours, theirs, ourCpu, theirCpu, ourMiB, theirMiB;
    for (int r = 0; r < runs; ++r) {
      fs::remove(dir / "kinrow.idx");
      const Run mine = runProcess({program.string()}, bench::ProcessFiles(script.string()));
      ours.push_back(mine.seconds);
      ourCpu.push_back(mine.cpuSeconds);
      ourMiB.push_back(mine.peakMiB);
      if (!c.baseline) continue;
      // Both write a new file: replacing one that holds the last run's
      // index would time the system's disposal of it with the walk.
      fs::remove(dir / "baseline.idx");
      const Run base = runProcess({self.string(), root.string(), c.name});
      theirs.push_back(base.seconds);
      theirCpu.push_back(base.cpuSeconds);
      theirMiB.push_back(base.peakMiB);
    }
    const auto entries = fs::file_size(dir / "kinrow.idx") / AncestorIndexRecordLength;
    if (c.baseline) {
      if (!sameBytes(dir / "kinrow.idx", dir / "baseline.idx")) {
        std::printf("%s: the index differs from the baseline's\n", c.name);
        ++failures;
      }
      std::printf("%-9s %10llu %9.4f %9.4f %6.2f %9.4f %9.4f %6.2f %8.1f %8.1f\n", c.name,
                  static_cast<unsigned long long>(entries), median(ours), median(theirs), median(ours) / median(theirs),
                  median(ourCpu), median(theirCpu), median(ourCpu) / median(theirCpu), median(ourMiB), median(theirMiB));
      // A row of the table bench/run_all prints.
      std::printf("@|index build %s, %llu entries|%.3f s (CPU %.3f s), %.1f MiB|in-memory walk %.3f s (CPU %.3f s), %.0f MiB|"
                  "%.2f (CPU %.2f)|<= 1.0, < 32 MiB\n",
                  c.name, static_cast<unsigned long long>(entries), median(ours), median(ourCpu), median(ourMiB),
                  median(theirs), median(theirCpu), median(theirMiB), median(ours) / median(theirs),
                  median(ourCpu) / median(theirCpu));
    } else {
      std::printf("%-9s %10llu %9.4f %9s %6s %9.4f %9s %6s %8.1f %8s\n", c.name, static_cast<unsigned long long>(entries),
                  median(ours), "-", "-", median(ourCpu), "-", "-", median(ourMiB), "-");
      std::printf("@|whole session: start, index of one generation, end|%.1f ms, %.1f MiB|-|-|< 10 ms\n",
                  median(ours) * 1e3, median(ourMiB));
    }
    std::fflush(stdout);
    fs::remove(dir / "baseline.idx");
  }
  std::printf("medians of %d runs, each a whole process; wall time includes the program's wait for the disk\n"
              "(the sync before the finished index takes its name), which the baseline does not make\n",
              runs);
  fs::remove_all(root);
  return failures == 0 ? 0 : 1;
}
