// The fuzz harnesses' seed corpus and every input a fuzzer once found
// failing, run through the harness bodies in the ordinary suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/fuzz_harness_by_name.h"
#include "support/fuzz_seeds.h"
#include "support/fuzz_targets.h"

namespace kinrow::test {
namespace {

const std::filesystem::path FuzzDirectory = std::filesystem::path(__FILE__).parent_path();

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> runHarness(const std::string& harness, const std::string& input) {
  return runFuzzHarness(harness, input).value_or(std::vector<std::string>{"no harness named " + harness});
}

std::string joined(const std::vector<std::string>& problems) {
  std::string out;
  for (const auto& p : problems) out += p + "\n";
  return out;
}

TEST(FuzzCorpus, CommittedSeedsAreWhatTheGeneratorMakes) {
  for (const std::string& harness : fuzzHarnessNames()) {
    const auto seeds = fuzzSeeds(harness);
    EXPECT_FALSE(seeds.empty()) << harness;
    for (const FuzzSeed& seed : seeds) {
      const auto path = FuzzDirectory / "corpus" / harness / seed.name;
      ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: run make_fuzz_seeds tests/fuzz/corpus";
      EXPECT_EQ(readAll(path), seed.bytes) << path << " is stale: run make_fuzz_seeds tests/fuzz/corpus";
    }
  }
}

// Every seed and every past finding keeps every promise the harness checks.
TEST(FuzzCorpus, SeedsAndPastFindingsRunClean) {
  int inputs = 0;
  for (const std::string& harness : fuzzHarnessNames()) {
    for (const char* kind : {"corpus", "regressions"}) {
      const auto dir = FuzzDirectory / kind / harness;
      if (!std::filesystem::is_directory(dir)) continue;
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        ++inputs;
        EXPECT_EQ(joined(runHarness(harness, readAll(file))), "") << file;
      }
    }
  }
  EXPECT_GT(inputs, 0);
}

// The split of an input into its pieces, and back.
TEST(FuzzCorpus, InputsSplitIntoKeysFilesAndFaults) {
  FuzzCase c;
  c.keys = "P\r";
  c.individuals = "abc";
  c.names = "xyz";
  const std::string joinedInput = joinFuzzInput(c);
  EXPECT_EQ(joinedInput, "P\r#KR#abc#KR##KR#xyz");
  const FuzzCase back = splitFuzzInput(reinterpret_cast<const std::uint8_t*>(joinedInput.data()), joinedInput.size());
  EXPECT_EQ(back.keys, "P\r");
  EXPECT_EQ(back.individuals, "abc");
  EXPECT_EQ(back.marriages, "");  // a piece before a present one is an empty file
  EXPECT_EQ(back.names, "xyz");
  EXPECT_FALSE(back.index.has_value());
  EXPECT_EQ(back.faults, "");

  const std::string keysOnly = "only keys";
  const FuzzCase none = splitFuzzInput(reinterpret_cast<const std::uint8_t*>(keysOnly.data()), keysOnly.size());
  EXPECT_EQ(none.keys, "only keys");
  EXPECT_FALSE(none.individuals.has_value());
}

}  // namespace
}  // namespace kinrow::test
