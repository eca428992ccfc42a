#include "select/select_individual.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "text/number_text.h"
#include "io/failure.h"
#include "paf/load_individual.h"
#include "paf/records.h"
#include "select/confirm_candidate.h"

namespace kinrow {

namespace {

constexpr int RinRow = 3;
constexpr int LastNameRow = 4;
constexpr int FirstNameRow = 5;
constexpr int PromptColumn = 10;
constexpr int FieldColumn = 43;  // after a 33-character prompt
constexpr int MessageRow = 10;

// Records of which at least one byte lies in a file of `bytes`: the last of
// them may be short, and reads as zero bytes where the file ends.
std::uint64_t recordsBegun(std::uint64_t bytes, std::size_t recordLength) {
  return (bytes + recordLength - 1) / recordLength;
}

// Unsigned code by code; a leading part sorts before the longer text.
int compareCodes(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// A RIN that passed the range check as a record number. Only a damaged
// header lets a RIN this large through; the file layer refuses it.
std::int64_t recordNumber(double rin) {
  if (rin >= 9.0e18) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(rin);
}

class Selection {
 public:
  Selection(Session& session, const std::string& role) : s_(session), screen_(session.screen), role_(role) {}

  double run() {
    for (;;) {
      const Attempt attempt = entryScreen();
      if (attempt.outcome == Outcome::Accepted) {
        closeDataFiles();
        return attempt.rin;
      }
      if (attempt.outcome == Outcome::SearchAgain) searchAgainPrompt();
    }
  }

 private:
  enum class Outcome { Accepted, SearchAgain, Restart };
  struct Attempt {
    Outcome outcome;
    double rin = 0;
  };

  Attempt entryScreen() {
    s_.files.closeAll({.individuals = Loc::SelectCloseIndividuals,
                       .marriages = Loc::SelectCloseMarriages,
                       .names = Loc::SelectCloseNames,
                       .index = Loc::SelectCloseIndex,
                       .chartText = Loc::SelectCloseChartText});
    screen_.clearScreen();
    screen_.moveCursor(1, 30);
    screen_.setColour(HighlightColour);
    screen_.print(role_, true);
    screen_.setColour(NormalColour);
    screen_.moveCursor(RinRow, PromptColumn);
    screen_.print("1> RIN if known, else [ENTER]  : ");
    screen_.moveCursor(LastNameRow, PromptColumn);
    screen_.print("2> Last NAME if RIN unknown    : ");
    screen_.moveCursor(FirstNameRow, PromptColumn);
    screen_.print("3> First NAME                  : ");

    const std::string rinText = readField(RinRow);
    if (rinText.empty()) return namePath();
    return rinPath(rinText);
  }

  std::string readField(int row) {
    screen_.moveCursor(row, FieldColumn);
    screen_.setColour(HighlightColour);
    std::string text = screen_.readLine();
    screen_.setColour(NormalColour);
    return text;
  }

  Attempt rinPath(std::string rinText) {
    double rin = wholeRin(numericValue(rinText));
    while (rin == 0) {
      screen_.moveCursor(RinRow, FieldColumn);
      screen_.print(std::string(10, ' '));
      rinText = readField(RinRow);
      rin = wholeRin(numericValue(rinText));
    }
    const double highestRin = openDataFiles();
    if (rin > highestRin || rin < 1) {
      outOfRange(highestRin);
      return {Outcome::Restart};
    }
    const IndividualRecord record = readIndividualRecord(*individuals_, recordNumber(rin), Loc::SelectReadIndividual);
    if (confirmCandidate(s_, rin, record, SelectionMode::ByRin) == CandidateOutcome::Accepted)
      return {Outcome::Accepted, rin};
    return {Outcome::SearchAgain};
  }

  void outOfRange(double highestRin) {
    screen_.clearScreen();
    screen_.moveCursor(4, 15);
    screen_.print("***  RIN out of range, Press any key to continue  ***", true);
    screen_.moveCursor(5, 24);
    screen_.printPieces({{" RIN must be between "}, hl("1 "), {"and "}});
    screen_.setColour(HighlightColour);
    screen_.printNumber(highestRin);
    screen_.lineEnd();
    screen_.setColour(NormalColour);
    screen_.waitForKey();
  }

  Attempt namePath() {
    std::string lastName;
    do lastName = readField(LastNameRow);
    while (lastName.empty());
    const std::string firstName = readField(FirstNameRow);
    const double highestRin = openDataFiles();

    const std::string surnameKey = upcaseText(lastName);
    const std::string givenKey = upcaseText(firstName);
    std::string shownFirst = firstName;
    if (!shownFirst.empty()) shownFirst = upcaseText(shownFirst.substr(0, 1)) + shownFirst.substr(1);

    const std::optional<int> surname = findNamePiece(*names_, surnameKey);
    std::optional<int> given;
    if (surname && !firstName.empty()) given = findNamePiece(*names_, givenKey);
    if (!surname || (!firstName.empty() && !given)) return notFound(surnameKey, shownFirst);

    screen_.moveCursor(MessageRow, 30);
    screen_.printPieces({hl("** SEARCHING **")}, true);
    if (std::optional<double> rin = scan(highestRin, *surname, given)) return {Outcome::Accepted, *rin};
    if (abandoned_) return {Outcome::SearchAgain};
    return notFound(surnameKey, shownFirst);
  }

  // Offers every individual, in RIN order, whose surname is `surname` and,
  // when a first name was typed, whose first given name is `given`. Stops at
  // highestRin or at the last record of INDIV2.DAT, whichever comes first, so
  // a damaged header cannot send the scan on past the end of the file.
  std::optional<double> scan(double highestRin, int surname, std::optional<int> given) {
    abandoned_ = false;
    const std::uint64_t records =
        recordsBegun(individuals_->lengthBytes(Loc::SelectIndividualsLength), IndividualRecordLength);
    std::uint64_t lastRin = records > 0 ? records - 1 : 0;
    if (!(highestRin >= 1)) return std::nullopt;
    if (highestRin < static_cast<double>(lastRin)) lastRin = static_cast<std::uint64_t>(highestRin);

    // The records are read a batch at a time and only a match is decoded
    // whole. After a batch whose read failed (and was retried) its first
    // record reads as zero bytes, as a failed read does, and the others are
    // read one by one.
    constexpr std::uint64_t Batch = 256;
    std::vector<std::uint8_t> batch(Batch * IndividualRecordLength);
    for (std::uint64_t first = 1; first <= lastRin; first += Batch) {
      const std::uint64_t count = std::min(Batch, lastRin - first + 1);
      const bool read = individuals_->read(static_cast<std::int64_t>(first),
                                           std::span<std::uint8_t>(batch.data(), count * IndividualRecordLength),
                                           Loc::SelectScanIndividual);
      for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t rin = first + k;
        const std::span<std::uint8_t, IndividualRecordLength> bytes(batch.data() + k * IndividualRecordLength,
                                                                   IndividualRecordLength);
        if (!read && k > 0) individuals_->read(static_cast<std::int64_t>(rin), bytes, Loc::SelectScanIndividual);
        if (static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8))) != surname) continue;
        const IndividualRecord record = decodeIndividualRecord(bytes);
        if (given && record.givenPiece1 != *given) continue;
        switch (confirmCandidate(s_, static_cast<double>(rin), record, SelectionMode::ByName)) {
          case CandidateOutcome::Accepted: return static_cast<double>(rin);
          case CandidateOutcome::ContinueSearch: break;
          case CandidateOutcome::SearchAgain: abandoned_ = true; return std::nullopt;
        }
      }
    }
    return std::nullopt;
  }

  Attempt notFound(const std::string& shownLast, const std::string& shownFirst) {
    screen_.moveCursor(MessageRow, 24);
    screen_.print(std::string(40, ' '), true);
    screen_.moveCursor(MessageRow, 24);
    screen_.print(shownLast + ", " + shownFirst + " not found.", true);
    return {Outcome::SearchAgain};
  }

  void searchAgainPrompt() {
    screen_.moveCursor(14, 20);
    screen_.printPieces({{"Press <"}, hl("S"), {">earch again or <"}, hl("Q"), {">uit."}}, true);
    if (screen_.keyChoicePair("SsQq") == 2) throw QuitProgram{ExitNormal};
  }

  // Opens INDIV2.DAT and NAME2.DAT for this lookup and reads highestRin
  // afresh. A missing file is a failure of the environment, reported by
  // error recovery like any other.
  double openDataFiles() {
    individuals_ = &s_.files.open(FileSlot::Individuals, s_.state.fileName(PafFile::Individuals),
                                  IndividualRecordLength, RecordAccess::ReadOnly, Loc::SelectOpenIndividuals);
    names_ = &s_.files.open(FileSlot::Names, s_.state.fileName(PafFile::Names), NameRecordLength,
                            RecordAccess::ReadOnly, Loc::SelectOpenNames);
    return readHighestRin(*individuals_, Loc::SelectReadHeader);
  }

  void closeDataFiles() {
    s_.files.close(FileSlot::Individuals, Loc::SelectCloseIndividualsAccepted);
    s_.files.close(FileSlot::Names, Loc::SelectCloseNamesAccepted);
    individuals_ = names_ = nullptr;
  }

  Session& s_;
  Screen& screen_;
  const std::string role_;
  RecordChannel* individuals_ = nullptr;
  RecordChannel* names_ = nullptr;
  bool abandoned_ = false;
};

}  // namespace

std::optional<int> findNamePiece(RecordChannel& names, const std::string& key) {
  // A sound path never visits a record twice, so it cannot take more steps
  // than the file has records; a walk past that follows links in a circle
  // and finds nothing.
  const std::uint64_t steps = recordsBegun(names.lengthBytes(Loc::SelectNamesLength), NameRecordLength);
  const NameRecord entry = readNameRecord(names, 1, Loc::SelectReadNameRoot);
  int v = compareCodes(key, "NAME") > 0 ? entry.higherLink : entry.lowerLink;
  for (std::uint64_t step = 0; v > 0; ++step) {
    if (step >= steps) return std::nullopt;
    const NameRecord node = readNameRecord(names, v, Loc::SelectReadNameNode);
    const int order = compareCodes(key, nameTreeKey(node.pieceText));
    if (order == 0) return v;
    v = order > 0 ? node.higherLink : node.lowerLink;
  }
  return std::nullopt;
}

double selectIndividual(Session& session, const std::string& role) { return Selection(session, role).run(); }

}  // namespace kinrow
