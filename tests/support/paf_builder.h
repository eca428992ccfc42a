// Writes a whole PAF data set from a few lines of C++: people with names,
// dates and places, families with husband, wife, marriage and children. The
// builder fills spouseFamily and parentFamily, the headers and a balanced
// NAME2.DAT tree (PieceNumber 1 the entry node, keys above "NAME" on its
// higher side) by itself. The built bytes can be patched for damaged data.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "paf/data_set_writer.h"
#include "paf/records.h"

namespace kinrow::test {

class MemoryFileSystem;

// The date packing, the file bytes and their patching come from the data set
// writer that the builder runs on.
using kinrow::PafDate;
using kinrow::pafDate;
using kinrow::PafFiles;
using kinrow::putInt16;
using kinrow::Qualifier;

struct PlaceDetails {
  std::string level1, level2, level3, level4;  // an empty level has no piece
};

struct PersonDetails {
  char sex = 'M';
  std::string surname, given1, given2, given3;
  PafDate birthDate{};
  PlaceDetails birthPlace;
  PafDate christeningDate{};
  PlaceDetails christeningPlace;
  PafDate deathDate{};
  PlaceDetails deathPlace;
  PafDate burialDate{};
  PlaceDetails burialPlace;
};

// A made-up name, distinct for every n from 0 up ("Ba", "Ker", ... "Baker"):
// names for data sets too big to write by hand.
std::string syllableName(int n);

class PafBuilder {
 public:
  // Adds an individual and returns its RIN (1, 2, ...).
  int person(const PersonDetails& details);
  int person(char sex, const std::string& surname, const std::string& given1 = "",
             const std::string& given2 = "", const std::string& given3 = "");
  PersonDetails& details(int rin) { return people_.at(static_cast<std::size_t>(rin - 1)).details; }

  // Adds a marriage and returns its MRIN (1, 2, ...). Husband or wife 0 means
  // none. Sets the children's parentFamily and, when still unset, the
  // spouses' spouseFamily.
  int family(int husband, int wife, const std::vector<int>& children = {}, PafDate marriageDate = {},
             const PlaceDetails& marriagePlace = {});

  void setSpouseFamily(int rin, int mrin) { people_.at(static_cast<std::size_t>(rin - 1)).spouseFamily = mrin; }
  void setParentFamily(int rin, int mrin) { people_.at(static_cast<std::size_t>(rin - 1)).parentFamily = mrin; }
  // Husband and wife as stored 16-bit values (40000 is stored as -25536).
  void setHusband(int mrin, int rin) { families_.at(static_cast<std::size_t>(mrin - 1)).husband = rin; }
  void setWife(int mrin, int rin) { families_.at(static_cast<std::size_t>(mrin - 1)).wife = rin; }
  // The text of bytes 2-11 of the INDIV2.DAT header; by default the number
  // of individuals.
  void setHighestRinText(const std::string& text) { highestRinText_ = text; }

  // The PieceNumber of a text, added to NAME2.DAT if new. Texts are stored
  // as given, cut or padded with blanks to 17 characters.
  int piece(const std::string& text);
  int pieceCount() const { return writer_.pieceCount(); }
  int individualCount() const { return static_cast<int>(people_.size()); }

  PafFiles build() const;
  // Writes INDIV2.DAT, MARR2.DAT and NAME2.DAT into `directory`.
  void writeTo(MemoryFileSystem& fs, const std::string& directory) const;
  static void writeFiles(const PafFiles& files, MemoryFileSystem& fs, const std::string& directory);
  // The same into a directory of the real file system.
  void writeToDirectory(const std::string& directory) const;

 private:
  struct Person {
    PersonDetails details;
    int spouseFamily = 0;
    int parentFamily = 0;
  };
  struct Family {
    int husband = 0, wife = 0;
    PafDate marriageDate{};
    PlaceDetails marriagePlace;
  };
  static PlaceRefs placeRefs(DataSetWriter& writer, const PlaceDetails& place);
  static int optionalPiece(DataSetWriter& writer, const std::string& text) {
    return text.empty() ? 0 : writer.piece(text);
  }

  std::vector<Person> people_;
  std::vector<Family> families_;
  DataSetWriter writer_;  // the pieces, numbered as they are first used
  std::string highestRinText_;
};

}  // namespace kinrow::test
