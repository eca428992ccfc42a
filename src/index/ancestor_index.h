// The ancestor index file: fixed 12-byte records with no header. Entry i
// (counted from 1) lies at byte offset (i - 1) x 12: the AhnentafelNumber as
// an 8-byte little-endian IEEE double, then the RIN as a 4-byte
// little-endian IEEE single.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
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

// The whole number an AhnentafelNumber holds, from 1 up to below 2 to the
// power 53 (every number a walk places), or 0 when it holds none: a
// fraction, 0, a negative, a number beyond, NaN or an infinity.
inline std::int64_t wholeAhnentafelNumber(double number) {
  if (!(number >= 1 && number < 9007199254740992.0)) return 0;
  const auto whole = static_cast<std::int64_t>(number);
  return static_cast<double>(whole) == number ? whole : 0;
}

// An index RIN that is a whole number from 1 to 65535 as it stands, in
// single precision; 0 for any other (individualRecordOfIndexRin reads it).
// A chart asks it of every entry.
inline std::int32_t plainIndexRin(float rin) {
  if (!(rin >= 1.0f && rin <= 65535.0f)) return 0;
  const auto whole = static_cast<std::int32_t>(rin);
  return static_cast<float>(whole) == rin ? whole : 0;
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

// Whether an index RIN names one individual, that of a chosen RIN, by the
// rule of individualRecordOfIndexRin; made once for a search that asks it
// of every entry. An entry's RIN with the very bits of the individual's is
// the individual; another plain whole RIN is another one; anything else
// takes the rule.
class IndexRinMatch {
 public:
  explicit IndexRinMatch(double rin) : record_(individualRecordOfIndexRin(rin)) {
    if (record_) bits_ = std::bit_cast<std::uint32_t>(static_cast<float>(*record_));
  }
  // A RIN that can name the individual lies within a half of its record
  // number: what a quick look over many entries looks for first (NaN when
  // no RIN names one).
  float near() const { return record_ ? static_cast<float>(*record_) : std::numeric_limits<float>::quiet_NaN(); }
  bool operator()(float rin) const {
    if (!record_) return false;
    if (std::bit_cast<std::uint32_t>(rin) == bits_) return true;
    const auto whole = static_cast<std::int32_t>(rin >= 1.0f && rin <= 65535.0f ? rin : 0.0f);
    if (whole != 0 && static_cast<float>(whole) == rin) return false;
    return individualRecordOfIndexRin(rin) == record_;
  }

 private:
  std::optional<std::int64_t> record_;
  std::uint32_t bits_ = 0;
};

// Reads an open index file (record length 12) for the charts: one entry
// at a time wherever the reader goes, or the searches of the descendant
// chart, which go up or down the file from a record.
//
// A search reads the file in batches that grow while searches of one
// location (one pass over the file) go on: one record at first, then twice
// as many with each read up to MostPerRead, so a record found near where
// the pass starts costs a small read and a long pass large ones. What a
// pass read is taken again by the same pass (a step back up), never by a
// pass of another location, which reads for itself. A read that fails and
// is retried reads as zero bytes for the record the search is at; the
// record after it is read again, one at a time until a read succeeds.
//
// Of every block of BlockRecords records that has been read whole, by one
// pass or by passes that met, the reader keeps the least number the block
// holds: a search for a number passes over a block that holds only larger
// ones without reading it, which is where such a search would have found
// nothing. (Numbers increase through a sound index, so the walk down the
// file from the last record reads only the blocks that hold its records.)
class AncestorIndexReader {
 public:
  static constexpr std::uint64_t MostPerRead = 16384;
  static constexpr std::uint64_t BlockRecords = 16384;

  explicit AncestorIndexReader(RecordChannel& index) : index_(index) {}
  // The file's length divided by 12; a partial record at the end is not
  // an entry.
  std::uint64_t entryCount(Loc at) { return index_.lengthBytes(at) / AncestorIndexRecordLength; }
  // Entry i, counted from 1, in a read of its own. An entry past the end
  // reads as zero bytes.
  AncestorIndexEntry entry(std::uint64_t i, Loc at);

  struct Found {
    std::uint64_t record = 0;  // 0: none
    AncestorIndexEntry entry;
  };
  // The first record from `from` up to `last` whose RIN names the
  // individual of `rin` (IndexRinMatch).
  Found firstHolding(std::uint64_t from, std::uint64_t last, double rin, Loc at);
  // The last record from `from` down to record 1 whose RIN names the
  // individual of `rin`.
  Found lastHolding(std::uint64_t from, double rin, Loc at);
  // The last record from `from` down to record 1 whose number equals
  // `number`.
  Found lastNumbered(std::uint64_t from, double number, Loc at);

 private:
  struct Block {
    // The records of the block read so far (first 0: none), and the least
    // number among them.
    std::uint64_t first = 0, last = 0;
    double least = 0;
  };

  // Makes record i held for a pass at `at`, reading a batch that ends
  // (going down) or starts (going up) at i and stays inside i's block and
  // records 1 to `last`; false when the read failed (record i reads as
  // zero bytes).
  bool hold(std::uint64_t i, bool down, std::uint64_t last, Loc at);
  // How many records the next read of a pass at `at` takes.
  std::uint64_t nextBatchSize(Loc at);
  bool holdsRecord(std::uint64_t i, Loc at) const {
    return heldAt_ == at && held_ > 0 && i >= first_ && i - first_ < held_;
  }
  const std::uint8_t* heldRecord(std::uint64_t i) const {
    return bytes_.data() + (i - first_) * AncestorIndexRecordLength;
  }
  // Records lo to hi of one block have been read; `least` is the least
  // number among them.
  void noteRead(std::uint64_t lo, std::uint64_t hi, double least);
  // Whether the whole block of record i has been read and holds no number
  // as small as `number`.
  bool blockAbove(std::uint64_t i, double number) const;

  RecordChannel& index_;
  std::vector<std::uint8_t> bytes_;
  std::uint64_t first_ = 0, held_ = 0;
  Loc heldAt_{};
  bool passStarted_ = false;
  Loc passAt_{};
  std::uint64_t batch_ = 1;
  std::vector<Block> blocks_;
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
    if (i < first_ || i - first_ >= held_) [[unlikely]]
      return readBatch(i, at);
    return decodeIndexEntry(bytes_.data() + (i - first_) * AncestorIndexRecordLength);
  }

 private:
  // Entry i from the batch read from it on.
  AncestorIndexEntry readBatch(std::uint64_t i, Loc at);

  RecordChannel& index_;
  std::vector<std::uint8_t> bytes_;
  std::uint64_t first_ = 0;
  std::uint64_t held_ = 0;
};

}  // namespace kinrow
