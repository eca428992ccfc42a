#include "paf/records.h"

#include <cmath>

#include "text/number_text.h"

namespace kinrow {

namespace {

// `position` is the 1-based byte position of the field, as the record
// layouts count.
int signedAt(std::span<const std::uint8_t> bytes, std::size_t position) {
  const auto raw = static_cast<std::uint16_t>(bytes[position - 1] | (bytes[position] << 8));
  return static_cast<std::int16_t>(raw);
}

int unsignedAt(std::span<const std::uint8_t> bytes, std::size_t position) {
  return bytes[position - 1] | (bytes[position] << 8);
}

PafDate dateAt(std::span<const std::uint8_t> bytes, std::size_t position) {
  return {bytes[position - 1], bytes[position], bytes[position + 1], bytes[position + 2]};
}

PlaceRefs placeAt(std::span<const std::uint8_t> bytes, std::size_t position) {
  return {signedAt(bytes, position), signedAt(bytes, position + 2), signedAt(bytes, position + 4),
          signedAt(bytes, position + 6)};
}

}  // namespace

IndividualRecord decodeIndividualRecord(std::span<const std::uint8_t, IndividualRecordLength> bytes) {
  IndividualRecord r;
  r.surnamePiece = signedAt(bytes, 1);
  r.givenPiece1 = signedAt(bytes, 3);
  r.givenPiece2 = signedAt(bytes, 5);
  r.givenPiece3 = signedAt(bytes, 7);
  r.sex = static_cast<char>(bytes[10]);
  r.birthDate = dateAt(bytes, 12);
  r.birthPlace = placeAt(bytes, 16);
  r.christeningDate = dateAt(bytes, 24);
  r.christeningPlace = placeAt(bytes, 28);
  r.deathDate = dateAt(bytes, 36);
  r.deathPlace = placeAt(bytes, 40);
  r.burialDate = dateAt(bytes, 48);
  r.burialPlace = placeAt(bytes, 52);
  r.spouseFamily = signedAt(bytes, 77);
  r.parentFamily = signedAt(bytes, 79);
  return r;
}

MarriageRecord decodeMarriageRecord(std::span<const std::uint8_t, MarriageRecordLength> bytes) {
  MarriageRecord r;
  r.husband = unsignedAt(bytes, 1);
  r.wife = unsignedAt(bytes, 3);
  r.marriageDate = dateAt(bytes, 7);
  r.marriagePlace = placeAt(bytes, 11);
  return r;
}

NameRecord decodeNameRecord(std::span<const std::uint8_t, NameRecordLength> bytes) {
  NameRecord r;
  r.lowerLink = signedAt(bytes, 1);
  r.pieceText.assign(reinterpret_cast<const char*>(bytes.data()) + 2, PieceTextLength);
  r.higherLink = signedAt(bytes, 20);
  return r;
}

double decodeHighestRin(std::span<const std::uint8_t, IndividualRecordLength> header) {
  return numericValue(std::string_view(reinterpret_cast<const char*>(header.data()) + 1, 10));
}

IndividualRecord readIndividualRecord(RecordChannel& individuals, std::int64_t rin, Loc at) {
  std::array<std::uint8_t, IndividualRecordLength> bytes{};
  individuals.read(rin, bytes, at);
  return decodeIndividualRecord(bytes);
}

MarriageRecord readMarriageRecord(RecordChannel& marriages, std::int64_t mrin, Loc at) {
  std::array<std::uint8_t, MarriageRecordLength> bytes{};
  marriages.read(mrin, bytes, at);
  return decodeMarriageRecord(bytes);
}

NameRecord readNameRecord(RecordChannel& names, std::int64_t pieceNumber, Loc at) {
  std::array<std::uint8_t, NameRecordLength> bytes{};
  names.read(pieceNumber, bytes, at);
  return decodeNameRecord(bytes);
}

double wholeRin(double typed) {
  const double rin = std::nearbyint(typed);
  return rin == 0 ? 0.0 : rin;
}

double readHighestRin(RecordChannel& individuals, Loc at) {
  std::array<std::uint8_t, IndividualRecordLength> bytes{};
  individuals.read(0, bytes, at);
  return decodeHighestRin(bytes);
}

}  // namespace kinrow
