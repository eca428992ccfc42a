#include "paf/data_set_writer.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "paf/load_individual.h"

namespace kinrow {

PafDate pafDate(int year, int month, int day, Qualifier qualifier, int secondYearOffset) {
  if (year == 0) return PafDate{};  // no date: four zero bytes, whatever else was asked
  const std::uint32_t w = (static_cast<std::uint32_t>(year & 0xfff) << 20) | (static_cast<std::uint32_t>(month & 31) << 15) |
                          (static_cast<std::uint32_t>(day & 31) << 10) |
                          (static_cast<std::uint32_t>(static_cast<int>(qualifier) & 3) << 8) |
                          static_cast<std::uint32_t>(secondYearOffset & 0xff);
  return {static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8),
          static_cast<std::uint8_t>(w)};
}

PafDate encodePafDate(const PafDateFields& f) {
  return pafDate(f.year, f.month, f.day, f.qualifier, f.secondYearOffset);
}

PafDateFields decodePafDateFields(const PafDate& date) {
  const unsigned b1 = date[0], b2 = date[1], b3 = date[2], b4 = date[3];
  PafDateFields f;
  f.year = static_cast<int>(b1 * 16 + b2 / 16);
  f.month = static_cast<int>((b2 & 15) * 2 + (b3 & 128) / 128);
  f.day = static_cast<int>((b3 & 124) / 4);
  f.qualifier = static_cast<Qualifier>(b3 & 3);
  f.secondYearOffset = static_cast<int>(b4);
  return f;
}

void putInt16(std::vector<std::uint8_t>& bytes, std::size_t offset, int value) {
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, 0);
  const auto raw = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<std::uint8_t>(raw & 0xff);
  bytes[offset + 1] = static_cast<std::uint8_t>(raw >> 8);
}

namespace {

std::string padded(std::string_view text) {
  std::string out(text.substr(0, PieceTextLength));
  out.resize(PieceTextLength, ' ');
  return out;
}

bool keyLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

void putDate(std::vector<std::uint8_t>& bytes, std::size_t offset, const PafDate& date) {
  std::copy(date.begin(), date.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

void putPlace(std::vector<std::uint8_t>& bytes, std::size_t offset, const PlaceRefs& place) {
  for (std::size_t i = 0; i < 4; ++i) putInt16(bytes, offset + 2 * i, place[i]);
}

void putIndividual(std::vector<std::uint8_t>& b, std::size_t base, const IndividualRecord& r) {
  putInt16(b, base + 0, r.surnamePiece);
  putInt16(b, base + 2, r.givenPiece1);
  putInt16(b, base + 4, r.givenPiece2);
  putInt16(b, base + 6, r.givenPiece3);
  b[base + 10] = static_cast<std::uint8_t>(r.sex);
  putDate(b, base + 11, r.birthDate);
  putPlace(b, base + 15, r.birthPlace);
  putDate(b, base + 23, r.christeningDate);
  putPlace(b, base + 27, r.christeningPlace);
  putDate(b, base + 35, r.deathDate);
  putPlace(b, base + 39, r.deathPlace);
  putDate(b, base + 47, r.burialDate);
  putPlace(b, base + 51, r.burialPlace);
  putInt16(b, base + 76, r.spouseFamily);
  putInt16(b, base + 78, r.parentFamily);
}

void putMarriage(std::vector<std::uint8_t>& b, std::size_t base, const MarriageRecord& r) {
  putInt16(b, base + 0, r.husband);
  putInt16(b, base + 2, r.wife);
  putDate(b, base + 6, r.marriageDate);
  putPlace(b, base + 10, r.marriagePlace);
}

}  // namespace

int DataSetWriter::piece(std::string_view text) {
  std::string stored = padded(text);
  auto it = pieceNumbers_.find(stored);
  if (it != pieceNumbers_.end()) return it->second;
  const int number = static_cast<int>(pieces_.size()) + 2;  // PieceNumber 1 is the entry node
  if (number > MaxPieceNumber) return 0;
  pieceNumbers_.emplace(stored, number);
  pieces_.push_back(std::move(stored));
  return number;
}

int DataSetWriter::searchedPiece(std::string_view text) {
  const int number = piece(text);
  if (number != 0 && oneNodePerName_) {
    TreeNode& node = nodeOfKey_[nameTreeKey(pieces_[static_cast<std::size_t>(number - 2)])];
    if (!node.searched) node = TreeNode{number, true};
  }
  return number;
}

int DataSetWriter::addIndividual(const IndividualRecord& record) {
  individuals_.push_back(record);
  return static_cast<int>(individuals_.size());
}

int DataSetWriter::addMarriage(const MarriageRecord& record) {
  marriages_.push_back(record);
  return static_cast<int>(marriages_.size());
}

PafFiles DataSetWriter::build() const {
  PafFiles files;

  // INDIV2.DAT
  files.individuals.assign((individuals_.size() + 1) * IndividualRecordLength, 0);
  {
    std::string text = highestRinText_;
    if (text.empty()) {
      char header[16];
      std::snprintf(header, sizeof header, "%-10d", static_cast<int>(individuals_.size()));
      text = header;
    }
    text.resize(10, ' ');
    std::copy(text.begin(), text.end(), files.individuals.begin() + 1);
  }
  for (std::size_t i = 0; i < individuals_.size(); ++i)
    putIndividual(files.individuals, (i + 1) * IndividualRecordLength, individuals_[i]);

  // MARR2.DAT
  files.marriages.assign((marriages_.size() + 1) * MarriageRecordLength, 0);
  for (std::size_t i = 0; i < marriages_.size(); ++i)
    putMarriage(files.marriages, (i + 1) * MarriageRecordLength, marriages_[i]);

  // NAME2.DAT: header, entry node, then the pieces linked as two balanced
  // trees, keys up to "NAME" below the entry node and the rest above it.
  const std::size_t count = pieces_.size() + 2;
  files.names.assign(count * NameRecordLength, 0);
  {
    // Bytes 2-21 of the header read as the number of pieces, and so do
    // bytes 3-19, the text part that a PieceNumber of 0 would read.
    char header[32];
    std::snprintf(header, sizeof header, " %-19d", static_cast<int>(count - 1));
    std::copy(header, header + 20, files.names.begin() + 1);
    const std::string entry = padded("NAME");
    std::copy(entry.begin(), entry.end(), files.names.begin() + NameRecordLength + 2);
  }
  std::vector<std::string> keys(pieces_.size());
  std::vector<int> lower, higher;
  const std::string entryKey = "NAME";
  std::unordered_map<std::string, int> firstOfKey;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const int number = static_cast<int>(i) + 2;
    const std::string& text = pieces_[i];
    std::copy(text.begin(), text.end(), files.names.begin() + static_cast<std::ptrdiff_t>(number * NameRecordLength + 2));
    keys[i] = nameTreeKey(text);
    if (oneNodePerName_) {
      // A piece that is not its name's node is held but not linked.
      auto node = nodeOfKey_.find(keys[i]);
      const int linked = node != nodeOfKey_.end() ? node->second.number : firstOfKey.emplace(keys[i], number).first->second;
      if (linked != number) continue;
    }
    (keyLess(entryKey, keys[i]) ? higher : lower).push_back(number);
  }
  auto byKey = [&keys](int a, int b) { return keyLess(keys[static_cast<std::size_t>(a - 2)], keys[static_cast<std::size_t>(b - 2)]); };
  auto link = [&files, &byKey](std::vector<int>& side) -> int {
    std::stable_sort(side.begin(), side.end(), byKey);
    // Returns the root of the balanced tree over side[lo, hi).
    auto build = [&files, &side](auto&& self, std::size_t lo, std::size_t hi) -> int {
      if (lo >= hi) return 0;
      const std::size_t mid = lo + (hi - lo) / 2;
      const int node = side[mid];
      const std::size_t base = static_cast<std::size_t>(node) * NameRecordLength;
      putInt16(files.names, base + 0, self(self, lo, mid));
      putInt16(files.names, base + 19, self(self, mid + 1, hi));
      return node;
    };
    return build(build, 0, side.size());
  };
  putInt16(files.names, NameRecordLength + 0, link(lower));
  putInt16(files.names, NameRecordLength + 19, link(higher));
  return files;
}

}  // namespace kinrow
