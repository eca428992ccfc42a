// libFuzzer entry point; the body is in tests/support/commands_fuzz_target.cc.
#include <cstdio>
#include <cstdlib>

#include "support/commands_fuzz_target.h"

// What the painting libraries keep for the life of the process, as the
// sanitizer preset leaves it out (tests/lsan.supp): fontconfig's parsed
// configuration, cairo's PDF link bookkeeping.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libcairo.so\n"; }

// GLib's slices straight from malloc: the cache of slices Pango's font
// thread takes stays in the thread's own storage when the thread ends,
// where LeakSanitizer finds it and takes it for a leak.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  setenv("G_SLICE", "always-malloc", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto problems = kinrow::test::fuzzCommands(data, size);
  if (problems.empty()) return 0;
  for (const auto& problem : problems) std::fprintf(stderr, "broken promise: %s\n", problem.c_str());
  std::abort();
}
