// The bytes of an ancestor index file holding `entries` in order, for tests
// that state an index (a sound one or a damaged one) directly.
#pragma once

#include <string>
#include <vector>

#include "index/ancestor_index.h"

namespace kinrow::test {

inline std::string indexFileBytes(const std::vector<AncestorIndexEntry>& entries) {
  std::string bytes;
  bytes.reserve(entries.size() * AncestorIndexRecordLength);
  for (const AncestorIndexEntry& entry : entries) {
    const auto record = encodeIndexEntry(entry);
    bytes.append(record.begin(), record.end());
  }
  return bytes;
}

}  // namespace kinrow::test
