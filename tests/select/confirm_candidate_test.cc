// One candidate shown and confirmed.
#include "select/confirm_candidate.h"

#include <gtest/gtest.h>

#include "paf/decode_date.h"
#include "select/select_fixture.h"

namespace kinrow::test {
namespace {

// Drives confirmCandidate directly with a script of keys and checks both the outcome and the
// virtual screen it leaves. A test first adds name pieces through pieceOf and puts their numbers
// in an IndividualRecord, then calls openNames, queues keys and calls confirm. That order matters:
// openNames writes the data set as built so far, so a piece added later would not be in the file.
// The record goes straight to confirm, which takes only the names from NAME2.DAT by piece number.
struct CandidateFixture : SelectFixture {
  // Writes the data set and opens NAME2.DAT as the selection leaves it.
  void openNames() {
    // The files must exist before the open, since a read-only open creates none.
    write();
    files.open(FileSlot::Names, state.fileName(PafFile::Names), NameRecordLength, RecordAccess::ReadOnly,
               Loc::SelectOpenNames);
  }
  // The piece of `text`, or none for an empty text.
  int pieceOf(const std::string& text) { return text.empty() ? 0 : paf.piece(text); }

  CandidateOutcome confirm(double rin, const IndividualRecord& record, SelectionMode mode) {
    return confirmCandidate(session, rin, record, mode);
  }
};

TEST(ConfirmCandidate, NameRowKeepsItsSeparatorsAroundEmptyPieces) {
  struct Case {
    std::string surname, given1, given2, given3;
    std::string row;  // row 4 from column 25, blanks included
  };
  // The row is surname, comma and blank, first given name, blank, second given name. The
  // separators stay when a piece is empty: with only "Smith" the comma's blank and the one between
  // the given names give "SMITH,  ".
  const Case cases[] = {
      {"Smith", "John", "Henry", "Paul", "SMITH, John Henry"},  // the third given name is not shown
      {"", "John", "", "", ", John "},
      {"Smith", "", "", "", "SMITH,  "},
      {"mcDonald", "mary", "", "", "MCDONALD, mary "},
      {std::string(17, ' '), "Ann", "", "", " , Ann "},  // all blanks trim to one
      {"12 Main", "3rd", "", "", "12 MAIN, 3rd "},         // numbers are shown as stored
      {"Smith\xFE\xFE", "J\x81o", "", "", "SMITH, J\x81o "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    CandidateFixture f;
    IndividualRecord record;
    record.surnamePiece = f.pieceOf(c.surname);
    record.givenPiece1 = f.pieceOf(c.given1);
    record.givenPiece2 = f.pieceOf(c.given2);
    record.givenPiece3 = f.pieceOf(c.given3);
    f.openNames();
    f.type("y");
    EXPECT_EQ(f.confirm(7, record, SelectionMode::ByRin), CandidateOutcome::Accepted);
    // Index 24 is column 25. Comparing through column 80 also catches leftovers: "SMITH, John
    // Henry" takes 17 columns, so 39 blanks must follow.
    EXPECT_EQ(f.row(4).substr(24), c.row + std::string(80 - 24 - c.row.size(), ' '));
  }
}

// All three calls share one session and screen, so a surname kept from the first call would show
// up in the later ones.
TEST(ConfirmCandidate, AMissingPieceIsEmptyWhateverCameBefore) {
  CandidateFixture f;
  IndividualRecord smith;
  smith.surnamePiece = f.pieceOf("Smith");
  smith.givenPiece1 = f.pieceOf("John");
  IndividualRecord nameless = smith;
  nameless.surnamePiece = 0;
  IndividualRecord negative = smith;
  // A negative piece number must read as no piece, just like 0.
  negative.surnamePiece = -3;
  f.openNames();
  // Each "nc" turns down one candidate and goes on; the last "y" accepts the third.
  f.type("nc" "nc" "y");
  EXPECT_EQ(f.confirm(1, smith, SelectionMode::ByName), CandidateOutcome::ContinueSearch);
  EXPECT_EQ(f.confirm(2, nameless, SelectionMode::ByName), CandidateOutcome::ContinueSearch);
  EXPECT_EQ(f.textAt(4, 10), "RIN  2         , John");
  EXPECT_EQ(f.confirm(3, negative, SelectionMode::ByName), CandidateOutcome::Accepted);
  EXPECT_EQ(f.textAt(4, 10), "RIN  3         , John");
}

TEST(ConfirmCandidate, ScreenLayoutAndColours) {
  CandidateFixture f;
  IndividualRecord record;
  record.surnamePiece = f.pieceOf("Smith");
  record.givenPiece1 = f.pieceOf("John");
  record.birthDate = pafDate(1901, 3, 4);
  f.openNames();
  f.type("x");  // not an answer: the question stays up
  // The script runs out while the question waits, which leaves the screen as the user would see
  // it.
  EXPECT_THROW(f.confirm(12, record, SelectionMode::ByRin), InputEnded);
  EXPECT_EQ(f.textAt(1, 1), "");
  EXPECT_EQ(f.row(4).substr(0, 24), "         RIN  12        ");
  EXPECT_EQ(f.colourAt(4, 10), HighlightColour);
  EXPECT_EQ(f.colourAt(4, 25), HighlightColour);
  EXPECT_EQ(f.row(5).substr(0, 24), std::string(24, ' '));
  EXPECT_EQ(f.textAt(5, 25), decodePafDate(record.birthDate));
  EXPECT_FALSE(f.textAt(5, 25).empty());
  EXPECT_EQ(f.colourAt(5, 25), NormalColour);
  // The text starts at column 16, which puts the Y of [Y/N] at column 49.
  EXPECT_EQ(f.row(10).substr(15, 40), "Is this the individual you want [Y/N] ? ");
  EXPECT_EQ(f.colourAt(10, 49), HighlightColour);  // Y
  EXPECT_EQ(f.colourAt(10, 50), NormalColour);
  EXPECT_EQ(f.console.row(), 11);

  CandidateFixture g;
  IndividualRecord undated;
  undated.surnamePiece = g.pieceOf("Smith");
  g.openNames();
  g.type("y");
  EXPECT_EQ(g.confirm(1, undated, SelectionMode::ByRin), CandidateOutcome::Accepted);
  // Without a birth date the whole of row 5 stays blank.
  EXPECT_EQ(g.textAt(5, 1), "");
}

TEST(ConfirmCandidate, Answers) {
  struct Case {
    SelectionMode mode;
    std::string keys;
    CandidateOutcome outcome;
  };
  // By RIN, N ends the call at once with SearchAgain. By name, N leads to a second question that
  // takes only C or Q, so the "y" in "N\ryc" is ignored there.
  const Case cases[] = {
      {SelectionMode::ByRin, "y", CandidateOutcome::Accepted},
      {SelectionMode::ByRin, "\rxY", CandidateOutcome::Accepted},  // Enter and other keys do nothing
      {SelectionMode::ByRin, "N", CandidateOutcome::SearchAgain},
      {SelectionMode::ByName, "Y", CandidateOutcome::Accepted},
      {SelectionMode::ByName, "nC", CandidateOutcome::ContinueSearch},
      {SelectionMode::ByName, "N\ryc", CandidateOutcome::ContinueSearch},
      {SelectionMode::ByName, "nq", CandidateOutcome::SearchAgain},
      {SelectionMode::ByName, "NQ", CandidateOutcome::SearchAgain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    CandidateFixture f;
    IndividualRecord record;
    record.surnamePiece = f.pieceOf("Smith");
    f.openNames();
    f.type(c.keys);
    EXPECT_EQ(f.confirm(1, record, c.mode), c.outcome);
    // No key may be left over, which shows that the call waited for the last one before it
    // returned.
    EXPECT_EQ(f.console.keysLeft(), 0u);
  }
}

TEST(ConfirmCandidate, ContinueOrQuitReplacesTheQuestionThenSearchingReplacesIt) {
  CandidateFixture f;
  IndividualRecord record;
  record.surnamePiece = f.pieceOf("Smith");
  record.givenPiece1 = f.pieceOf("John");
  f.openNames();
  f.type("n");
  EXPECT_THROW(f.confirm(1, record, SelectionMode::ByName), InputEnded);
  // The prompt fills columns 24 to 45, but the question before it reached column 55; the ten
  // blanks check that its tail is gone.
  EXPECT_EQ(f.row(10).substr(0, 55), std::string(23, ' ') + "<C>ontinue or <Q>uit ?" + std::string(10, ' '));
  EXPECT_EQ(f.colourAt(10, 25), HighlightColour);
  EXPECT_EQ(f.colourAt(10, 26), NormalColour);
  EXPECT_EQ(f.colourAt(10, 39), HighlightColour);
  EXPECT_EQ(f.console.row(), 10);  // the prompt does not end its line
  EXPECT_EQ(f.console.column(), 46);

  CandidateFixture g;
  IndividualRecord same;
  same.surnamePiece = g.pieceOf("Smith");
  same.givenPiece1 = g.pieceOf("John");
  g.openNames();
  g.type("nc");
  EXPECT_EQ(g.confirm(1, same, SelectionMode::ByName), CandidateOutcome::ContinueSearch);
  // The whole row is compared, because the prompt began at column 24, left of the new text at
  // column 30.
  EXPECT_EQ(g.row(10), std::string(29, ' ') + "** SEARCHING **" + std::string(36, ' '));
  EXPECT_EQ(g.colourAt(10, 30), HighlightColour);
  EXPECT_EQ(g.colourAt(10, 44), HighlightColour);
  EXPECT_EQ(g.textAt(4, 25), "SMITH, John");  // the candidate stays in view
}

}  // namespace
}  // namespace kinrow::test
