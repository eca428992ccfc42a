#include "index/ancestor_index.h"

namespace kinrow {

AncestorIndexEntry AncestorIndexReader::entry(std::uint64_t i, Loc at) {
  std::array<std::uint8_t, AncestorIndexRecordLength> bytes;
  index_.read(static_cast<std::int64_t>(i) - 1, bytes, at);
  return decodeIndexEntry(bytes.data());
}

}  // namespace kinrow
