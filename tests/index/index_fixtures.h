// Small families for the index tests, and the index file read back.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "index/ancestor_index.h"
#include "support/memory_file_system.h"
#include "support/paf_builder.h"

namespace kinrow::test {

struct IndexEntry {
  double number;
  float rin;
  bool operator==(const IndexEntry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const IndexEntry& e) {
  return out << "{" << e.number << ", " << e.rin << "}";
}

// The entries of an index file's bytes, in record order.
inline std::vector<IndexEntry> indexEntries(const std::vector<std::uint8_t>& bytes) {
  std::vector<IndexEntry> entries;
  for (std::size_t at = 0; at + AncestorIndexRecordLength <= bytes.size(); at += AncestorIndexRecordLength) {
    std::array<std::uint8_t, AncestorIndexRecordLength> record{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), AncestorIndexRecordLength, record.begin());
    const AncestorIndexEntry e = decodeIndexEntry(record);
    entries.push_back({e.ahnentafelNumber, e.rin});
  }
  return entries;
}

// Four generations, every ancestor recorded: RIN k has the Ahnentafel
// number k, so the index of RIN 1 is 1..15 with RIN = number.
inline PafBuilder fullPedigree() {
  PafBuilder paf;
  for (int rin = 1; rin <= 15; ++rin) paf.person(rin == 1 || rin % 2 == 0 ? 'M' : 'F', "P" + std::to_string(rin));
  for (int child = 1; child <= 7; ++child) paf.family(2 * child, 2 * child + 1, {child});
  return paf;
}

// A line of fathers: RIN k is the father of RIN k - 1, RINs 1 to `length`.
inline PafBuilder paternalLine(int length) {
  PafBuilder paf;
  for (int rin = 1; rin <= length; ++rin) paf.person('M', "LINE");
  for (int child = 1; child < length; ++child) paf.family(child + 1, 0, {child});
  return paf;
}

// One individual who is his own father and mother through bad data: every
// generation doubles.
inline PafBuilder selfLoop() {
  PafBuilder paf;
  paf.person('M', "LOOP");
  paf.family(1, 1, {1});
  return paf;
}

}  // namespace kinrow::test
