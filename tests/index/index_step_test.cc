// The index step on the virtual console: the offer of an existing index,
// the two questions, the standby banner and spinner, and the index file
// that results, including after a failure.
#include "index/index_step.h"

#include <gtest/gtest.h>

#include "index/index_fixtures.h"
#include "support/scenario.h"
#include "support/recording_failure_handler.h"
#include "support/session_fixture.h"

namespace kinrow::test {
namespace {

const std::vector<std::uint8_t> OldIndex = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

struct Step_ {
  SessionFixture f;
  explicit Step_(const PafBuilder& paf) {
    paf.writeTo(f.fs, "C:/PAF");
    f.state.dataPath = "C:\\PAF\\";
    f.console.keepSnapshots(true);
  }
  Step run(std::uint64_t maxEntries = MaxIndexEntries) { return runIndexStep(f.session, maxEntries); }
  std::vector<IndexEntry> index() const { return indexEntries(f.fs.bytes("C:/PAF/kinrow.idx")); }
  const ScreenModel& screen() const { return f.console.screen(); }
  std::string textAt(int r, int c) const { return f.textAt(r, c); }
  // Row r of the screen as it stood when the program asked for key k.
  std::string snapshotRow(std::size_t k, int r) const {
    const std::string& dump = f.console.snapshots().at(k);
    std::size_t at = 0;
    for (int row = 1; row < r; ++row) at = dump.find('\n', at) + 1;
    return dump.substr(at, dump.find('\n', at) - at);
  }
};

std::vector<IndexEntry> numbered(int count) {
  std::vector<IndexEntry> entries;
  for (int n = 1; n <= count; ++n) entries.push_back({static_cast<double>(n), static_cast<float>(n)});
  return entries;
}

TEST(IndexStep, WithoutAnIndexAsksBaseAndGenerationsThenBuilds) {
  Step_ s(fullPedigree());
  s.f.type("\r3\r");
  EXPECT_EQ(s.run(), Step::MainMenu);
  // Two line ends, then the base prompt at column 15 of row 3.
  EXPECT_EQ(s.snapshotRow(0, 3), std::string(14, ' ') + "Enter base RIN  <ENTER> IF 1 :");
  EXPECT_EQ(s.snapshotRow(1, 5), std::string(14, ' ') + "Enter Number of Generations");
  EXPECT_EQ(s.snapshotRow(1, 4), "");
  // The banner stays until the MainMenu clears it.
  EXPECT_EQ(s.screen().rowText(1), std::string(29, ' ') + "***** STANDBY *****" + std::string(32, ' '));
  EXPECT_EQ(s.textAt(2, 1), "");
  EXPECT_EQ(s.textAt(3, 30), "Creating Index File");
  EXPECT_EQ(s.screen().cell(1, 30).foreground, NormalColour);
  EXPECT_EQ(s.index(), numbered(7));
  EXPECT_EQ(s.f.state.indexFileName, "C:\\PAF\\kinrow.idx");
  EXPECT_FALSE(s.f.fs.hasFile("C:/PAF/kinrow.tmp"));
  EXPECT_EQ(s.f.fs.openFiles(), 0);
}

TEST(IndexStep, OfferAndPromptsStandInTheirRows) {
  // The fixture's cursor starts on row 1, which takes the empty line.
  Step_ s(fullPedigree());
  s.f.fs.putFile("C:/PAF/kinrow.idx", OldIndex);
  s.f.type("c\r1\r");
  s.run();
  EXPECT_EQ(s.snapshotRow(0, 2), std::string(14, ' ') + "There is an existing index file for C:\\PAF");
  EXPECT_EQ(s.snapshotRow(0, 3), "");
  EXPECT_EQ(s.snapshotRow(0, 4), std::string(14, ' ') + "Use <E>xisting Index file or <C>reate new one ?");
  // The first of two line ends closes the offer's line.
  EXPECT_EQ(s.snapshotRow(1, 5), "");
  EXPECT_EQ(s.snapshotRow(1, 6), std::string(14, ' ') + "Enter base RIN  <ENTER> IF 1 :");
}

TEST(IndexStep, HighlightedPieces) {
  Step_ s(fullPedigree());
  s.f.fs.putFile("C:/PAF/kinrow.idx", OldIndex);
  s.f.type("e");
  s.run();
  const ScreenModel& m = s.screen();
  EXPECT_EQ(m.cell(2, 50).foreground, NormalColour);     // the blank before the path
  EXPECT_EQ(m.cell(2, 51).foreground, HighlightColour);  // "C"
  EXPECT_EQ(m.cell(2, 56).foreground, HighlightColour);  // "F", the last shown
  EXPECT_EQ(m.cell(4, 19).foreground, NormalColour);     // "<"
  EXPECT_EQ(m.cell(4, 20).foreground, HighlightColour);  // "E"
  EXPECT_EQ(m.cell(4, 21).foreground, NormalColour);     // ">"
  EXPECT_EQ(m.cell(4, 45).foreground, HighlightColour);  // "C"
  // The prompt leaves its line open.
  EXPECT_EQ(m.row(), 4);
}

TEST(IndexStep, BasePromptHighlightsRin) {
  Step_ t(fullPedigree());
  // Stop at the base prompt to look at its colours.
  EXPECT_THROW(t.run(), InputEnded);
  EXPECT_EQ(t.screen().cell(3, 25).foreground, NormalColour);
  EXPECT_EQ(t.screen().cell(3, 26).foreground, HighlightColour);
  EXPECT_EQ(t.screen().cell(3, 28).foreground, HighlightColour);
  EXPECT_EQ(t.screen().cell(3, 29).foreground, NormalColour);
  EXPECT_FALSE(t.f.fs.hasFile("C:/PAF/kinrow.tmp")) << "the unfinished build leaves nothing";
}

TEST(IndexStep, ExistingIndexIsKeptByteForByteWithE) {
  for (const char* keys : {"e", "E", "xQ\re"}) {  // other keys are ignored
    Step_ s(fullPedigree());
    s.f.fs.putFile("C:/PAF/KINROW.IDX", OldIndex);  // not validated, whatever it holds
    s.f.type(keys);
    EXPECT_EQ(s.run(), Step::MainMenu);
    EXPECT_EQ(s.f.fs.bytes("C:/PAF/kinrow.idx"), OldIndex) << keys;
    EXPECT_EQ(s.f.fs.writeCount("C:/PAF/kinrow.idx"), 0);
    EXPECT_EQ(s.f.console.keysLeft(), 0u);
    EXPECT_EQ(s.f.fs.openFiles(), 0);
    EXPECT_EQ(s.f.state.indexFileName, "C:\\PAF\\kinrow.idx");
  }
}

TEST(IndexStep, CreateReplacesTheExistingIndex) {
  for (const char* keys : {"c\r2\r", "C\r2\r"}) {
    Step_ s(fullPedigree());
    s.f.fs.putFile("C:/PAF/KINROW.IDX", OldIndex);  // replaced whatever its case
    s.f.type(keys);
    EXPECT_EQ(s.run(), Step::MainMenu);
    EXPECT_EQ(s.index(), numbered(3));
    EXPECT_EQ(s.f.fs.fileNames().size(), 5u) << "INDIV2, MARR2, NAME2, the index and its record";
    EXPECT_TRUE(s.f.fs.hasFile("C:/PAF/kinrow.idx.src"));
  }
}

TEST(IndexStep, EmptyIndexFileCountsAsAbsentAndIsDeleted) {
  Step_ s(fullPedigree());
  s.f.fs.putFile("C:/PAF/kinrow.idx", std::string());
  s.f.type("\r2\r");
  s.run();
  EXPECT_EQ(s.snapshotRow(0, 3), std::string(14, ' ') + "Enter base RIN  <ENTER> IF 1 :");
  bool removed = false;
  for (const Operation& op : s.f.fs.log())
    if (op.kind == OpKind::Remove && op.path == "C:/PAF/kinrow.idx") removed = true;
  EXPECT_TRUE(removed);
  EXPECT_EQ(s.index(), numbered(3));
}

TEST(IndexStep, AnswersToTheTwoQuestions) {
  struct Case {
    const char* baseAnswer;
    const char* generationAnswer;
    std::vector<IndexEntry> expected;
  };
  const std::vector<Case> cases = {
      {"", "2", numbered(3)},
      {"1", "3", numbered(7)},
      {" 2", "2", {{1, 2}, {2, 4}, {3, 5}}},
      {"0", "5", {{1, 0}}},
      {"abc", "5", {{1, 0}}},
      {"", "", numbered(1)},
      {"", "1", numbered(1)},
      {"", "0", numbered(1)},
      {"", "-3", numbered(1)},
      {"", "2.5", numbered(5)},
      {"", "54", numbered(15)},
  };
  for (const Case& c : cases) {
    Step_ s(fullPedigree());
    s.f.type(std::string(c.baseAnswer) + "\r" + c.generationAnswer + "\r");
    s.run();
    EXPECT_EQ(s.index(), c.expected) << "base '" << c.baseAnswer << "' generations '" << c.generationAnswer << "'";
  }
}

TEST(IndexStep, SpinnerTurnsAtRow6Column38AfterEveryTenthEntry) {
  struct Case {
    int processed;
    char mark;  // what the cell shows at the end
  };
  for (const Case& c : {Case{9, ' '}, Case{10, '-'}, Case{20, '\\'}, Case{30, '|'}, Case{40, '/'}, Case{50, '-'}}) {
    Step_ s(paternalLine(c.processed));
    s.f.type("\r60\r");
    s.run();
    ASSERT_EQ(s.index().size(), static_cast<std::size_t>(c.processed));
    EXPECT_EQ(s.screen().rowText(6)[37], c.mark) << c.processed;
    EXPECT_EQ(s.textAt(6, 39), "");
    EXPECT_EQ(s.screen().row(), c.processed >= 10 ? 7 : 4) << "a line end follows each mark";
  }
}

TEST(IndexStep, FullIndexIsToldAndKept) {
  Step_ s(selfLoop());
  s.f.type("\r60\rx");
  EXPECT_EQ(s.run(100), Step::MainMenu);
  EXPECT_EQ(s.f.console.keysLeft(), 0u) << "the message waits for a key";
  const std::size_t last = s.f.console.snapshots().size() - 1;
  EXPECT_EQ(s.snapshotRow(last, 8), std::string(14, ' ') + "The index is full at 100 entries;");
  EXPECT_EQ(s.snapshotRow(last, 9), std::string(14, ' ') + "the ancestors beyond them are left out.");
  EXPECT_EQ(s.snapshotRow(last, 11), std::string(14, ' ') + "Press any key to continue");
  ASSERT_EQ(s.index().size(), 100u);
  EXPECT_EQ(s.index().back().number, 100.0);
  EXPECT_FALSE(s.f.fs.hasFile("C:/PAF/kinrow.tmp"));
}

TEST(IndexStep, FailedBuildLeavesTheOldIndexOrNone) {
  for (bool oldIndex : {true, false}) {
    Step_ s(fullPedigree());
    if (oldIndex) s.f.fs.putFile("C:/PAF/kinrow.idx", OldIndex);
    // The disk fills up at the fourth entry written.
    s.f.fs.setFault([](const Operation& op) {
      return op.kind == OpKind::Write && op.path == "C:/PAF/kinrow.tmp" && op.offset >= 3 * 12 ? IoStatus::Other
                                                                                             : IoStatus::Ok;
    });
    s.f.type(oldIndex ? "c\r4\ra" : "\r4\ra");
    EXPECT_THROW(s.run(), QuitProgram);
    // Below the banner, where the cursor was left.
    EXPECT_EQ(s.textAt(4, 1), " 324") << s.f.screenText();
    EXPECT_EQ(s.textAt(5, 1), "Unknown Error Encountered.  Program Terminating.");
    EXPECT_EQ(s.f.fs.hasFile("C:/PAF/kinrow.idx"), oldIndex);
    if (oldIndex) {
      EXPECT_EQ(s.f.fs.bytes("C:/PAF/kinrow.idx"), OldIndex);
    }
    EXPECT_FALSE(s.f.fs.hasFile("C:/PAF/kinrow.tmp"));
  }
}

// A build that lost a write, or whose file could not be closed, is reported
// and never put in place: the step stops by itself, even under a handler
// that returns after every failure.
TEST(IndexStep, AnIncompleteBuildIsNeverPutInPlaceWhateverTheHandlerDoes) {
  struct Case {
    const char* what;
    OpKind kind;
    Loc at;
  };
  const Case cases[] = {{"the base entry's write", OpKind::Write, Loc::IndexWriteBase},
                        {"the close of the new index", OpKind::CloseRecord, Loc::IndexBuildClose}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fullPedigree().writeTo(fs, "C:/PAF");
    fs.putFile("C:/PAF/kinrow.idx", OldIndex);
    fs.setFault([&c](const Operation& op) {
      return op.kind == c.kind && op.path == "C:/PAF/kinrow.tmp" ? IoStatus::DeviceFault : IoStatus::Ok;
    });
    VirtualConsole console;
    console.type("c\r4\r");
    Screen screen(console);
    RunState state;
    state.dataPath = "C:\\PAF\\";
    ErrorRecovery recovery(screen, state);
    auto handler = RecordingFailureHandler::returningAfterEveryFailure(
        "the step has to stop by itself after the report, whatever its handler does");
    FileTable files(fs, handler);
    CapturePrinter capture;
    PrinterPort printer(capture, handler);
    Session session{screen, files, printer, recovery, state};

    EXPECT_THROW(runIndexStep(session), QuitProgram);
    EXPECT_EQ(handler.failures, (std::vector<Failure>{{FailureKind::DeviceFault, c.at},
                                                      {FailureKind::Other, Loc::IndexBuildIncomplete}}));
    EXPECT_EQ(fs.bytes("C:/PAF/kinrow.idx"), OldIndex);
    EXPECT_FALSE(fs.hasFile("C:/PAF/kinrow.tmp"));
  }
}

TEST(IndexStep, MissingMarriagesFileIsAFailureAndIsNotCreated) {
  Step_ s(fullPedigree());
  ASSERT_EQ(s.f.fs.remove("C:\\PAF\\MARR2.DAT"), IoStatus::Ok);
  s.f.type("a");
  EXPECT_THROW(s.run(), QuitProgram);
  EXPECT_EQ(s.textAt(1, 1), " 311") << s.f.screenText();
  EXPECT_FALSE(s.f.fs.hasFile("C:/PAF/marr2.dat"));
  EXPECT_FALSE(s.f.fs.hasFile("C:/PAF/kinrow.tmp"));
  EXPECT_FALSE(s.f.fs.hasFile("C:/PAF/kinrow.idx"));
}

// After a build the two PAF files are closed one after the other; each
// close is its own step with its own location number.
TEST(IndexStep, ClosingEachPafFileAfterTheBuildFailsAtItsOwnLocation) {
  std::vector<std::string> locations;
  for (const char* file : {"INDIV2.DAT", "MARR2.DAT"}) {
    Step_ s(fullPedigree());
    const std::string path = std::string("C:/PAF/") + file;
    s.f.fs.setFault([path](const Operation& op) {
      return op.kind == OpKind::CloseRecord && op.path == path ? IoStatus::Other : IoStatus::Ok;
    });
    s.f.type("\r3\ra");
    EXPECT_THROW(s.run(), QuitProgram);
    EXPECT_EQ(s.textAt(5, 1), "Unknown Error Encountered.  Program Terminating.") << s.f.screenText();
    locations.push_back(s.textAt(4, 1));
    // The index was complete and in place before the failure.
    EXPECT_EQ(s.index(), numbered(7));
  }
  EXPECT_NE(locations[0], locations[1]);
}

TEST(IndexStep, TemporaryLeftByACrashIsReplaced) {
  Step_ s(fullPedigree());
  s.f.fs.putFile("C:/PAF/kinrow.tmp", std::vector<std::uint8_t>(100, 0xAB));
  s.f.type("\r3\r");
  s.run();
  EXPECT_EQ(s.index(), numbered(7));
  EXPECT_FALSE(s.f.fs.hasFile("C:/PAF/kinrow.tmp"));
}

TEST(IndexStep, WholeDialogueFromThePathToTheMainMenu) {
  Scenario s;
  fullPedigree().writeTo(s.fs, "C:/PAF");
  s.type("C:\\PAF\r\r3\rq");
  s.runToEnd();
  EXPECT_EQ(s.textAt(1, 15), "<D>escendant chart or <A>hnentafel or <Q>uit ?");
  EXPECT_EQ(indexEntries(s.fs.bytes("C:/PAF/kinrow.idx")), numbered(7));

  // The next run offers it; E keeps it and Q at the MainMenu leaves it.
  const auto built = s.fs.bytes("C:/PAF/kinrow.idx");
  Scenario again;
  fullPedigree().writeTo(again.fs, "C:/PAF");
  again.fs.putFile("C:/PAF/kinrow.idx", built);
  again.type("C:\\PAF\req");
  again.runToEnd();
  EXPECT_EQ(again.fs.bytes("C:/PAF/kinrow.idx"), built);
}

}  // namespace
}  // namespace kinrow::test
