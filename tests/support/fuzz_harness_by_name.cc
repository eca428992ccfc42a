#include "support/fuzz_harness_by_name.h"

#include <cstdint>

#include "support/commands_fuzz_target.h"
#include "support/escp_fuzz_target.h"
#include "support/fuzz_targets.h"
#include "support/gedcom_fuzz_target.h"
#include "support/pdf_fuzz_target.h"

namespace kinrow::test {

std::optional<std::vector<std::string>> runFuzzHarness(const std::string& harness, const std::string& input) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
  if (harness == "whole_run_fuzz") return fuzzWholeRun(data, input.size());
  if (harness == "paf_reading_fuzz") return fuzzPafReading(data, input.size());
  if (harness == "index_entries_fuzz") return fuzzIndexAndEntries(data, input.size());
  if (harness == "escp_stream_fuzz") return fuzzEscpStream(data, input.size());
  if (harness == "pdf_pages_fuzz") return fuzzPdfPages(data, input.size());
  if (harness == "gedcom_reading_fuzz") return fuzzGedcomReading(data, input.size());
  if (harness == "commands_fuzz") return fuzzCommands(data, input.size());
  return std::nullopt;
}

}  // namespace kinrow::test
