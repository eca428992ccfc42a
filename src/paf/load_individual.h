// One individual of the PAF database as printable texts: the surname and
// given names with their separators, and the dates and places of birth,
// christening, death and burial.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "io/file_table.h"
#include "paf/records.h"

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

// Whether a code that ends a stored piece is padding rather than part of the
// name: blanks and control codes (below 33), and of code page 437 the signs
// and line-drawing codes (155-159, 166-223, 236, 239-254) and the no-break
// blank (255). Every code from 33 to 127 and the code page's letters
// (128-154, 160-165, 224-235, 237, 238) belong to the name, so "Dub\x82"
// keeps its last letter. This one rule trims the charts' texts, the
// candidate screen's pieces, the search keys and the name tree's texts.
constexpr bool isPiecePadding(unsigned char code) {
  if (code < 33) return true;
  if (code <= 154) return false;  // ASCII, 127, and the letters from 128
  if (code <= 159) return true;   // cent, pound, yen, peseta, florin
  if (code <= 165) return false;  // a, i, o, u acute, n tilde
  if (code <= 223) return true;   // ordinals, signs, the box-drawing codes
  if (code <= 235) return false;  // alpha, sharp s, Greek letters
  return code != 237 && code != 238;  // phi and epsilon are letters
}

// Drops trailing padding (isPiecePadding) while the text is longer than one
// character.
std::string trimPieceText(std::string text);
// A piece text as the name search compares it, the same for a typed key's
// node and a stored one: trailing padding dropped, down to nothing (unlike
// a shown piece), then upcaseText. Texts with the same key are one name to
// the search.
std::string nameTreeKey(std::string_view text);
// The surnames, search keys and name tree texts in capitals: a code from 91
// to 127 lowered by 32 (a-z become A-Z), a small letter of code page 437
// that has a capital there (ü, é, ä, å, ç, æ, ö, ñ, σ, φ) becomes it, and
// every other code stays.
std::string upcaseText(std::string text);

// The cleaned text of a NAME2.DAT piece: empty when the stored 17 characters
// begin with a positive number, for PieceNumber 0, and for a record of zero
// bytes (a piece past the end of the file); otherwise the trimmed text.
std::string readNamePiece(RecordChannel& names, std::int64_t pieceNumber);

// Reads the IndividualRecord of `rin` and every name and place piece it
// refers to (christening and burial places only when their dates exist).
LoadedIndividual loadIndividual(RecordChannel& individuals, RecordChannel& names, std::int64_t rin);

}  // namespace kinrow
