// One individual of the PAF database as printable texts: the surname and
// given names with their separators, and the dates and places of birth,
// christening, death and burial.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "io/file_table.h"
#include "paf/records.h"
#include "text/name_text.h"

namespace kinrow {

// Four level texts: level 1 as read, levels 2 to 4 each ", " and the piece,
// or empty.
using PlaceTexts = std::array<std::string, 4>;

// The levels joined with nothing between them.
std::string joinPlace(const PlaceTexts& place);

struct PersonSummary {
  std::string surname;     // upper-cased, or eight "_" when there is none
  std::string givenName1;  // ", " + the first given name, or empty
  std::string givenName2;  // ", " or " " + the second, or empty
  std::string givenName3;  // ",, " or " " + the third, or empty
  std::string birthDateText;
  PlaceTexts birthPlaceText;
  std::string christeningDateText;
  PlaceTexts christeningPlaceText;  // empty without a christening date
  std::string deathDateText;
  PlaceTexts deathPlaceText;
  std::string burialDateText;
  PlaceTexts burialPlaceText;  // empty without a burial date

  // surname and the three given names joined: "SMITH, John Henry".
  std::string fullName() const { return surname + givenName1 + givenName2 + givenName3; }
};

struct LoadedIndividual {
  PersonSummary summary;
  IndividualRecord record;
};

// The cleaned text of a NAME2.DAT piece: empty when the stored 17 characters
// begin with a positive number, for PieceNumber 0, and for a record of zero
// bytes (a piece past the end of the file); otherwise the trimmed text.
std::string readNamePiece(RecordChannel& names, std::int64_t pieceNumber);

// Reads the IndividualRecord of `rin` and every name and place piece it
// refers to (christening and burial places only when their dates exist).
LoadedIndividual loadIndividual(RecordChannel& individuals, RecordChannel& names, std::int64_t rin);

}  // namespace kinrow
