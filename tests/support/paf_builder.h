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

#include "paf/records.h"

namespace kinrow::test {

class MemoryFileSystem;

enum class Qualifier { Before = 0, About = 1, Exact = 2, After = 3 };

// The packed 4 bytes of a date; year 0 gives the empty date.
PafDate pafDate(int year, int month = 0, int day = 0, Qualifier qualifier = Qualifier::Exact, int secondYearOffset = 0);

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

struct PafFiles {
  std::vector<std::uint8_t> individuals;  // INDIV2.DAT
  std::vector<std::uint8_t> marriages;    // MARR2.DAT
  std::vector<std::uint8_t> names;        // NAME2.DAT
};

// Little-endian 16-bit value at a 0-based byte offset, the vector grown as
// needed: for patching built files.
void putInt16(std::vector<std::uint8_t>& bytes, std::size_t offset, int value);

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
  int pieceCount() const { return static_cast<int>(pieces_.size()); }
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
  PlaceRefs placeRefs(const PlaceDetails& place);
  int optionalPiece(const std::string& text) { return text.empty() ? 0 : piece(text); }

  std::vector<Person> people_;
  std::vector<Family> families_;
  std::vector<std::string> pieces_;            // PieceNumber 2 upwards, padded to 17
  std::map<std::string, int> pieceNumbers_;
  std::string highestRinText_;
};

}  // namespace kinrow::test
