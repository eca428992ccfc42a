// Writes the seed corpus of the fuzz harnesses: one directory per harness
// under the directory given (tests/fuzz/corpus in the source tree).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/fuzz_seeds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds CORPUS_DIRECTORY\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  for (const std::string& harness : kinrow::test::fuzzHarnessNames()) {
    const std::filesystem::path dir = root / harness;
    std::filesystem::create_directories(dir);
    for (const auto& seed : kinrow::test::fuzzSeeds(harness)) {
      std::ofstream out(dir / seed.name, std::ios::binary | std::ios::trunc);
      out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
      if (!out) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", (dir / seed.name).c_str());
        return 1;
      }
    }
  }
  return 0;
}
