// The fuzz harness bodies over their seed corpus, without the fuzzer: the
// cost of one execution of each, which bounds how many executions a fuzzing
// run can make. Prints executions per second per harness. The seeds are
// small sound data sets; a corpus a fuzzing run grew (build/fuzz/corpus,
// one directory per harness) holds the costly inputs: cycles of parents,
// long indexes, many RINs.
//
//   fuzz_harness_bench [seconds per harness [corpus directory]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/fuzz_harness_by_name.h"
#include "support/fuzz_seeds.h"

namespace {

using namespace kinrow::test;

std::vector<std::string> runHarness(const std::string& harness, const std::string& input) {
  if (auto problems = runFuzzHarness(harness, input)) return *problems;
  std::fprintf(stderr, "fuzz_harness_bench: no harness named %s\n", harness.c_str());
  std::exit(1);
}

std::vector<FuzzSeed> corpusInputs(const std::filesystem::path& dir) {
  std::vector<FuzzSeed> inputs;
  if (!std::filesystem::is_directory(dir)) return inputs;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    inputs.push_back({entry.path().filename().string(),
                      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  std::sort(inputs.begin(), inputs.end(), [](const FuzzSeed& a, const FuzzSeed& b) { return a.name < b.name; });
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  using Clock = std::chrono::steady_clock;
  for (const std::string& harness : fuzzHarnessNames()) {
    const std::vector<FuzzSeed> seeds = argc > 2 ? corpusInputs(std::filesystem::path(argv[2]) / harness) : fuzzSeeds(harness);
    if (seeds.empty()) continue;
    std::size_t executions = 0;
    const auto start = Clock::now();
    std::chrono::duration<double> elapsed{};
    do {
      for (const FuzzSeed& seed : seeds) {
        if (!runHarness(harness, seed.bytes).empty()) {
          std::fprintf(stderr, "fuzz_harness_bench: input %s of %s breaks a promise\n", seed.name.c_str(),
                       harness.c_str());
          return 1;
        }
        ++executions;
      }
      elapsed = Clock::now() - start;
    } while (elapsed.count() < seconds);
    std::printf("%-20s %4zu inputs: %8zu executions in %.2f s, %8.0f executions/s, %7.1f us each\n", harness.c_str(),
                seeds.size(), executions, elapsed.count(), executions / elapsed.count(),
                1e6 * elapsed.count() / static_cast<double>(executions));
    // A row of the table bench/run_all prints.
    std::printf("@|fuzz harness %s over its seeds|%.0f executions/s|-|-|measured\n", harness.c_str(),
                executions / elapsed.count());
  }
  return 0;
}
