#include "index/build_ancestor_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "paf/records.h"

namespace kinrow {

namespace {

int signed16(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}
int unsigned16(const std::uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

// The walk needs two fields only: parentFamily (bytes 79-80 of the
// IndividualRecord, signed) and husband and wife (bytes 1-4 of the
// MarriageRecord, unsigned). Every RIN a parent can have (1 to 65535) and
// every positive MRIN (1 to 32767) has its place in a table, which is
// filled a page of records at a time, with one read of the data file, the
// first time the walk needs a record of that page: the tables grow with the
// data files, never with the number of ancestors. Anything outside them (a
// negative family number) is read on its own, so the file layer refuses it
// as it would any read.
class FamilyTables {
 public:
  FamilyTables(RecordChannel& individuals, RecordChannel& marriages)
      : individuals_(individuals), marriages_(marriages) {}

  int parentFamily(std::int64_t rin) {
    if (rin > 0 && rin < TableRins) {
      const auto page = static_cast<std::size_t>(rin / PageRecords);
      if (!individualPages_[page]) loadIndividuals(page);
      return parentFamily_[static_cast<std::size_t>(rin)];
    }
    std::array<std::uint8_t, 80> bytes;
    individuals_.read(rin, bytes, Loc::IndexReadIndividual);
    return signed16(bytes.data() + 78);
  }

  // The husband (low half) and wife (high half) of a marriage.
  std::uint32_t parents(int mrin) {
    if (mrin > 0) {
      const auto page = static_cast<std::size_t>(mrin / PageRecords);
      if (!marriagePages_[page]) loadMarriages(page);
      return parents_[static_cast<std::size_t>(mrin)];
    }
    std::array<std::uint8_t, 4> bytes;
    marriages_.read(mrin, bytes, Loc::IndexReadMarriage);
    return static_cast<std::uint32_t>(unsigned16(bytes.data())) |
           static_cast<std::uint32_t>(unsigned16(bytes.data() + 2)) << 16;
  }

 private:
  static constexpr std::int64_t PageRecords = 256;
  static constexpr std::int64_t TableRins = 65536;
  static constexpr std::int64_t TableMrins = 32768;

  // A page whose read failed reads as zeros for the record that asked and
  // is read again for the next one.
  void loadIndividuals(std::size_t page) {
    page_.resize(PageRecords * IndividualRecordLength);
    const std::int64_t first = static_cast<std::int64_t>(page) * PageRecords;
    individualPages_[page] = individuals_.read(first, page_, Loc::IndexReadIndividual);
    for (std::int64_t k = 0; k < PageRecords; ++k)
      parentFamily_[static_cast<std::size_t>(first + k)] =
          static_cast<std::int16_t>(signed16(page_.data() + k * IndividualRecordLength + 78));
  }

  void loadMarriages(std::size_t page) {
    page_.resize(PageRecords * IndividualRecordLength);
    const std::int64_t first = static_cast<std::int64_t>(page) * PageRecords;
    const std::span<std::uint8_t> bytes(page_.data(), PageRecords * MarriageRecordLength);
    marriagePages_[page] = marriages_.read(first, bytes, Loc::IndexReadMarriage);
    for (std::int64_t k = 0; k < PageRecords; ++k) {
      const std::uint8_t* record = bytes.data() + k * MarriageRecordLength;
      parents_[static_cast<std::size_t>(first + k)] = static_cast<std::uint32_t>(unsigned16(record)) |
                                                      static_cast<std::uint32_t>(unsigned16(record + 2)) << 16;
    }
  }

  RecordChannel& individuals_;
  RecordChannel& marriages_;
  std::vector<std::int16_t> parentFamily_ = std::vector<std::int16_t>(TableRins);
  std::vector<std::uint32_t> parents_ = std::vector<std::uint32_t>(TableMrins);
  std::array<bool, TableRins / PageRecords> individualPages_{};
  std::array<bool, TableMrins / PageRecords> marriagePages_{};
  std::vector<std::uint8_t> page_;
};

// The RIN as the index stores it. A typed base RIN beyond the range of a
// single is stored as an infinity of its sign rather than converted out of
// range.
float rinAsSingle(double rin) {
  if (rin > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (rin < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(rin);
}

}  // namespace

IndexBuildResult buildAncestorIndex(RecordChannel& individuals, RecordChannel& marriages, RecordChannel& index,
                                    double baseRin, double generationCount, const IndexProgress& progress,
                                    std::uint64_t maxEntries) {
  // The limit is a real number: 2.5 generations give 2 to the power 1.5, so
  // the parents of number 2 come in but not those of number 3.
  const double limit = std::pow(2.0, std::min(generationCount - 1.0, 52.0));

  index.write(0, encodeIndexEntry(AncestorIndexEntry{1.0, rinAsSingle(baseRin)}), Loc::IndexWriteBase);
  FamilyTables tables(individuals, marriages);
  IndexBuildResult result;
  std::uint64_t next = 2;  // record number of the next entry to write
  std::uint64_t first = 1;
  std::uint64_t last = 1;

  // Entries go to and from the file some thousands at a time: one read or
  // write of the file per batch, in buffers of fixed size.
  constexpr std::size_t Batch = 4096;
  std::vector<std::uint8_t> readBuffer(Batch * AncestorIndexRecordLength);
  std::vector<std::uint8_t> appendBuffer(Batch * AncestorIndexRecordLength);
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
    encodeIndexEntry(AncestorIndexEntry{number, static_cast<float>(rin)},
                     appendBuffer.data() + appended * AncestorIndexRecordLength);
    ++next;
    if (++appended == Batch) flush();
    return true;
  };
  auto finish = [&] {
    flush();
    // The file may still be writing the last entries: a write it could not
    // make is an append that failed.
    index.settle(Loc::IndexAppendEntries);
    result.entryCount = next - 1;
    return result;
  };

  int untilProgress = 10;  // entries to process before the next progress call
  while (first <= last) {
    for (std::uint64_t batchStart = first; batchStart <= last; batchStart += Batch) {
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(Batch, last - batchStart + 1));
      index.read(static_cast<std::int64_t>(batchStart) - 1,
                 std::span<std::uint8_t>(readBuffer.data(), count * AncestorIndexRecordLength), Loc::IndexReadEntry);
      for (std::size_t k = 0; k < count; ++k) {
        const AncestorIndexEntry entry = decodeIndexEntry(readBuffer.data() + k * AncestorIndexRecordLength);
        const double n = entry.ahnentafelNumber;
        // Later entries have numbers at least as large.
        if (n >= limit || entry.rin == 0.0f) return finish();
        // An entry that names no individual has no parents to walk.
        if (const std::optional<std::int64_t> record = individualRecordOfIndexRin(entry.rin)) {
          const int parentFamily = tables.parentFamily(*record);
          if (parentFamily != 0) {
            // A negative family number is refused by the file layer.
            const std::uint32_t parents = tables.parents(parentFamily);
            const int father = static_cast<int>(parents & 0xffff);
            const int mother = static_cast<int>(parents >> 16);
            if ((father != 0 && !append(2 * n, father)) || (mother != 0 && !append(2 * n + 1, mother)))
              return finish();
          }
        }
        if (--untilProgress == 0) {
          untilProgress = 10;
          if (progress) progress();
        }
      }
    }
    // Every entry this pass appended is read back by the next one.
    flush();
    first = last + 1;
    last = next - 1;
  }
  return finish();
}

std::string temporaryIndexFileName(const std::string& directory) { return directory + "kinrow.tmp"; }

bool isTemporaryIndexName(std::string_view entry) {
  if (entry == "kinrow.tmp") return true;
  // kinrow. + six letters or digits + .tmp, as the file system makes them.
  constexpr std::string_view Stem = "kinrow.";
  constexpr std::string_view Suffix = ".tmp";
  if (entry.size() != Stem.size() + 6 + Suffix.size() || !entry.starts_with(Stem) || !entry.ends_with(Suffix))
    return false;
  for (char c : entry.substr(Stem.size(), 6))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

void removeIndexLeftovers(FileTable& files, const std::string& directory, Loc at) {
  const std::string shared = temporaryIndexFileName(directory);
  if (files.exists(shared)) files.remove(shared, at);
  for (const std::string& entry : files.entriesOf(directory))
    if (entry != "kinrow.tmp" && isTemporaryIndexName(entry)) files.remove(directory + entry, at);
}

}  // namespace kinrow
