// The mirror of the record readers: a whole PAF data set made from records
// and texts. Pieces are shared by their stored text, the headers are filled
// in, and NAME2.DAT is linked as the name tree the lookup walks (PieceNumber
// 1 the entry node, texts up to "NAME" on its lower side, the rest on its
// higher side, each side a balanced tree). The import puts the files on
// disk (gedcom/import_gedcom.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "io/data_set_names.h"
#include "paf/records.h"
#include "platform/platform.h"

namespace kinrow {

// The largest PieceNumber and MRIN a data set can use: record numbers are
// formed by adding 1 in 16-bit arithmetic, so 32767 is out of reach.
constexpr int MaxPieceNumber = 32766;
constexpr int MaxMrin = 32766;
// The husband and wife fields are unsigned 16-bit RINs.
constexpr int MaxRin = 65535;

enum class Qualifier { Before = 0, About = 1, Exact = 2, After = 3 };

// The fields of a packed date.
struct PafDateFields {
  int year = 0;  // 0 = no date
  int month = 0;
  int day = 0;
  Qualifier qualifier = Qualifier::Exact;
  int secondYearOffset = 0;
};

// The packed 4 bytes of a date; year 0 gives the empty date. Each field is
// cut to its width.
PafDate pafDate(int year, int month = 0, int day = 0, Qualifier qualifier = Qualifier::Exact, int secondYearOffset = 0);
PafDate encodePafDate(const PafDateFields& fields);
PafDateFields decodePafDateFields(const PafDate& date);

struct PafFiles {
  std::vector<std::uint8_t> individuals;  // INDIV2.DAT
  std::vector<std::uint8_t> marriages;    // MARR2.DAT
  std::vector<std::uint8_t> names;        // NAME2.DAT
};

// Little-endian 16-bit value at a 0-based byte offset, the vector grown as
// needed.
void putInt16(std::vector<std::uint8_t>& bytes, std::size_t offset, int value);

class DataSetWriter {
 public:
  // The PieceNumber of a text (cut or padded with blanks to 17 characters),
  // added if new; 0 when NAME2.DAT has no room left.
  int piece(std::string_view text);
  // The same for a text the name search must find (a surname or a first
  // given name). With one node per name, this piece is the node of its
  // name in the tree even when a piece of the same name came first.
  int searchedPiece(std::string_view text);

  // One node per name: of the pieces with the same name tree key only one is
  // linked into the tree (the first searched one, else the first), so the
  // search always reaches that one. Otherwise every piece is linked.
  void setOneNodePerName(bool on) { oneNodePerName_ = on; }
  int pieceCount() const { return static_cast<int>(pieces_.size()); }

  // Appends a record and returns its RIN or MRIN (1, 2, ...).
  int addIndividual(const IndividualRecord& record);
  int addMarriage(const MarriageRecord& record);
  IndividualRecord& individual(int rin) { return individuals_.at(static_cast<std::size_t>(rin - 1)); }
  MarriageRecord& marriage(int mrin) { return marriages_.at(static_cast<std::size_t>(mrin - 1)); }
  int individualCount() const { return static_cast<int>(individuals_.size()); }
  int marriageCount() const { return static_cast<int>(marriages_.size()); }

  // The text of bytes 2-11 of the INDIV2.DAT header; by default the number
  // of individuals.
  void setHighestRinText(std::string text) { highestRinText_ = std::move(text); }

  PafFiles build() const;

 private:
  std::vector<IndividualRecord> individuals_;
  std::vector<MarriageRecord> marriages_;
  std::vector<std::string> pieces_;  // PieceNumber 2 upwards, padded to 17
  std::unordered_map<std::string, int> pieceNumbers_;
  struct TreeNode {
    int number = 0;
    bool searched = false;
  };
  std::unordered_map<std::string, TreeNode> nodeOfKey_;  // with one node per name
  bool oneNodePerName_ = false;
  std::string highestRinText_;
};

}  // namespace kinrow
