#include "select/confirm_candidate.h"

#include <string>

#include "paf/decode_date.h"
#include "paf/load_individual.h"

namespace kinrow {

namespace {

// The stored text trimmed, with no test for numbers: a piece whose text
// begins with a number is shown as it stands. No piece for 0 or less.
std::string shownPiece(RecordChannel& names, int pieceNumber) {
  if (pieceNumber < 1) return "";
  return trimPieceText(readNameRecord(names, pieceNumber, Loc::ConfirmReadNamePiece).pieceText);
}

// Blanks over the question row before the next text goes there.
void blankQuestionRow(Screen& screen) {
  screen.moveCursor(10, 15);
  screen.print(std::string(40, ' '), true);
}

}  // namespace

CandidateOutcome confirmCandidate(Session& session, double rin, const IndividualRecord& record, SelectionMode mode) {
  Screen& screen = session.screen;
  RecordChannel& names = session.files.records(FileSlot::Names);
  const std::string surname = upcaseText(shownPiece(names, record.surnamePiece));
  const std::string given1 = shownPiece(names, record.givenPiece1);
  const std::string given2 = shownPiece(names, record.givenPiece2);
  const std::string birthDate = decodePafDate(record.birthDate);

  screen.clearScreen();
  screen.moveCursor(4, 10);
  screen.setColour(HighlightColour);
  screen.print("RIN ");
  screen.printNumber(rin);
  screen.tabToColumn(25);
  // The separators stand even around empty pieces, so every name starts at
  // the same column and reads the same way.
  screen.print(surname + ", " + given1 + " " + given2, true);
  screen.setColour(NormalColour);
  screen.tabToColumn(25);
  screen.print(birthDate, true);

  screen.moveCursor(10, 16);
  screen.printPieces({{"Is this the individual you want ["}, hl("Y"), {"/N] ? "}}, true);
  if (screen.keyChoicePair("NnYy") == 2) return CandidateOutcome::Accepted;
  if (mode == SelectionMode::ByRin) return CandidateOutcome::SearchAgain;

  blankQuestionRow(screen);
  screen.moveCursor(10, 24);
  screen.printPieces({{"<"}, hl("C"), {">ontinue or <"}, hl("Q"), {">uit ?"}});
  if (screen.keyChoicePair("CcQq") == 2) return CandidateOutcome::SearchAgain;

  blankQuestionRow(screen);
  screen.moveCursor(10, 30);
  screen.printPieces({hl("** SEARCHING **")}, true);
  return CandidateOutcome::ContinueSearch;
}

}  // namespace kinrow
