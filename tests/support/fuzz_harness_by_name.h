// Every fuzz harness body under the name of its harness, for what runs
// them without the fuzzer (the suite's corpus test, the benchmark).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kinrow::test {

// The broken promises of `input` run through the harness named `harness`
// (as "whole_run_fuzz"); nothing when there is no harness of that name.
std::optional<std::vector<std::string>> runFuzzHarness(const std::string& harness, const std::string& input);

}  // namespace kinrow::test
