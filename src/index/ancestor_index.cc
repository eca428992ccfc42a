#include "index/ancestor_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__) && !defined(KINROW_PLAIN_INDEX_SEARCH)
#include <emmintrin.h>
#define KINROW_INDEX_SEARCH_SSE2 1
#endif

namespace kinrow {

namespace {

constexpr std::size_t L = AncestorIndexRecordLength;
constexpr double Infinity = std::numeric_limits<double>::infinity();

double numberAt(const std::uint8_t* record) {
  std::uint64_t bits = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, record, 8);
  } else {
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(record[i]) << (8 * i);
  }
  return std::bit_cast<double>(bits);
}

float rinAt(const std::uint8_t* record) {
  std::uint32_t bits = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, record + 8, 4);
  } else {
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(record[8 + i]) << (8 * i);
  }
  return std::bit_cast<float>(bits);
}

// A RIN that may name the individual of record number `near` (IndexRinMatch
// decides): within a half of it, and a little more for the rounding of the
// difference. Never true for a NaN on either side.
bool nearRin(float rin, float near) { return std::fabs(rin - near) <= 0.75f; }

// The kernels of the searches, over n records held one after another at
// `records` (record k at records + k x 12). The last (or first) record k
// whose RIN is near `near`, or -1; `least` takes in the number of every
// record looked at, k's included. Eight records (96 bytes) at a time where
// the processor has SSE2, as a search may pass over millions of them.

#ifdef KINROW_INDEX_SEARCH_SSE2
// The RINs of the four records at p.
inline __m128 rinsOfFour(const std::uint8_t* p) {
  const __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(p));       // RIN 0 in lane 2
  const __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(p + 16));  // RIN 1 in lane 1
  const __m128 c = _mm_loadu_ps(reinterpret_cast<const float*>(p + 32));  // RINs 2 and 3 in lanes 0 and 3
  const __m128 x = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2));
  const __m128 y = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0));
  return _mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0));
}

inline __m128d numbersOfTwo(const std::uint8_t* p) {
  const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + L));
  return _mm_castsi128_pd(_mm_unpacklo_epi64(low, high));
}

// Bit k of the mask: the RIN of record k of the four is near.
inline int nearMask(const std::uint8_t* p, __m128 near) {
  const __m128 absolute = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 distance = _mm_and_ps(_mm_sub_ps(rinsOfFour(p), near), absolute);
  return _mm_movemask_ps(_mm_cmple_ps(distance, _mm_set1_ps(0.75f)));
}

double leastOf(__m128d a, __m128d b, double least) {
  // A NaN in a record is passed over: min takes its second operand then.
  const __m128d both = _mm_min_pd(a, b);
  const __m128d swapped = _mm_unpackhi_pd(both, both);
  return std::min(least, _mm_cvtsd_f64(_mm_min_sd(swapped, both)));
}
#endif

long lastNearRin(const std::uint8_t* records, long n, float near, double& least) {
  long k = n - 1;
#ifdef KINROW_INDEX_SEARCH_SSE2
  const __m128 nearRins = _mm_set1_ps(near);
  __m128d leastA = _mm_set1_pd(Infinity), leastB = leastA;
  // Eight records a turn, in two groups of four that do not wait on each
  // other; a turn with a near RIN is looked at one record at a time.
  for (; k >= 7; k -= 8) {
    const std::uint8_t* p = records + static_cast<std::size_t>(k - 7) * L;
    if ((nearMask(p, nearRins) | nearMask(p + 4 * L, nearRins)) != 0) break;
    leastA = _mm_min_pd(_mm_min_pd(numbersOfTwo(p), numbersOfTwo(p + 4 * L)), leastA);
    leastB = _mm_min_pd(_mm_min_pd(numbersOfTwo(p + 2 * L), numbersOfTwo(p + 6 * L)), leastB);
  }
  least = leastOf(leastA, leastB, least);
#endif
  for (; k >= 0; --k) {
    const std::uint8_t* p = records + static_cast<std::size_t>(k) * L;
    const double number = numberAt(p);
    if (number < least) least = number;
    if (nearRin(rinAt(p), near)) return k;
  }
  return -1;
}

long firstNearRin(const std::uint8_t* records, long n, float near, double& least) {
  long k = 0;
#ifdef KINROW_INDEX_SEARCH_SSE2
  const __m128 nearRins = _mm_set1_ps(near);
  __m128d leastA = _mm_set1_pd(Infinity), leastB = leastA;
  for (; k + 8 <= n; k += 8) {
    const std::uint8_t* p = records + static_cast<std::size_t>(k) * L;
    if ((nearMask(p, nearRins) | nearMask(p + 4 * L, nearRins)) != 0) break;
    leastA = _mm_min_pd(_mm_min_pd(numbersOfTwo(p), numbersOfTwo(p + 4 * L)), leastA);
    leastB = _mm_min_pd(_mm_min_pd(numbersOfTwo(p + 2 * L), numbersOfTwo(p + 6 * L)), leastB);
  }
  least = leastOf(leastA, leastB, least);
#endif
  for (; k < n; ++k) {
    const std::uint8_t* p = records + static_cast<std::size_t>(k) * L;
    const double number = numberAt(p);
    if (number < least) least = number;
    if (nearRin(rinAt(p), near)) return k;
  }
  return -1;
}

// The last record k whose number equals `number`, or -1.
long lastNumber(const std::uint8_t* records, long n, double number) {
  long k = n - 1;
#ifdef KINROW_INDEX_SEARCH_SSE2
  const __m128d wanted = _mm_set1_pd(number);
  for (; k >= 7; k -= 8) {
    const std::uint8_t* p = records + static_cast<std::size_t>(k - 7) * L;
    const __m128d low = _mm_or_pd(_mm_cmpeq_pd(numbersOfTwo(p), wanted), _mm_cmpeq_pd(numbersOfTwo(p + 2 * L), wanted));
    const __m128d high =
        _mm_or_pd(_mm_cmpeq_pd(numbersOfTwo(p + 4 * L), wanted), _mm_cmpeq_pd(numbersOfTwo(p + 6 * L), wanted));
    if (_mm_movemask_pd(_mm_or_pd(low, high)) != 0) break;
  }
#endif
  for (; k >= 0; --k)
    if (numberAt(records + static_cast<std::size_t>(k) * L) == number) return k;
  return -1;
}

}  // namespace

AncestorIndexEntry AncestorIndexReader::entry(std::uint64_t i, Loc at) {
  std::array<std::uint8_t, AncestorIndexRecordLength> bytes;
  index_.read(static_cast<std::int64_t>(i) - 1, bytes, at);
  return decodeIndexEntry(bytes.data());
}

std::uint64_t AncestorIndexReader::nextBatchSize(Loc at) {
  if (!passStarted_ || passAt_ != at) {
    passStarted_ = true;
    passAt_ = at;
    batch_ = 1;
  }
  const std::uint64_t size = batch_;
  batch_ = std::min(batch_ * 2, MostPerRead);
  return size;
}

bool AncestorIndexReader::hold(std::uint64_t i, bool down, std::uint64_t last, Loc at) {
  if (holdsRecord(i, at)) return true;
  const std::uint64_t blockFirst = (i - 1) / BlockRecords * BlockRecords + 1;
  const std::uint64_t blockLast = std::min(blockFirst + BlockRecords - 1, last);
  const std::uint64_t size = std::min(nextBatchSize(at), down ? i - blockFirst + 1 : blockLast - i + 1);
  const std::uint64_t lo = down ? i - size + 1 : i;
  if (bytes_.size() < size * L) bytes_.resize(MostPerRead * L);
  held_ = 0;
  if (!index_.read(static_cast<std::int64_t>(lo) - 1, std::span<std::uint8_t>(bytes_.data(), size * L), at)) {
    // The next record is read on its own, as is each after it until a
    // read succeeds.
    batch_ = 1;
    return false;
  }
  first_ = lo;
  held_ = size;
  heldAt_ = at;
  return true;
}

void AncestorIndexReader::noteRead(std::uint64_t lo, std::uint64_t hi, double least) {
  const std::uint64_t b = (lo - 1) / BlockRecords;
  if (blocks_.size() <= b) blocks_.resize(b + 1);
  Block& block = blocks_[b];
  if (block.first == 0) {
    block = {lo, hi, least};
  } else if (lo <= block.last + 1 && hi + 1 >= block.first) {
    // The parts meet or overlap: one part, the least of both.
    block = {std::min(block.first, lo), std::max(block.last, hi), std::min(block.least, least)};
  } else if (hi - lo > block.last - block.first) {
    block = {lo, hi, least};
  }
}

bool AncestorIndexReader::blockAbove(std::uint64_t i, double number) const {
  const std::uint64_t b = (i - 1) / BlockRecords;
  if (b >= blocks_.size()) return false;
  const Block& block = blocks_[b];
  return block.first == b * BlockRecords + 1 && block.last == (b + 1) * BlockRecords && number < block.least;
}

AncestorIndexReader::Found AncestorIndexReader::firstHolding(std::uint64_t from, std::uint64_t last, double rin,
                                                             Loc at) {
  const IndexRinMatch holds(rin);
  for (std::uint64_t i = std::max<std::uint64_t>(from, 1); i <= last;) {
    if (!hold(i, false, last, at)) {
      if (holds(0.0f)) return {i, AncestorIndexEntry{}};
      ++i;
      continue;
    }
    const std::uint64_t end = std::min(last, first_ + held_ - 1);
    const std::uint8_t* records = heldRecord(i);
    const long n = static_cast<long>(end - i + 1);
    double least = Infinity;
    long k = -1;
    bool found = false;
    for (long start = 0; start < n && !found; start = k + 1) {
      const long near = firstNearRin(records + static_cast<std::size_t>(start) * L, n - start, holds.near(), least);
      if (near < 0) break;
      k = start + near;
      found = holds(rinAt(records + static_cast<std::size_t>(k) * L));
    }
    if (found) {
      noteRead(i, i + static_cast<std::uint64_t>(k), least);
      return {i + static_cast<std::uint64_t>(k), decodeIndexEntry(records + static_cast<std::size_t>(k) * L)};
    }
    noteRead(i, end, least);
    i = end + 1;
  }
  return {};
}

AncestorIndexReader::Found AncestorIndexReader::lastHolding(std::uint64_t from, double rin, Loc at) {
  const IndexRinMatch holds(rin);
  for (std::uint64_t i = from; i >= 1;) {
    if (!hold(i, true, i, at)) {
      if (holds(0.0f)) return {i, AncestorIndexEntry{}};
      --i;
      continue;
    }
    const std::uint8_t* records = heldRecord(first_);
    long k = static_cast<long>(i - first_) + 1;  // the records below it are looked at
    double least = Infinity;
    while ((k = lastNearRin(records, k, holds.near(), least)) >= 0 &&
           !holds(rinAt(records + static_cast<std::size_t>(k) * L))) {
    }
    const std::uint64_t lowest = k >= 0 ? first_ + static_cast<std::uint64_t>(k) : first_;
    noteRead(lowest, i, least);
    if (k >= 0) return {lowest, decodeIndexEntry(records + static_cast<std::size_t>(k) * L)};
    i = first_ - 1;
  }
  return {};
}

AncestorIndexReader::Found AncestorIndexReader::lastNumbered(std::uint64_t from, double number, Loc at) {
  for (std::uint64_t i = from; i >= 1;) {
    if (blockAbove(i, number)) {
      i = (i - 1) / BlockRecords * BlockRecords;  // the last record of the block below
      continue;
    }
    if (!hold(i, true, i, at)) {
      if (number == 0) return {i, AncestorIndexEntry{}};
      --i;
      continue;
    }
    const std::uint8_t* records = heldRecord(first_);
    const long k = lastNumber(records, static_cast<long>(i - first_) + 1, number);
    if (k >= 0) {
      const std::uint64_t record = first_ + static_cast<std::uint64_t>(k);
      return {record, decodeIndexEntry(records + static_cast<std::size_t>(k) * L)};
    }
    i = first_ - 1;
  }
  return {};
}

AncestorIndexEntry AncestorIndexSequence::readBatch(std::uint64_t i, Loc at) {
  if (bytes_.empty()) bytes_.resize(Batch * AncestorIndexRecordLength);
  first_ = i;
  held_ = index_.read(static_cast<std::int64_t>(i) - 1, bytes_, at) ? Batch : 0;
  if (held_ == 0) return AncestorIndexEntry{};
  return decodeIndexEntry(bytes_.data());
}

}  // namespace kinrow
