#include "paf/load_individual.h"

#include <algorithm>

#include "console/number_text.h"
#include "paf/decode_date.h"

namespace kinrow {

std::string joinPlace(const PlaceTexts& place) { return place[0] + place[1] + place[2] + place[3]; }

std::string trimPieceText(std::string text) {
  while (text.size() > 1) {
    const auto last = static_cast<unsigned char>(text.back());
    if (last >= 33 && last <= 127) break;
    text.pop_back();
  }
  return text;
}

std::string upcaseText(std::string text) {
  for (char& c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code > 90) c = static_cast<char>(code - 32);
  }
  return text;
}

std::string readNamePiece(RecordChannel& names, std::int64_t pieceNumber) {
  // A reference of 0 names no piece. (It would read the header record, whose
  // text is a positive count, and so come out empty as well.)
  if (pieceNumber == 0) return "";
  const NameRecord record = readNameRecord(names, pieceNumber, Loc::LoadNamePiece);
  if (numericValue(record.pieceText) > 0) return "";
  if (std::all_of(record.pieceText.begin(), record.pieceText.end(), [](char c) { return c == '\0'; })) return "";
  return trimPieceText(record.pieceText);
}

namespace {

PlaceTexts readPlace(RecordChannel& names, const PlaceRefs& refs) {
  PlaceTexts place;
  place[0] = readNamePiece(names, refs[0]);
  for (std::size_t level = 1; level < 4; ++level) {
    std::string piece = readNamePiece(names, refs[level]);
    if (!piece.empty()) place[level] = ", " + piece;
  }
  return place;
}

}  // namespace

LoadedIndividual loadIndividual(RecordChannel& individuals, RecordChannel& names, std::int64_t rin) {
  LoadedIndividual loaded;
  loaded.record = readIndividualRecord(individuals, rin, Loc::LoadIndividualRecord);
  const IndividualRecord& r = loaded.record;
  PersonSummary& s = loaded.summary;

  s.birthDateText = decodePafDate(r.birthDate);
  s.deathDateText = decodePafDate(r.deathDate);
  s.christeningDateText = decodePafDate(r.christeningDate);
  s.burialDateText = decodePafDate(r.burialDate);

  const std::string surname = readNamePiece(names, r.surnamePiece);
  if (surname.empty() || surname == " " || surname.compare(0, 7, "UNKNOWN") == 0 ||
      surname.compare(0, 8, " UNKNOWN") == 0) {
    s.surname = std::string(8, '_');
  } else {
    s.surname = upcaseText(surname);
  }

  const std::string given1 = readNamePiece(names, r.givenPiece1);
  const std::string given2 = readNamePiece(names, r.givenPiece2);
  const std::string given3 = readNamePiece(names, r.givenPiece3);
  if (!given1.empty()) s.givenName1 = ", " + given1;
  if (!given2.empty()) s.givenName2 = (s.givenName1.empty() ? ", " : " ") + given2;
  if (!given3.empty()) s.givenName3 = (s.givenName2.empty() ? ",, " : " ") + given3;

  s.birthPlaceText = readPlace(names, r.birthPlace);
  s.deathPlaceText = readPlace(names, r.deathPlace);
  if (!s.christeningDateText.empty()) s.christeningPlaceText = readPlace(names, r.christeningPlace);
  if (!s.burialDateText.empty()) s.burialPlaceText = readPlace(names, r.burialPlace);
  return loaded;
}

}  // namespace kinrow
