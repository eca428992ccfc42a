// The records of the three PAF files as KINROW reads them, each decoded from
// its bytes by one function. References are 2-byte little-endian
// two's-complement numbers; the husband and wife of a marriage are read
// unsigned. Record numbers are formed in wide arithmetic, so every positive
// 16-bit reference (32767 included) designates its record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "io/file_table.h"

namespace kinrow {

constexpr std::size_t IndividualRecordLength = 92;
constexpr std::size_t MarriageRecordLength = 28;
constexpr std::size_t NameRecordLength = 21;
constexpr std::size_t PieceTextLength = 17;

// The 4-byte packed date, in file order.
using PafDate = std::array<std::uint8_t, 4>;
// The four levels of a place, each a PieceNumber.
using PlaceRefs = std::array<int, 4>;

struct IndividualRecord {
  int surnamePiece = 0;
  int givenPiece1 = 0;
  int givenPiece2 = 0;
  int givenPiece3 = 0;
  char sex = 0;
  PafDate birthDate{};
  PlaceRefs birthPlace{};
  PafDate christeningDate{};
  PlaceRefs christeningPlace{};
  PafDate deathDate{};
  PlaceRefs deathPlace{};
  PafDate burialDate{};
  PlaceRefs burialPlace{};
  int spouseFamily = 0;  // MRIN, 0 = none
  int parentFamily = 0;  // MRIN, 0 = none
};

struct MarriageRecord {
  int husband = 0;  // RIN 0..65535, 0 = none
  int wife = 0;     // RIN 0..65535, 0 = none
  PafDate marriageDate{};
  PlaceRefs marriagePlace{};
};

struct NameRecord {
  int lowerLink = 0;
  std::string pieceText;  // the 17 stored characters, padding included
  int higherLink = 0;
};

IndividualRecord decodeIndividualRecord(std::span<const std::uint8_t, IndividualRecordLength> bytes);
MarriageRecord decodeMarriageRecord(std::span<const std::uint8_t, MarriageRecordLength> bytes);
NameRecord decodeNameRecord(std::span<const std::uint8_t, NameRecordLength> bytes);
// highestRin: bytes 2-11 of the INDIV2.DAT header record, as decimal text.
double decodeHighestRin(std::span<const std::uint8_t, IndividualRecordLength> header);

// Record reads through an open channel. A negative record number, or a read
// the file refuses, goes to error recovery at `at`; bytes past the end of a
// file read as zero.
IndividualRecord readIndividualRecord(RecordChannel& individuals, std::int64_t rin, Loc at);
MarriageRecord readMarriageRecord(RecordChannel& marriages, std::int64_t mrin, Loc at);
NameRecord readNameRecord(RecordChannel& names, std::int64_t pieceNumber, Loc at);
double readHighestRin(RecordChannel& individuals, Loc at);

// The RIN a typed number means: a fraction is rounded to the nearest whole
// number, halves to even (2.5 is RIN 2, 3.5 is RIN 4), so what is shown,
// checked, stored and read is one individual. -0 is 0; infinities and
// numbers beyond 2 to the power 52 stay as they are.
double wholeRin(double typed);

}  // namespace kinrow
