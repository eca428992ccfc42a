#include "support/paf_builder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/memory_file_system.h"

namespace kinrow::test {

PafDate pafDate(int year, int month, int day, Qualifier qualifier, int secondYearOffset) {
  if (year == 0) return PafDate{};  // no date: four zero bytes, whatever else was asked
  const std::uint32_t w = (static_cast<std::uint32_t>(year & 0xfff) << 20) | (static_cast<std::uint32_t>(month & 31) << 15) |
                          (static_cast<std::uint32_t>(day & 31) << 10) |
                          (static_cast<std::uint32_t>(static_cast<int>(qualifier) & 3) << 8) |
                          static_cast<std::uint32_t>(secondYearOffset & 0xff);
  return {static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8),
          static_cast<std::uint8_t>(w)};
}

std::string syllableName(int n) {
  static const char* const syllables[] = {"ba", "ker", "mon", "tal", "vi", "ro", "sen", "du", "la", "gre"};
  std::string name;
  do {
    name += syllables[n % 10];
    n /= 10;
  } while (n > 0);
  name[0] = static_cast<char>(name[0] - 32);
  return name;
}

void putInt16(std::vector<std::uint8_t>& bytes, std::size_t offset, int value) {
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, 0);
  const auto raw = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<std::uint8_t>(raw & 0xff);
  bytes[offset + 1] = static_cast<std::uint8_t>(raw >> 8);
}

namespace {

std::string padded(const std::string& text) {
  std::string out = text.substr(0, PieceTextLength);
  out.resize(PieceTextLength, ' ');
  return out;
}

// The tree's order: trailing codes below 33 or above 127 dropped, then every
// code above 90 lowered by 32, compared code by code.
std::string treeKey(const std::string& text) {
  std::string t = text;
  while (!t.empty()) {
    const auto c = static_cast<unsigned char>(t.back());
    if (c >= 33 && c <= 127) break;
    t.pop_back();
  }
  for (char& c : t) {
    const auto code = static_cast<unsigned char>(c);
    if (code > 90) c = static_cast<char>(code - 32);
  }
  return t;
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

}  // namespace

int PafBuilder::piece(const std::string& text) {
  const std::string stored = padded(text);
  auto it = pieceNumbers_.find(stored);
  if (it != pieceNumbers_.end()) return it->second;
  pieces_.push_back(stored);
  const int number = static_cast<int>(pieces_.size()) + 1;  // PieceNumber 1 is the entry node
  pieceNumbers_[stored] = number;
  return number;
}

PlaceRefs PafBuilder::placeRefs(const PlaceDetails& place) {
  return {optionalPiece(place.level1), optionalPiece(place.level2), optionalPiece(place.level3),
          optionalPiece(place.level4)};
}

int PafBuilder::person(const PersonDetails& details) {
  people_.push_back(Person{details, 0, 0});
  // Pieces are numbered as they are first used, so a test can predict them.
  optionalPiece(details.surname);
  optionalPiece(details.given1);
  optionalPiece(details.given2);
  optionalPiece(details.given3);
  placeRefs(details.birthPlace);
  placeRefs(details.christeningPlace);
  placeRefs(details.deathPlace);
  placeRefs(details.burialPlace);
  return static_cast<int>(people_.size());
}

int PafBuilder::person(char sex, const std::string& surname, const std::string& given1, const std::string& given2,
                       const std::string& given3) {
  PersonDetails details;
  details.sex = sex;
  details.surname = surname;
  details.given1 = given1;
  details.given2 = given2;
  details.given3 = given3;
  return person(details);
}

int PafBuilder::family(int husband, int wife, const std::vector<int>& children, PafDate marriageDate,
                       const PlaceDetails& marriagePlace) {
  families_.push_back(Family{husband, wife, marriageDate, marriagePlace});
  placeRefs(marriagePlace);
  const int mrin = static_cast<int>(families_.size());
  for (int spouse : {husband, wife}) {
    if (spouse > 0 && static_cast<std::size_t>(spouse) <= people_.size() &&
        people_[static_cast<std::size_t>(spouse - 1)].spouseFamily == 0)
      people_[static_cast<std::size_t>(spouse - 1)].spouseFamily = mrin;
  }
  for (int child : children) people_.at(static_cast<std::size_t>(child - 1)).parentFamily = mrin;
  return mrin;
}

PafFiles PafBuilder::build() const {
  PafBuilder& self = const_cast<PafBuilder&>(*this);  // piece() only ever finds existing pieces here
  PafFiles files;

  // INDIV2.DAT
  files.individuals.assign((people_.size() + 1) * IndividualRecordLength, 0);
  {
    char header[16];
    std::string text = highestRinText_;
    if (text.empty()) {
      std::snprintf(header, sizeof header, "%-10d", static_cast<int>(people_.size()));
      text = header;
    }
    text.resize(10, ' ');
    std::copy(text.begin(), text.end(), files.individuals.begin() + 1);
  }
  for (std::size_t i = 0; i < people_.size(); ++i) {
    const Person& p = people_[i];
    const std::size_t base = (i + 1) * IndividualRecordLength;
    auto& b = files.individuals;
    putInt16(b, base + 0, self.optionalPiece(p.details.surname));
    putInt16(b, base + 2, self.optionalPiece(p.details.given1));
    putInt16(b, base + 4, self.optionalPiece(p.details.given2));
    putInt16(b, base + 6, self.optionalPiece(p.details.given3));
    b[base + 10] = static_cast<std::uint8_t>(p.details.sex);
    putDate(b, base + 11, p.details.birthDate);
    putPlace(b, base + 15, self.placeRefs(p.details.birthPlace));
    putDate(b, base + 23, p.details.christeningDate);
    putPlace(b, base + 27, self.placeRefs(p.details.christeningPlace));
    putDate(b, base + 35, p.details.deathDate);
    putPlace(b, base + 39, self.placeRefs(p.details.deathPlace));
    putDate(b, base + 47, p.details.burialDate);
    putPlace(b, base + 51, self.placeRefs(p.details.burialPlace));
    putInt16(b, base + 76, p.spouseFamily);
    putInt16(b, base + 78, p.parentFamily);
  }

  // MARR2.DAT
  files.marriages.assign((families_.size() + 1) * MarriageRecordLength, 0);
  for (std::size_t i = 0; i < families_.size(); ++i) {
    const Family& f = families_[i];
    const std::size_t base = (i + 1) * MarriageRecordLength;
    putInt16(files.marriages, base + 0, f.husband);
    putInt16(files.marriages, base + 2, f.wife);
    putDate(files.marriages, base + 6, f.marriageDate);
    putPlace(files.marriages, base + 10, self.placeRefs(f.marriagePlace));
  }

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
  std::vector<int> lower, higher;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const int number = static_cast<int>(i) + 2;
    const std::string& text = pieces_[i];
    std::copy(text.begin(), text.end(), files.names.begin() + static_cast<std::ptrdiff_t>(number * NameRecordLength + 2));
    (keyLess(std::string("NAME"), treeKey(text)) ? higher : lower).push_back(number);
  }
  auto byKey = [this](int a, int b) {
    return keyLess(treeKey(pieces_[static_cast<std::size_t>(a - 2)]), treeKey(pieces_[static_cast<std::size_t>(b - 2)]));
  };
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

void PafBuilder::writeFiles(const PafFiles& files, MemoryFileSystem& fs, const std::string& directory) {
  std::string dir = directory;
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  fs.addDirectory(directory);
  fs.putFile(dir + "INDIV2.DAT", files.individuals);
  fs.putFile(dir + "MARR2.DAT", files.marriages);
  fs.putFile(dir + "NAME2.DAT", files.names);
}

void PafBuilder::writeTo(MemoryFileSystem& fs, const std::string& directory) const {
  writeFiles(build(), fs, directory);
}

void PafBuilder::writeToDirectory(const std::string& directory) const {
  const PafFiles files = build();
  std::filesystem::create_directories(directory);
  auto write = [&directory](const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(directory + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error(std::string("cannot write ") + directory + "/" + name);
  };
  write("INDIV2.DAT", files.individuals);
  write("MARR2.DAT", files.marriages);
  write("NAME2.DAT", files.names);
}

}  // namespace kinrow::test
