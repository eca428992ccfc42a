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
  AncestorIndexReader reader(index);

  // Appends one parent unless the index is full; false when it is.
  auto append = [&](double number, int rin, Loc at) {
    if (next > maxEntries) {
      result.full = true;
      return false;
    }
    writeEntry(index, next, number, rin, at);
    ++next;
    return true;
  };

  while (first <= last) {
    for (std::uint64_t i = first; i <= last; ++i) {
      const AncestorIndexEntry entry = reader.entry(i, Loc::IndexReadEntry);
      const double n = entry.ahnentafelNumber;
      // Later entries have numbers at least as large.
      if (n >= limit || entry.rin == 0.0f) {
        result.entryCount = next - 1;
        return result;
      }
      const std::int64_t record = individualRecordOf(entry.rin);
      if (record != NoRecord) {
        const int parentFamily = readParentFamily(individuals, record);
        if (parentFamily != 0) {
          // A negative family number is refused by the file layer.
          const Parents parents = readParents(marriages, parentFamily);
          if ((parents.father != 0 && !append(2 * n, parents.father, Loc::IndexAppendFather)) ||
              (parents.mother != 0 && !append(2 * n + 1, parents.mother, Loc::IndexAppendMother))) {
            result.entryCount = next - 1;
            return result;
          }
        }
      }
      if (i % 10 == 0 && progress) progress();
    }
    // Every entry this pass appended is read back by the next one.
    first = last + 1;
    last = next - 1;
  }
  result.entryCount = next - 1;
  return result;
}

std::string temporaryIndexFileName(const std::string& dataPath) { return dataPath + "kinrow.tmp"; }

}  // namespace kinrow
