#include "index/build_ancestor_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kinrow {

namespace {

// No record at all: the RIN lies beyond the end of every file, or its whole
// part is 0, which would be the header record.
constexpr std::int64_t NoRecord = 0;

// The INDIV2.DAT record number of a RIN read back from the index. Parents
// are whole numbers from 1 to 65535; only the base entry can hold something
// else, as typed. A fraction is dropped; a negative RIN is passed on, and
// the file layer refuses it as it refuses any record number below 0.
std::int64_t individualRecordOf(float rin) {
  const double whole = std::trunc(static_cast<double>(rin));
  if (!(whole < 9007199254740992.0)) return NoRecord;  // beyond every file (infinity included)
  if (whole <= -1.0) return -1;
  return static_cast<std::int64_t>(whole);
}

// The walk needs two fields only, so it reads no more of a record than
// reaches them: parentFamily (bytes 79-80 of the IndividualRecord, signed)
// and husband and wife (bytes 1-4 of the MarriageRecord, unsigned).
int readParentFamily(RecordChannel& individuals, std::int64_t rin) {
  std::array<std::uint8_t, 80> bytes;
  individuals.read(rin, bytes, Loc::IndexReadIndividual);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[78] | (bytes[79] << 8)));
}

struct Parents {
  int father = 0;
  int mother = 0;
};

Parents readParents(RecordChannel& marriages, std::int64_t mrin) {
  std::array<std::uint8_t, 4> bytes;
  marriages.read(mrin, bytes, Loc::IndexReadMarriage);
  return Parents{bytes[0] | (bytes[1] << 8), bytes[2] | (bytes[3] << 8)};
}

// The RIN as the index stores it. A typed base RIN beyond the range of a
// single is stored as an infinity of its sign rather than converted out of
// range.
float rinAsSingle(double rin) {
  if (rin > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (rin < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(rin);
}

void writeEntry(RecordChannel& index, std::uint64_t recordNumber, double ahnentafelNumber, double rin, Loc at) {
  const auto bytes = encodeIndexEntry(AncestorIndexEntry{ahnentafelNumber, rinAsSingle(rin)});
  index.write(static_cast<std::int64_t>(recordNumber) - 1, bytes, at);
}

}  // namespace

IndexBuildResult buildAncestorIndex(RecordChannel& individuals, RecordChannel& marriages, RecordChannel& index,
                                    double baseRin, double generationCount, const IndexProgress& progress,
                                    std::uint64_t maxEntries) {
  // The limit is a real number: 2.5 generations give 2 to the power 1.5, so
  // the parents of number 2 come in but not those of number 3.
  const double limit = std::pow(2.0, std::min(generationCount - 1.0, 52.0));

  writeEntry(index, 1, 1.0, baseRin, Loc::IndexWriteBase);
  IndexBuildResult result;
  std::uint64_t next = 2;  // record number of the next entry to write
  std::uint64_t first = 1;
  std::uint64_t last = 1;

  // Entries go to and from the file a few hundred at a time: one channel
  // call per batch instead of one per entry, in buffers of fixed size.
  constexpr std::size_t Batch = 256;
  std::array<std::uint8_t, Batch * AncestorIndexRecordLength> readBuffer;
  std::array<std::uint8_t, Batch * AncestorIndexRecordLength> appendBuffer;
  std::size_t appended = 0;  // entries in appendBuffer, from record next - appended on
  auto flush = [&] {
    if (appended == 0) return;
    index.write(static_cast<std::int64_t>(next - appended) - 1,
                std::span<const std::uint8_t>(appendBuffer.data(), appended * AncestorIndexRecordLength),
                Loc::IndexAppendEntries);
    appended = 0;
  };
  // Appends one parent unless the index is full; false when it is.
  auto append = [&](double number, int rin) {
    if (next > maxEntries) {
      result.full = true;
      return false;
    }
    const auto record = encodeIndexEntry(AncestorIndexEntry{number, static_cast<float>(rin)});
    std::copy(record.begin(), record.end(), appendBuffer.begin() + static_cast<std::ptrdiff_t>(appended * AncestorIndexRecordLength));
    ++next;
    if (++appended == Batch) flush();
    return true;
  };
  auto finish = [&] {
    flush();
    result.entryCount = next - 1;
    return result;
  };

  while (first <= last) {
    for (std::uint64_t batchStart = first; batchStart <= last; batchStart += Batch) {
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(Batch, last - batchStart + 1));
      index.read(static_cast<std::int64_t>(batchStart) - 1,
                 std::span<std::uint8_t>(readBuffer.data(), count * AncestorIndexRecordLength), Loc::IndexReadEntry);
      for (std::size_t k = 0; k < count; ++k) {
        const std::uint64_t i = batchStart + k;
        const AncestorIndexEntry entry = decodeIndexEntry(
            std::span<const std::uint8_t, AncestorIndexRecordLength>(readBuffer.data() + k * AncestorIndexRecordLength,
                                                                     AncestorIndexRecordLength));
        const double n = entry.ahnentafelNumber;
        // Later entries have numbers at least as large.
        if (n >= limit || entry.rin == 0.0f) return finish();
        const std::int64_t record = individualRecordOf(entry.rin);
        if (record != NoRecord) {
          const int parentFamily = readParentFamily(individuals, record);
          if (parentFamily != 0) {
            // A negative family number is refused by the file layer.
            const Parents parents = readParents(marriages, parentFamily);
            if ((parents.father != 0 && !append(2 * n, parents.father)) ||
                (parents.mother != 0 && !append(2 * n + 1, parents.mother)))
              return finish();
          }
        }
        if (i % 10 == 0 && progress) progress();
      }
    }
    // Every entry this pass appended is read back by the next one.
    flush();
    first = last + 1;
    last = next - 1;
  }
  return finish();
}

std::string temporaryIndexFileName(const std::string& dataPath) { return dataPath + "kinrow.tmp"; }

}  // namespace kinrow
