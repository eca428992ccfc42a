// The seed corpus of the fuzz harnesses, made with the PAF fixture builder:
// a small sound family, damaged copies of it and key scripts that walk the
// menus. tools/make_fuzz_seeds writes them to tests/fuzz/corpus/.
#pragma once

#include <string>
#include <vector>

namespace kinrow::test {

struct FuzzSeed {
  std::string name;   // the file name in the corpus directory
  std::string bytes;  // one harness input (fuzz_case.h)
};

// The harnesses that have a corpus, by the name of their executable.
std::vector<std::string> fuzzHarnessNames();
std::vector<FuzzSeed> fuzzSeeds(const std::string& harness);

}  // namespace kinrow::test
