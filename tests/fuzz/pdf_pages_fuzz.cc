// libFuzzer entry point; the body is in tests/support/pdf_fuzz_target.cc.
#include <cstdio>
#include <cstdlib>

#include "support/pdf_fuzz_target.h"

// fontconfig keeps what it parsed of its configuration for the life of the
// process, in a way LeakSanitizer takes for a leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto problems = kinrow::test::fuzzPdfPages(data, size);
  if (problems.empty()) return 0;
  for (const auto& problem : problems) std::fprintf(stderr, "broken promise: %s\n", problem.c_str());
  std::abort();
}
