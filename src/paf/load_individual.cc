#include "paf/load_individual.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "text/number_text.h"
#include "paf/decode_date.h"

namespace kinrow {

namespace {

// Reads pieces into one buffer; each text stays valid until the next read.
class PieceReader {
 public:
  explicit PieceReader(RecordChannel& names) : names_(names) {}

  // The cleaned text of a piece, as readNamePiece gives it.
  std::string_view read(std::int64_t pieceNumber) {
    // A reference of 0 names no piece. (It would read the header record,
    // whose text is a positive count, and so come out empty as well.)
    if (pieceNumber == 0) return {};
    names_.read(pieceNumber, bytes_, Loc::LoadNamePiece);
    const std::string_view text(reinterpret_cast<const char*>(bytes_.data()) + 2, PieceTextLength);
    // All zero bytes: a piece past the end of NAME2.DAT, or a refused read.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == '\0'; })) return {};
    // The number test sees the 17 stored characters, padding included.
    if (isPositiveNumber(text)) return {};
    return text.substr(0, trimmedPieceLength(text));
  }

 private:
  RecordChannel& names_;
  std::array<std::uint8_t, NameRecordLength> bytes_{};
};

// `out` = separator + piece, joined in a buffer and copied once (a piece
// has at most 17 characters, a separator 3).
void setJoined(std::string& out, std::string_view separator, std::string_view piece) {
  char joined[3 + PieceTextLength];
  if (separator.size() + piece.size() > sizeof joined) {
    out.assign(separator);
    out.append(piece);
    return;
  }
  std::memcpy(joined, separator.data(), separator.size());
  std::memcpy(joined + separator.size(), piece.data(), piece.size());
  out.assign(joined, separator.size() + piece.size());
}

// Fills the four level texts of an empty `place`.
void readPlace(PieceReader& pieces, const PlaceRefs& refs, PlaceTexts& place) {
  place[0] = pieces.read(refs[0]);
  for (std::size_t level = 1; level < 4; ++level) {
    const std::string_view piece = pieces.read(refs[level]);
    if (!piece.empty()) setJoined(place[level], ", ", piece);
  }
}

}  // namespace

std::string joinPlace(const PlaceTexts& place) { return place[0] + place[1] + place[2] + place[3]; }

std::string readNamePiece(RecordChannel& names, std::int64_t pieceNumber) {
  PieceReader pieces(names);
  return std::string(pieces.read(pieceNumber));
}

LoadedIndividual loadIndividual(RecordChannel& individuals, RecordChannel& names, std::int64_t rin) {
  LoadedIndividual loaded;
  loaded.record = readIndividualRecord(individuals, rin, Loc::LoadIndividualRecord);
  const IndividualRecord& r = loaded.record;
  PersonSummary& s = loaded.summary;
  PieceReader pieces(names);

  s.birthDateText = decodePafDate(r.birthDate);
  s.deathDateText = decodePafDate(r.deathDate);
  s.christeningDateText = decodePafDate(r.christeningDate);
  s.burialDateText = decodePafDate(r.burialDate);

  // The "UNKNOWN" test is made before upper-casing and is case-sensitive.
  const std::string_view surname = pieces.read(r.surnamePiece);
  if (surname.empty() || surname == " " || surname.starts_with("UNKNOWN") || surname.starts_with(" UNKNOWN")) {
    s.surname.assign(8, '_');
  } else {
    s.surname.assign(surname);
    s.surname = upcaseText(std::move(s.surname));
  }

  // Each given name is read before the next, as the pieces come in order.
  std::string_view given = pieces.read(r.givenPiece1);
  if (!given.empty()) setJoined(s.givenName1, ", ", given);
  given = pieces.read(r.givenPiece2);
  if (!given.empty()) setJoined(s.givenName2, s.givenName1.empty() ? ", " : " ", given);
  given = pieces.read(r.givenPiece3);
  if (!given.empty()) setJoined(s.givenName3, s.givenName2.empty() ? ",, " : " ", given);

  readPlace(pieces, r.birthPlace, s.birthPlaceText);
  readPlace(pieces, r.deathPlace, s.deathPlaceText);
  if (!s.christeningDateText.empty()) readPlace(pieces, r.christeningPlace, s.christeningPlaceText);
  if (!s.burialDateText.empty()) readPlace(pieces, r.burialPlace, s.burialPlaceText);
  return loaded;
}

}  // namespace kinrow
