// One input of the fuzz harnesses, split into the pieces of a run: the key
// script, the three PAF files, the ancestor index and a few injected faults.
// The pieces are separated by FuzzSeparator; a piece that is not there is a
// file that does not exist (an empty piece is an empty file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kinrow::test {

inline constexpr std::string_view FuzzSeparator = "#KR#";

struct FuzzCase {
  std::string keys;  // every byte one key; "\r" is Enter; 0 then a code is an extended key
  std::optional<std::string> individuals;  // INDIV2.DAT
  std::optional<std::string> marriages;    // MARR2.DAT
  std::optional<std::string> names;        // NAME2.DAT
  std::optional<std::string> index;        // kinrow.idx
  // Bytes 0-1: the file operation to fail (little-endian, counted from 0),
  // byte 2: its kind (even a device fault, odd any other); bytes 3-4 and 5:
  // the same for a printer write. A missing part injects nothing.
  std::string faults;
};

FuzzCase splitFuzzInput(const std::uint8_t* data, std::size_t size);
std::string joinFuzzInput(const FuzzCase& input);

}  // namespace kinrow::test
