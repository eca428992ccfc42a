// The ancestor index file: fixed 12-byte records with no header. Entry i
// (counted from 1) lies at byte offset (i - 1) x 12: the AhnentafelNumber as
// an 8-byte little-endian IEEE double, then the RIN as a 4-byte
// little-endian IEEE single.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "io/file_table.h"
#include "paf/records.h"

namespace kinrow {

constexpr std::size_t AncestorIndexRecordLength = 12;
// The most entries an index may hold.
constexpr std::uint64_t MaxIndexEntries = std::uint64_t{1} << 24;

struct AncestorIndexEntry {
  double ahnentafelNumber = 0;
  float rin = 0;
};

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

// A build writes and reads back every entry, so the coding is inline and,
// on a little-endian machine, copies the bytes as they stand.
inline void encodeIndexEntry(const AncestorIndexEntry& entry, std::uint8_t* out) {
  const auto number = std::bit_cast<std::uint64_t>(entry.ahnentafelNumber);
  const auto rin = std::bit_cast<std::uint32_t>(entry.rin);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &number, 8);
    std::memcpy(out + 8, &rin, 4);
  } else {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(number >> (8 * i));
    for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<std::uint8_t>(rin >> (8 * i));
  }
}

inline std::array<std::uint8_t, AncestorIndexRecordLength> encodeIndexEntry(const AncestorIndexEntry& entry) {
  std::array<std::uint8_t, AncestorIndexRecordLength> bytes;
  encodeIndexEntry(entry, bytes.data());
  return bytes;
}

inline AncestorIndexEntry decodeIndexEntry(const std::uint8_t* in) {
  std::uint64_t number = 0;
  std::uint32_t rin = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&number, in, 8);
    std::memcpy(&rin, in + 8, 4);
  } else {
    for (int i = 0; i < 8; ++i) number |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    for (int i = 0; i < 4; ++i) rin |= static_cast<std::uint32_t>(in[8 + i]) << (8 * i);
  }
  return AncestorIndexEntry{std::bit_cast<double>(number), std::bit_cast<float>(rin)};
}

inline AncestorIndexEntry decodeIndexEntry(std::span<const std::uint8_t, AncestorIndexRecordLength> bytes) {
  return decodeIndexEntry(bytes.data());
}

// The INDIV2.DAT record number of a RIN held in the index, read by the rule
// of a typed RIN (wholeRin): the whole RIN when it is one from 1 to 65535.
// Anything else (0, a negative, NaN, an infinity, a value beyond 65535)
// names no individual. Every reader of an index RIN takes its record here.
inline std::optional<std::int64_t> individualRecordOfIndexRin(double rin) {
  // Every entry but the base entry and a damaged one holds a whole RIN.
  if (rin >= 1.0 && rin <= 65535.0) {
    const auto whole = static_cast<std::int64_t>(rin);
    if (static_cast<double>(whole) == rin) return whole;
  }
  const double whole = wholeRin(rin);
  if (!(whole >= 1.0 && whole <= 65535.0)) return std::nullopt;
  return static_cast<std::int64_t>(whole);
}

// Reads an open index file (record length 12) for the charts, one entry
// per read, wherever the reader goes.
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

// Reads the entries of an open index front to back, a batch of them per
// read of the file.
class AncestorIndexSequence {
 public:
  static constexpr std::size_t Batch = 4096;

  explicit AncestorIndexSequence(RecordChannel& index) : index_(index) {}
  // Entry i, counted from 1; each call asks for the entry after the one
  // before. An entry past the end reads as zero bytes, as does every entry
  // of a batch whose read failed: the next entry reads its batch again.
  AncestorIndexEntry entry(std::uint64_t i, Loc at) {
    if (i < first_ || i - first_ >= held_) {
      if (bytes_.empty()) bytes_.resize(Batch * AncestorIndexRecordLength);
      first_ = i;
      held_ = index_.read(static_cast<std::int64_t>(i) - 1, bytes_, at) ? Batch : 0;
      if (held_ == 0) return AncestorIndexEntry{};
    }
    return decodeIndexEntry(bytes_.data() + (i - first_) * AncestorIndexRecordLength);
  }

 private:
  RecordChannel& index_;
  std::vector<std::uint8_t> bytes_;
  std::uint64_t first_ = 0;
  std::uint64_t held_ = 0;
};

}  // namespace kinrow
