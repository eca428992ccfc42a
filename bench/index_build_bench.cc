// The ancestor index build at scale, on the real file system.
//
//   index_build_bench            makes the data sets in a temporary directory
//                                and runs every case, each in a process of
//                                its own so its peak memory is its own
//   index_build_bench DIR CASE builder|baseline
//                                one run (what the first form starts)
//   index_build_bench DIR        only makes the data sets in DIR (for
//                                profiling one run)
//
// Cases: loop10 (a self-loop data set, 10 generations, 1,023 entries),
// pop20 / pop30 / pop53 (65,000 people over 50 generations of a closed
// population, so ancestors recur through many lines), loop60 (the self-loop
// to the limit of 16,777,216 entries).
//
// The builder is the index step itself (prompts answered, spinner turning
// on a virtual console, temporary file put in place) on PosixFileSystem.
// The baseline does the same walk with INDIV2.DAT, MARR2.DAT and the whole
// index in memory and writes the file with one call.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "flow/run_parts.h"
#include "index/ancestor_index.h"
#include "index/index_step.h"
#include "platform/posix_file_system.h"
#include "support/capture_printer.h"
#include "support/virtual_console.h"

namespace {

using namespace kinrow;
using Clock = std::chrono::steady_clock;

constexpr int PopulationGenerations = 50;
constexpr int PerGeneration = 1300;  // 65,000 people
constexpr double ParentsRecorded = 0.8;

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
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
// a couple of generation g + 1, drawn at random, so after a dozen
// generations every line runs through the same few hundred couples.
void makePopulation(const std::filesystem::path& dir) {
  const int people = PopulationGenerations * PerGeneration;
  const int couplesPerGeneration = PerGeneration / 2;
  std::vector<std::uint8_t> individuals(static_cast<std::size_t>(people + 1) * 92, 0);
  std::vector<std::uint8_t> marriages(
      static_cast<std::size_t>((PopulationGenerations - 1) * couplesPerGeneration + 1) * 28, 0);
  std::mt19937 random(1994);
  std::uniform_int_distribution<int> couple(0, couplesPerGeneration - 1);
  std::bernoulli_distribution recorded(ParentsRecorded);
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
      if (!base && !recorded(random)) continue;
      put16(individuals, static_cast<std::size_t>(rinOf(g, j)) * 92 + 78, mrinOf(g + 1, couple(random)));
    }
  std::filesystem::create_directories(dir);
  writeBytes(dir / "INDIV2.DAT", individuals);
  writeBytes(dir / "MARR2.DAT", marriages);
}

// One individual who is his own father and mother.
void makeSelfLoop(const std::filesystem::path& dir) {
  std::vector<std::uint8_t> individuals(2 * 92, 0);
  std::vector<std::uint8_t> marriages(2 * 28, 0);
  put16(individuals, 92 + 78, 1);
  put16(marriages, 28, 1);
  put16(marriages, 28 + 2, 1);
  std::filesystem::create_directories(dir);
  writeBytes(dir / "INDIV2.DAT", individuals);
  writeBytes(dir / "MARR2.DAT", marriages);
}

std::vector<std::uint8_t> readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int signed16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  if (at + 1 >= bytes.size()) return 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
}

int unsigned16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  if (at + 1 >= bytes.size()) return 0;
  return bytes[at] | (bytes[at + 1] << 8);
}

// The same walk with everything in memory, the index written in one call.
std::uint64_t baselineBuild(const std::filesystem::path& dir, double baseRin, double generationCount) {
  const auto individuals = readWhole(dir / "INDIV2.DAT");
  const auto marriages = readWhole(dir / "MARR2.DAT");
  const double limit = std::pow(2.0, std::min(generationCount - 1.0, 52.0));
  std::vector<AncestorIndexEntry> entries;
  entries.push_back({1.0, static_cast<float>(baseRin)});
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const double n = entries[i].ahnentafelNumber;
    const float r = entries[i].rin;
    if (n >= limit || r == 0.0f) break;
    const int m = signed16(individuals, static_cast<std::size_t>(r) * 92 + 78);
    if (m == 0) continue;
    const int father = unsigned16(marriages, static_cast<std::size_t>(m) * 28);
    const int mother = unsigned16(marriages, static_cast<std::size_t>(m) * 28 + 2);
    if (father != 0) {
      if (entries.size() == MaxIndexEntries) break;
      entries.push_back({2 * n, static_cast<float>(father)});
    }
    if (mother != 0) {
      if (entries.size() == MaxIndexEntries) break;
      entries.push_back({2 * n + 1, static_cast<float>(mother)});
    }
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(entries.size() * AncestorIndexRecordLength);
  for (const auto& e : entries) {
    const auto record = encodeIndexEntry(e);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  writeBytes(dir / "kinrow.idx", bytes);
  return entries.size();
}

// The index step as the program runs it, on the real file system.
std::uint64_t builderBuild(const std::filesystem::path& dir, double generationCount) {
  PosixFileSystem fs;
  test::VirtualConsole console;
  test::CapturePrinter capture;
  Platform platform{console, fs, capture};
  RunParts run(platform);
  run.useDataPath(dir.string() + "\\");
  Session& session = run.session;
  std::ostringstream answers;
  answers << "\r" << generationCount << "\r";
  console.type(answers.str());
  console.type(" ");  // the key the full-index message waits for
  try {
    runIndexStep(session);
  } catch (...) {
    std::cerr << "the build failed:\n" << console.dump() << "\n";
    std::exit(1);
  }
  return std::filesystem::file_size(dir / "kinrow.idx") / AncestorIndexRecordLength;
}

long peakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

struct Case {
  const char* name;
  const char* dataSet;  // "population" or "loop"
  double generations;
};
constexpr Case Cases[] = {
    {"loop10", "loop", 10}, {"pop20", "population", 20}, {"pop30", "population", 30},
    {"pop53", "population", 53}, {"loop60", "loop", 60},
};

int runOne(const std::filesystem::path& root, const std::string& caseName, const std::string& how) {
  for (const Case& c : Cases) {
    if (caseName != c.name) continue;
    const auto dir = root / c.dataSet;
    std::filesystem::remove(dir / "kinrow.idx");
    const auto start = Clock::now();
    const std::uint64_t entries = how == "baseline" ? baselineBuild(dir, 1, c.generations) : builderBuild(dir, c.generations);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-7s %-8s %9llu entries %8.3f s %8.1f ns/entry  peak RSS %6.1f MiB\n", c.name, how.c_str(),
                static_cast<unsigned long long>(entries), seconds, seconds * 1e9 / static_cast<double>(entries),
                static_cast<double>(peakResidentKiB()) / 1024.0);
    return 0;
  }
  std::cerr << "no case " << caseName << "\n";
  return 2;
}

}  // namespace

void makeDataSets(const std::filesystem::path& root) {
  makePopulation(root / "population");
  makeSelfLoop(root / "loop");
}

int main(int argc, char** argv) {
  if (argc == 4) return runOne(argv[1], argv[2], argv[3]);
  if (argc == 2) {
    makeDataSets(argv[1]);
    return 0;
  }
  const auto root = std::filesystem::temp_directory_path() / "kinrow_index_bench";
  std::filesystem::remove_all(root);
  makeDataSets(root);
  std::printf("data sets in %s: %d people over %d generations (parents recorded with p = %.2f); a self-loop\n",
              root.c_str(), PopulationGenerations * PerGeneration, PopulationGenerations, ParentsRecorded);
  int failures = 0;
  for (const Case& c : Cases)
    for (const char* how : {"builder", "baseline"}) {
      const std::string command = std::string("\"") + argv[0] + "\" \"" + root.string() + "\" " + c.name + " " + how;
      std::fflush(stdout);
      if (std::system(command.c_str()) != 0) ++failures;
    }
  std::filesystem::remove_all(root);
  return failures == 0 ? 0 : 1;
}
