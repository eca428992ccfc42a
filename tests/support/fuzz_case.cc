#include "support/fuzz_case.h"

#include <vector>

namespace kinrow::test {

FuzzCase splitFuzzInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = all.find(FuzzSeparator, start);
    if (at == std::string_view::npos) {
      parts.push_back(all.substr(start));
      break;
    }
    parts.push_back(all.substr(start, at - start));
    start = at + FuzzSeparator.size();
  }
  FuzzCase input;
  auto part = [&parts](std::size_t i) -> std::optional<std::string> {
    if (i >= parts.size()) return std::nullopt;
    return std::string(parts[i]);
  };
  input.keys = std::string(parts[0]);
  input.individuals = part(1);
  input.marriages = part(2);
  input.names = part(3);
  input.index = part(4);
  input.faults = part(5).value_or("");
  return input;
}

std::string joinFuzzInput(const FuzzCase& input) {
  // Pieces after the last present one are left out; a missing piece before
  // a present one cannot be written and becomes an empty file.
  const std::optional<std::string> faults =
      input.faults.empty() ? std::nullopt : std::optional<std::string>(input.faults);
  const std::optional<std::string>* pieces[] = {&input.individuals, &input.marriages, &input.names, &input.index,
                                                &faults};
  std::size_t count = 0;
  for (std::size_t i = 0; i < 5; ++i)
    if (pieces[i]->has_value()) count = i + 1;
  std::string out = input.keys;
  for (std::size_t i = 0; i < count; ++i) {
    out += FuzzSeparator;
    out += pieces[i]->value_or("");
  }
  return out;
}

}  // namespace kinrow::test
