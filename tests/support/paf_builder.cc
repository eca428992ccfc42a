/*
 * Collects people and families in two vectors and turns them into the bytes of the three PAF files
 * on demand. Texts go to writer_ as they are added, which fixes their PieceNumbers, while the
 * records are made in build(), on a copy of that writer. A RIN or MRIN is a position in its vector
 * plus one, so children must be added before the family that names them. The built files can go to
 * the in-memory file system or to a real directory.
 */
#include "support/paf_builder.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/memory_file_system.h"

namespace kinrow::test {

// Takes the decimal digits of n from the lowest up and adds one syllable for each: 10 gives digit
// 0, then 1, so "ba" and "ker", which become "Baker". The loop runs once even for 0. n must not be
// negative, since the remainder is used as an index.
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

int PafBuilder::piece(const std::string& text) { return writer_.piece(text); }

// The braces evaluate their elements from left to right, so new pieces are numbered from level 1
// to level 4.
PlaceRefs PafBuilder::placeRefs(DataSetWriter& writer, const PlaceDetails& place) {
  return {optionalPiece(writer, place.level1), optionalPiece(writer, place.level2), optionalPiece(writer, place.level3),
          optionalPiece(writer, place.level4)};
}

int PafBuilder::person(const PersonDetails& details) {
  people_.push_back(Person{details, 0, 0});
  // Pieces are numbered as they are first used, so a test can predict them.
  optionalPiece(writer_, details.surname);
  optionalPiece(writer_, details.given1);
  optionalPiece(writer_, details.given2);
  optionalPiece(writer_, details.given3);
  placeRefs(writer_, details.birthPlace);
  placeRefs(writer_, details.christeningPlace);
  placeRefs(writer_, details.deathPlace);
  placeRefs(writer_, details.burialPlace);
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
  placeRefs(writer_, marriagePlace);
  const int mrin = static_cast<int>(families_.size());
  // A spouse number past the last person stays in the family record but marks nobody.
  for (int spouse : {husband, wife}) {
    if (spouse > 0 && static_cast<std::size_t>(spouse) <= people_.size() &&
        people_[static_cast<std::size_t>(spouse - 1)].spouseFamily == 0)
      people_[static_cast<std::size_t>(spouse - 1)].spouseFamily = mrin;
  }
  // at() throws for a child not added yet, and also for 0, which wraps to a huge index. A later
  // family replaces an earlier parentFamily, while a spouse keeps the first family.
  for (int child : children) people_.at(static_cast<std::size_t>(child - 1)).parentFamily = mrin;
  return mrin;
}

PafFiles PafBuilder::build() const {
  // A copy of the writer that holds the pieces: every piece asked for here
  // exists already, so the numbers stay those the tests predict.
  DataSetWriter writer = writer_;
  // The records carry no number of their own, so they must be added in the order in which the RINs
  // were given out.
  for (const Person& p : people_) {
    IndividualRecord r;
    r.surnamePiece = optionalPiece(writer, p.details.surname);
    r.givenPiece1 = optionalPiece(writer, p.details.given1);
    r.givenPiece2 = optionalPiece(writer, p.details.given2);
    r.givenPiece3 = optionalPiece(writer, p.details.given3);
    r.sex = p.details.sex;
    r.birthDate = p.details.birthDate;
    r.birthPlace = placeRefs(writer, p.details.birthPlace);
    r.christeningDate = p.details.christeningDate;
    r.christeningPlace = placeRefs(writer, p.details.christeningPlace);
    r.deathDate = p.details.deathDate;
    r.deathPlace = placeRefs(writer, p.details.deathPlace);
    r.burialDate = p.details.burialDate;
    r.burialPlace = placeRefs(writer, p.details.burialPlace);
    r.spouseFamily = p.spouseFamily;
    r.parentFamily = p.parentFamily;
    writer.addIndividual(r);
  }
  for (const Family& f : families_) {
    MarriageRecord m;
    m.husband = f.husband;
    m.wife = f.wife;
    m.marriageDate = f.marriageDate;
    m.marriagePlace = placeRefs(writer, f.marriagePlace);
    writer.addMarriage(m);
  }
  writer.setHighestRinText(highestRinText_);
  return writer.build();
}

void PafBuilder::writeFiles(const PafFiles& files, MemoryFileSystem& fs, const std::string& directory) {
  std::string dir = directory;
  // Either separator is accepted, and an empty directory gets none: a slash there would turn
  // "INDIV2.DAT" into "/INDIV2.DAT".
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
    // A failed open also leaves the stream in a failed state, so this one test covers the open and
    // the write.
    if (!out) throw std::runtime_error(std::string("cannot write ") + directory + "/" + name);
  };
  write("INDIV2.DAT", files.individuals);
  write("MARR2.DAT", files.marriages);
  write("NAME2.DAT", files.names);
}

}  // namespace kinrow::test
