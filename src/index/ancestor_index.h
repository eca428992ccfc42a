// The ancestor index file: fixed 12-byte records with no header. Entry i
// (counted from 1) lies at byte offset (i - 1) x 12: the AhnentafelNumber as
// an 8-byte little-endian IEEE double, then the RIN as a 4-byte
// little-endian IEEE single.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "io/file_table.h"

namespace kinrow {

constexpr std::size_t AncestorIndexRecordLength = 12;
// The most entries an index may hold.
constexpr std::uint64_t MaxIndexEntries = std::uint64_t{1} << 24;

struct AncestorIndexEntry {
  double ahnentafelNumber = 0;
  float rin = 0;
};

std::array<std::uint8_t, AncestorIndexRecordLength> encodeIndexEntry(const AncestorIndexEntry& entry);
AncestorIndexEntry decodeIndexEntry(std::span<const std::uint8_t, AncestorIndexRecordLength> bytes);

// Reads an open index file (record length 12) for the charts.
class AncestorIndexReader {
 public:
  explicit AncestorIndexReader(RecordChannel& index) : index_(index) {}
  // The file's length divided by 12; a partial record at the end is not
  // an entry.
  std::uint64_t entryCount(Loc at) { return index_.lengthBytes(at) / AncestorIndexRecordLength; }
  // Entry i, counted from 1. An entry past the end reads as zero bytes.
  AncestorIndexEntry entry(std::uint64_t i, Loc at);

 private:
  RecordChannel& index_;
};

}  // namespace kinrow
