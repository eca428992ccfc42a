// Choosing an individual by RIN or by name on the virtual console.
#include "select/select_individual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <regex>
#include <set>

#include "paf/load_individual.h"
#include "select/select_fixture.h"

namespace kinrow::test {
namespace {

// Twelve individuals; RIN 12 is the highest.
void twelvePeople(PafBuilder& paf) {
  for (int i = 1; i <= 12; ++i) paf.person('M', "Person" + std::string(1, static_cast<char>('A' + i - 1)), "Given");
}

int readsOf(const MemoryFileSystem& fs, const std::string& fileName) {
  return static_cast<int>(std::count_if(fs.log().begin(), fs.log().end(), [&](const Operation& op) {
    return op.kind == OpKind::Read && op.path.find(fileName) != std::string::npos;
  }));
}

TEST(SelectEntryScreen, RoleHeadsThePromptsAndFieldsEchoHighlighted) {
  SelectFixture f;
  twelvePeople(f.paf);
  f.write();
  f.type("\rsmi");
  f.selectUntilInputEnds("Descendant");
  EXPECT_EQ(f.textAt(1, 30), "Descendant");
  EXPECT_EQ(f.colourAt(1, 30), HighlightColour);
  EXPECT_EQ(f.row(3).substr(9, 33), "1> RIN if known, else [ENTER]  : ");
  EXPECT_EQ(f.row(4).substr(9, 33), "2> Last NAME if RIN unknown    : ");
  EXPECT_EQ(f.row(5).substr(9, 33), "3> First NAME                  : ");
  EXPECT_EQ(f.colourAt(3, 10), NormalColour);
  EXPECT_EQ(f.textAt(4, 43), "smi");
  EXPECT_EQ(f.colourAt(4, 43), HighlightColour);
  EXPECT_EQ(f.colourAt(4, 45), HighlightColour);
}

TEST(SelectByRin, TextsReadingAsZeroAreBlankedAndAskedAgain) {
  const std::string longText = "abcdefghijklmnop";  // columns 43-58
  for (const std::string typed : {"0", "abc", "-0", "0.4", longText.c_str()}) {
    SCOPED_TRACE(typed);
    SelectFixture f;
    twelvePeople(f.paf);
    f.write();
    f.type(typed + "\r");
    f.selectUntilInputEnds();
    EXPECT_EQ(f.row(3).substr(42, 10), std::string(10, ' '));
    // The RIN field is read again; the name fields are not offered.
    EXPECT_EQ(f.console.row(), 3);
    EXPECT_EQ(f.console.column(), 43);
    EXPECT_EQ(f.textAt(4, 43), "");
    if (typed == longText) {
      EXPECT_EQ(f.row(3).substr(52, 7), "klmnop ");
    }
  }
}

TEST(SelectByRin, ARinAfterZeroIsLookedUp) {
  SelectFixture f;
  twelvePeople(f.paf);
  f.write();
  f.type("0\r\r7\ry");  // Enter alone after a 0 is one more 0
  f.expectAccepted(7);
}

TEST(SelectByRin, AcceptedRins) {
  struct Case {
    std::string typed;
    double rin;
    std::string shown;  // row 4 from column 10
  };
  const Case cases[] = {
      {"12abc", 12, "RIN  12"}, {" 12", 12, "RIN  12"}, {"1 2", 12, "RIN  12"}, {"0012", 12, "RIN  12"},
      {"1", 1, "RIN  1"},       {"2.5", 2, "RIN  2"},   {"3.5", 4, "RIN  4"},   {"2.6", 3, "RIN  3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SelectFixture f;
    twelvePeople(f.paf);
    f.write();
    f.type(c.typed + "\ry");
    f.expectAccepted(c.rin);
    EXPECT_EQ(f.row(4).substr(9, c.shown.size() + 1), c.shown + " ");
    const std::string surname = "PERSON" + std::string(1, static_cast<char>('A' + c.rin - 1));
    EXPECT_EQ(f.textAt(4, 25), surname + ", Given");
  }
}

TEST(SelectByRin, OutOfRangeScreen) {
  for (const std::string typed : {"13", "-5", "99999999999"}) {
    SCOPED_TRACE(typed);
    SelectFixture f;
    twelvePeople(f.paf);
    f.write();
    f.type(typed + "\r");
    f.selectUntilInputEnds();
    EXPECT_EQ(f.textAt(4, 15), "***  RIN out of range, Press any key to continue  ***");
    EXPECT_EQ(f.row(5).substr(23, 31), " RIN must be between 1 and  12 ");
    EXPECT_EQ(f.colourAt(5, 24), NormalColour);
    EXPECT_EQ(f.colourAt(5, 45), HighlightColour);  // "1 "
    EXPECT_EQ(f.colourAt(5, 47), NormalColour);     // "and "
    EXPECT_EQ(f.colourAt(5, 52), HighlightColour);  // " 12 "
    EXPECT_EQ(f.colourAt(5, 53), HighlightColour);
    EXPECT_EQ(f.textAt(1, 1), "");
  }
}

TEST(SelectByRin, AnyKeyAfterOutOfRangeGivesAFreshEntryScreen) {
  SelectFixture f;
  twelvePeople(f.paf);
  f.write();
  f.type("13\r");
  f.console.pressExtended(59);  // F1 serves as any key
  f.type("12\ry");
  f.expectAccepted(12, "Descendant");

  SelectFixture g;
  twelvePeople(g.paf);
  g.write();
  g.type("13\rx");
  g.selectUntilInputEnds("Descendant");
  EXPECT_EQ(g.textAt(1, 30), "Descendant");
  EXPECT_EQ(g.textAt(3, 43), "");
  EXPECT_EQ(g.console.row(), 3);
  EXPECT_EQ(g.console.column(), 43);
}

TEST(SelectByRin, HighestRinIsReadAgainAtEveryLookup) {
  SelectFixture f;
  twelvePeople(f.paf);
  f.write();
  PafBuilder grown;
  twelvePeople(grown);
  grown.person('F', "Newcomer", "Ann");
  const PafFiles grownFiles = grown.build();
  // The data set grows between the first lookup and the second.
  int opens = 0;
  f.fs.setFault([&](const Operation& op) {
    if (op.kind == OpKind::OpenRecord && op.path.find("INDIV2") != std::string::npos && ++opens == 2)
    {
      f.fs.putFile("C:/PAF/INDIV2.DAT", grownFiles.individuals);
      f.fs.putFile("C:/PAF/NAME2.DAT", grownFiles.names);
    }
    return IoStatus::Ok;
  });
  f.type("13\rx13\ry");
  f.expectAccepted(13);
  EXPECT_EQ(f.textAt(4, 25), "NEWCOMER, Ann");
}

TEST(SelectByRin, AHeaderReadingZeroPutsEveryRinOutOfRange) {
  SelectFixture f;
  twelvePeople(f.paf);
  f.paf.setHighestRinText("none");
  f.write();
  f.type("1\r");
  f.selectUntilInputEnds();
  EXPECT_EQ(f.textAt(4, 15), "***  RIN out of range, Press any key to continue  ***");
  EXPECT_EQ(f.row(5).substr(23, 30), " RIN must be between 1 and  0 ");
}

TEST(SelectByRin, NoAtTheQuestionLeadsToTheSearchAgainPrompt) {
  SelectFixture f;
  twelvePeople(f.paf);
  f.write();
  f.type("3\rn");
  f.selectUntilInputEnds();
  EXPECT_EQ(f.textAt(14, 20), "Press <S>earch again or <Q>uit.");
  EXPECT_EQ(f.colourAt(14, 27), HighlightColour);
  EXPECT_EQ(f.colourAt(14, 28), NormalColour);
  EXPECT_EQ(f.colourAt(14, 45), HighlightColour);
  EXPECT_EQ(f.textAt(10, 16), "Is this the individual you want [Y/N] ?");  // no continue-or-quit
  EXPECT_EQ(f.textAt(4, 25), "PERSONC, Given");  // the candidate stays in view
}

TEST(SelectSearchAgain, SStartsAFreshEntryAndQEndsTheProgram) {
  SelectFixture f;
  twelvePeople(f.paf);
  f.write();
  f.type("3\rnxs5\ry");
  f.expectAccepted(5);

  SelectFixture g;
  twelvePeople(g.paf);
  g.write();
  g.type("3\rnq");
  const auto ending = g.select();
  ASSERT_TRUE(ending.quitStatus.has_value()) << g.screenText();
  EXPECT_EQ(*ending.quitStatus, ExitNormal);
}

TEST(SelectByRin, AcceptedSelectionLeavesNoFileOpenAndNeverWrites) {
  SelectFixture f;
  twelvePeople(f.paf);
  f.write();
  f.files.open(FileSlot::Index, "C:\\PAF\\kinrow.idx", 12, RecordAccess::ReadWriteCreate, Loc::IndexOpenForChart);
  f.type("4\ry");
  f.expectAccepted(4);
  EXPECT_EQ(f.fs.openFiles(), 0);
  EXPECT_FALSE(f.fs.openedForWriting("C:/PAF/INDIV2.DAT"));
  EXPECT_FALSE(f.fs.openedForWriting("C:/PAF/NAME2.DAT"));
}

// --- by name ---------------------------------------------------------------

TEST(SelectByName, AnEmptyLastNameIsAskedAgainInPlace) {
  SelectFixture f;
  f.paf.person('M', "Smith", "John");
  f.write();
  f.type("\r\r\r");
  f.selectUntilInputEnds();
  EXPECT_EQ(f.console.row(), 4);
  EXPECT_EQ(f.console.column(), 43);

  SelectFixture g;
  g.paf.person('M', "Smith", "John");
  g.write();
  g.type("\r\r\rsmith\r\ry");
  g.expectAccepted(1);
}

TEST(SelectByName, TypedSurnamesAgainstStoredOnes) {
  struct Case {
    std::string stored;
    std::string typed;
    bool found;
  };
  const Case cases[] = {
      {"Smith", "smith", true},
      {"SMITH", "smith", true},
      {"smith", "SMITH", true},
      {"Smith", "smith ", false},  // keys are not trimmed
      {"Smith", " smith", false},
      {"Name", "name", true},  // a key equal to "NAME" goes to the lower side
      {"Namf", "namf", true},
      {"Nam", "NAM", true},
      {"Abcdefghijklmnopq", "abcdefghijklmnopq", true},
      {"Abcdefghijklmnopqrs", "abcdefghijklmnopqrs", false},  // stored cut to 17, typed longer
      {"\xC9tienne", "\xC9TIENNE", true},  // codes above 127 sort above letters
      {"\xC9tienne", "\xA9TIENNE", false},  // line and sign codes stay as they are
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SelectFixture f;
    // Neighbours on both sides of "NAME", so every key walks a real tree.
    for (const char* other : {"Adams", "Baker", "Lee", "Mann", "Nash", "Owen", "Young", "\xE0ke", "Zorn"})
      f.paf.person('M', other, "Ann");
    const int rin = f.paf.person('M', c.stored, "Ann");
    f.write();
    f.type("\r" + c.typed + "\r\r" + (c.found ? "y" : ""));
    if (c.found) {
      f.expectAccepted(rin);
    } else {
      f.selectUntilInputEnds();
      EXPECT_EQ(f.textAt(10, 24), upcaseText(c.typed) + ",  not found.");
    }
  }
}

struct SurnameCase {
  std::string stored;     // the surname piece
  std::string typed;      // at the last-name field
  std::string candidate;  // row 4 from column 25 when found; empty when not
  std::string notFound;   // row 10 from column 24 when not found
};

// Each case in a data set of its own: the other men (given name
// `otherGiven`), then Ann of the stored surname. The surname typed finds Ann
// and she is accepted, or, after `decline` turns down what is offered, the
// not-found line is shown.
template <std::size_t N>
void checkSurnames(const SurnameCase (&cases)[N], std::initializer_list<const char*> others, const char* otherGiven,
                   const std::string& decline) {
  for (const SurnameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    SelectFixture f;
    for (const char* other : others) f.paf.person('M', other, otherGiven);
    const int rin = f.paf.person('F', c.stored, "Ann");
    f.write();
    f.type("\r" + c.typed + "\r\r");
    if (!c.candidate.empty()) {
      f.type("y");
      f.expectAccepted(rin);
      EXPECT_EQ(f.textAt(4, 25), c.candidate);
    } else {
      if (!decline.empty()) f.type(decline);
      f.selectUntilInputEnds();
      EXPECT_EQ(f.textAt(10, 24), c.notFound);
    }
  }
}

// One case rule for the surname shown on the candidate screen, the search
// key typed and the name tree's texts, and the names of the not-found line.
TEST(SelectByName, AccentedLettersInCapitals) {
  const SurnameCase cases[] = {
      {"M\x81ller", "m\x81ller", "M\x9ALLER, Ann", ""},  // müller finds Müller: MÜLLER
      {"M\x81ller", "M\x9ALLER", "M\x9ALLER, Ann", ""},
      {"\x90mile", "\x82mile", "\x90MILE, Ann", ""},    // émile finds Émile
      {"\x82mile", "\x90MILE", "\x90MILE, Ann", ""},
      {"Pe\xA4" "a", "pe\xA4" "a", "PE\xA5" "A, Ann", ""},  // Peña: PEÑA
      {"\x87" "elik", "\x80" "ELIK", "\x80" "ELIK, Ann", ""},  // Çelik: ÇELIK
      {"Gr\x94\x86n", "GR\x99\x8FN", "GR\x99\x8FN, Ann", ""},  // ö and å
      {"Ch\x83teau", "CH\x83TEAU", "CH\x83TEAU, Ann", ""},  // â has no capital: stays
      {"Ch\x83teau", "chateau", "", "CHATEAU,  not found."},
      {"M\x81ller", "muller", "", "MULLER,  not found."},
      {"\x90mile", "emile", "", "EMILE,  not found."},
      {"Smith", "\x82mile", "", "\x90MILE,  not found."},  // the key in capitals, as searched
  };
  checkSurnames(cases, {"Adams", "Lee", "Nash", "Young", "Zorn"}, "Ann", "");
}

// The last letter of a name stays a letter on the candidate screen and in
// the search, in a new piece and in an old one padded with signs.
TEST(SelectByName, ALastLetterAbove127IsPartOfTheName) {
  const SurnameCase cases[] = {
      {"Dub\x82", "dub\x82", "DUB\x90, Ann", ""},            // dubé finds Dubé
      {"Dub\x82", "dub", "", "DUB,  not found."},
      {"C\x93t\x82", "C\x93T\x90", "C\x93T\x90, Ann", ""},  // Côté
      {"Strau\xE1", "strau\xE1", "STRAU\xE1, Ann", ""},      // Strauß
      {"Strau\xE1", "strau", "", "STRAU,  not found."},
      {"Dub\x82\xFF\xFF", "dub\x82", "DUB\x90, Ann", ""},   // old padding of 255
      {"Smith\xB3\xC4", "smith", "SMITH, Ann", ""},          // box-drawing padding
      {"Smith\x9C\xEC", "smith", "SMITH, Ann", ""},          // £ and ∞
  };
  // Only "Dub" and "Strau" are offered where nobody is found, and declined.
  checkSurnames(cases, {"Adams", "Dub", "Lee", "Nash", "Strau", "Young", "Zorn"}, "Bob", "nc");
}

TEST(SelectByName, NotFoundLineReplacesRowTenAndShowsTheNamesAsTyped) {
  struct Case {
    std::string last, first, line;
  };
  const Case cases[] = {
      {"smythe", "", "SMYTHE,  not found."},    // surname not in the tree
      {"smith", "jhon", "SMITH, Jhon not found."},  // first name not in the tree
      {"smith", "jOHN x", "SMITH, JOHN x not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SelectFixture f;
    f.paf.person('M', "Smith", "John");
    f.paf.person('M', "Jones", "Ann");
    f.write();
    f.console.keepTranscript(true);
    f.type("\r" + c.last + "\r" + c.first + "\r");
    f.selectUntilInputEnds();
    EXPECT_EQ(f.row(10).substr(0, 23), std::string(23, ' '));
    EXPECT_EQ(f.textAt(10, 24), c.line);
    EXPECT_EQ(f.colourAt(10, 24), NormalColour);
    EXPECT_EQ(f.textAt(14, 20), "Press <S>earch again or <Q>uit.");
    // A name not in the tree is known at once: no scan.
    EXPECT_EQ(f.console.transcript().find("** SEARCHING **"), std::string::npos);
    EXPECT_EQ(readsOf(f.fs, "INDIV2"), 1);  // the header alone
  }
}

// The RINs of the candidates offered, read from the candidate screens.
std::vector<int> offeredRins(const VirtualConsole& console) {
  std::vector<int> rins;
  for (const std::string& shot : console.snapshots()) {
    const auto at = shot.find("RIN  ");
    if (at == std::string::npos || shot.find("Is this the individual") == std::string::npos) continue;
    if (shot.find("ontinue or") != std::string::npos) continue;
    rins.push_back(std::stoi(shot.substr(at + 5)));
  }
  return rins;
}

TEST(SelectByName, FirstNameMatchesOnlyTheFirstGivenName) {
  SelectFixture f;
  f.paf.person('M', "Smith", "Paul", "John");  // John as second given name
  f.paf.person('M', "Smith", "John");
  f.paf.person('M', "Jones", "John");
  f.paf.person('M', "Smith", "John", "Henry");
  f.write();
  f.console.keepSnapshots(true);
  f.type("\rsmith\rjohn\rnc" "nc");
  f.selectUntilInputEnds();
  EXPECT_EQ(offeredRins(f.console), (std::vector<int>{2, 4}));
  EXPECT_EQ(f.textAt(10, 24), "SMITH, John not found.");
  EXPECT_EQ(f.textAt(4, 10), "RIN  4         SMITH, John Henry");
}

TEST(SelectByName, WithoutAFirstNameEveryBearerIsOfferedOnceInRinOrder) {
  SelectFixture f;
  f.paf.person('M', "Smith", "John");  // 1
  f.paf.person('F', "Jones", "Ann");   // 2
  f.paf.person('F', "Smith", "Mary");  // 3
  f.paf.person('M', "Smith");          // 4
  f.paf.person('M', "Smith", "Paul");  // 5
  f.paf.person('M', "Smithson", "Al");  // 6
  f.write();
  f.console.keepSnapshots(true);
  // Decline all, search again, and the second scan offers the same again.
  f.type("\rsmith\r\rnc" "nc" "nc" "nc" "s" "\rsmith\r\rnc" "nc" "y");
  f.expectAccepted(4);
  EXPECT_EQ(offeredRins(f.console), (std::vector<int>{1, 3, 4, 5, 1, 3, 4}));
}

TEST(SelectByName, AFailedScanReadLosesOnlyTheRecordItWasFor) {
  // The scan reads INDIV2.DAT some hundred records at a time. A read that
  // fails and is retried reads as zero bytes for the record it was for, the
  // first of its batch; the rest of the batch is read one by one.
  struct Case {
    int failing;       // the RIN whose record's first read fails, or 0
    std::string keys;  // after the names: r retries, nc declines and goes on
    std::vector<int> offered;
  };
  const Case cases[] = {
      {0, "ncncncnc", {1, 2, 257, 300}},  // no failure
      {1, "rncncnc", {2, 257, 300}},      // the batch from RIN 1
      {257, "ncncrnc", {1, 2, 300}},      // the batch from RIN 257
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    SelectFixture f;
    for (int rin = 1; rin <= 600; ++rin) {
      const bool smith = rin == 1 || rin == 2 || rin == 257 || rin == 300;
      f.paf.person('M', smith ? "Smith" : "Jones", "John");
    }
    f.write();
    f.console.keepSnapshots(true);
    bool failed = false;
    f.fs.setFault([&failed, &c](const Operation& op) {
      if (failed || c.failing == 0 || op.kind != OpKind::Read || op.path.find("INDIV2") == std::string::npos ||
          op.offset != static_cast<std::uint64_t>(c.failing) * IndividualRecordLength)
        return IoStatus::Ok;
      failed = true;
      return IoStatus::DeviceFault;
    });
    f.type("\rsmith\r\r" + c.keys);
    f.selectUntilInputEnds();
    EXPECT_EQ(offeredRins(f.console), c.offered);
    EXPECT_EQ(f.textAt(10, 24), "SMITH,  not found.");
  }
}

TEST(SelectByName, DecliningEveryCandidateEndsNotFound) {
  SelectFixture f;
  f.paf.person('M', "Smith", "John");
  f.paf.person('M', "Smith", "John");
  f.write();
  f.type("\rSmith\rjohn\rncnc");
  f.selectUntilInputEnds();
  EXPECT_EQ(f.textAt(10, 24), "SMITH, John not found.");
  EXPECT_EQ(f.textAt(14, 20), "Press <S>earch again or <Q>uit.");
  EXPECT_EQ(f.textAt(4, 10), "RIN  2         SMITH, John");  // the last candidate stays
}

TEST(SelectByName, QuitAtContinueOrQuitAbandonsTheScan) {
  SelectFixture f;
  f.paf.person('M', "Smith", "John");
  f.paf.person('M', "Smith", "Paul");
  f.write();
  f.console.keepSnapshots(true);
  f.type("\rsmith\r\rnq" "s" "\rsmith\r\rnc" "y");
  f.expectAccepted(2);
  EXPECT_EQ(offeredRins(f.console), (std::vector<int>{1, 1, 2}));
}

TEST(SelectByName, SearchingIsShownBeforeTheScan) {
  SelectFixture f;
  f.paf.person('M', "Smith", "John");
  f.write();
  f.console.keepTranscript(true);
  f.type("\rsmith\r\r");
  f.selectUntilInputEnds();
  const std::string& transcript = f.console.transcript();
  const auto searching = transcript.find("** SEARCHING **");
  ASSERT_NE(searching, std::string::npos);
  EXPECT_LT(searching, transcript.find("RIN  1 "));
}

TEST(SelectByName, AScanUpToHighestRinOnly) {
  SelectFixture f;
  f.paf.person('M', "Jones", "Ann");
  f.paf.person('M', "Smith", "John");
  f.paf.setHighestRinText("1");  // Smith lies past highestRin
  f.write();
  f.type("\rsmith\r\r");
  f.selectUntilInputEnds();
  EXPECT_EQ(f.textAt(10, 24), "SMITH,  not found.");
  EXPECT_EQ(f.textAt(4, 10), "2> Last NAME if RIN unknown    : smith");  // no candidate was shown

  SelectFixture g;
  g.paf.person('M', "Smith", "John");
  g.paf.setHighestRinText("0");
  g.write();
  g.type("\rsmith\r\r");
  g.selectUntilInputEnds();
  EXPECT_EQ(g.textAt(10, 24), "SMITH,  not found.");
}

// --- damaged and missing data ---------------------------------------------

TEST(SelectDamagedData, ALinkBackUpTheNameTreeEndsAsNotFound) {
  SelectFixture f;
  f.paf.person('M', "Baker");  // piece 2, root of the lower side
  f.paf.person('M', "Adams");  // piece 3, Baker's lower subtree
  PafFiles files = f.built();
  putInt16(files.names, 3 * NameRecordLength + 19, 2);  // Adams' higher link back to Baker
  f.write(files);

  RecordChannel& names =
      f.files.open(FileSlot::Names, "C:\\PAF\\name2.dat", NameRecordLength, RecordAccess::ReadOnly, Loc::SelectOpenNames);
  EXPECT_EQ(findNamePiece(names, "BAKER"), std::optional<int>(2));
  EXPECT_EQ(findNamePiece(names, "ADAMS"), std::optional<int>(3));
  const int before = readsOf(f.fs, "NAME2");
  EXPECT_EQ(findNamePiece(names, "AZ"), std::nullopt);  // Baker, Adams, Baker, ...
  const int records = static_cast<int>(files.names.size() / NameRecordLength);
  EXPECT_LE(readsOf(f.fs, "NAME2") - before, records + 1);
  f.files.closeAllQuietly();

  f.type("\raz\r\r");
  f.selectUntilInputEnds();
  EXPECT_EQ(f.textAt(10, 24), "AZ,  not found.");
}

TEST(SelectDamagedData, AShortNameFileFindsNothing) {
  SelectFixture f;
  f.paf.person('M', "Smith", "John");
  PafFiles files = f.built();
  files.names.resize(2 * NameRecordLength);  // header and entry node only
  f.write(files);
  f.type("\rsmith\r\r");
  f.selectUntilInputEnds();
  EXPECT_EQ(f.textAt(10, 24), "SMITH,  not found.");
}

TEST(SelectDamagedData, AMissingNameFileIsAFailureOfTheEnvironment) {
  SelectFixture f;
  f.paf.person('M', "Smith", "John");
  PafFiles files = f.built();
  f.fs.putFile("C:/PAF/INDIV2.DAT", files.individuals);
  f.type("\rsmith\r\ra");
  const auto ending = f.select();
  ASSERT_TRUE(ending.quitStatus.has_value()) << f.screenText();
  EXPECT_EQ(*ending.quitStatus, ExitAborted);
  EXPECT_NE(f.screenText().find(" 402\nUnknown Error Encountered.  Program Terminating."), std::string::npos)
      << f.screenText();
  EXPECT_FALSE(f.fs.hasFile("C:/PAF/NAME2.DAT"));  // the read-only open made no file
}

TEST(SelectDamagedData, AnAbsurdHighestRinStopsTheScanAtTheEndOfTheFile) {
  SelectFixture f;
  f.paf.person('M', "Smith", "John");
  f.paf.person('M', "Jones", "Ann");
  f.paf.setHighestRinText("1e12");
  f.write();
  f.type("\rsmith\r\rn" "c");
  f.selectUntilInputEnds();
  EXPECT_EQ(f.textAt(10, 24), "SMITH,  not found.");
  EXPECT_LE(readsOf(f.fs, "INDIV2"), 3);
}

TEST(SelectFailures, DistinctStepsShowDistinctLocations) {
  // One operation fails as a device fault and is retried; error recovery
  // shows where. The entry node of the name tree and the node below it, and
  // the closes on acceptance and the close of everything at a fresh entry
  // screen, are different steps.
  struct Case {
    OpKind kind;
    std::string file;  // part of the path, or empty for any file
    int failing;       // 0-based among the matching operations
    std::string keys;
  };
  const Case cases[] = {
      {OpKind::Read, "NAME2", 0, "\rsmith\r\rr"},  // the entry node
      {OpKind::Read, "NAME2", 1, "\rsmith\r\rr"},  // Smith's node
      {OpKind::CloseRecord, "", 0, "1\ryr"},       // INDIV2.DAT on acceptance
      {OpKind::CloseRecord, "", 1, "1\ryr"},       // NAME2.DAT on acceptance
      {OpKind::CloseRecord, "", 0, "1\rnsr"},      // everything, at the fresh entry screen
  };
  std::set<int> locations;
  for (const Case& c : cases) {
    SelectFixture f;
    f.paf.person('M', "Smith", "John");
    f.write();
    f.console.keepTranscript(true);
    int seen = 0;
    f.fs.setFault([&seen, &c](const Operation& op) {
      if (op.kind != c.kind || op.path.find(c.file) == std::string::npos) return IoStatus::Ok;
      return seen++ == c.failing ? IoStatus::DeviceFault : IoStatus::Ok;
    });
    f.type(c.keys);
    f.select();
    const std::string transcript = f.console.transcript();
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(transcript, shown, std::regex(" (\\d+) Device I/O error\\."))) << c.keys;
    locations.insert(std::stoi(shown[1].str()));
  }
  EXPECT_EQ(locations.size(), std::size(cases));
}

}  // namespace
}  // namespace kinrow::test
