#include "index/index_step.h"

#include <array>
#include <string>

#include "console/number_text.h"
#include "index/ancestor_index.h"
#include "index/build_ancestor_index.h"
#include "paf/records.h"

namespace kinrow {

namespace {

// Turns once per 10 processed entries so the user sees the build is alive.
class IndexSpinner {
 public:
  explicit IndexSpinner(Screen& screen) : screen_(screen) {}
  void turn() {
    static constexpr std::array<const char*, 4> Marks{"-", "\\", "|", "/"};
    screen_.moveCursor(6, 38);
    screen_.print(Marks[mark_], true);
    mark_ = (mark_ + 1) % Marks.size();
  }

 private:
  Screen& screen_;
  std::size_t mark_ = 0;
};

// The existing index of the data set: kept (true) or to be replaced.
bool keepExistingIndex(Session& session) {
  Screen& screen = session.screen;
  FileTable& files = session.files;
  const std::string& indexName = session.state.indexFileName;

  // The open creates a missing file, so an empty one counts as absent and is
  // deleted again.
  RecordChannel& probe =
      files.open(FileSlot::Index, indexName, AncestorIndexRecordLength, RecordAccess::ReadWriteCreate,
                 Loc::IndexProbeOpen);
  const std::uint64_t length = probe.lengthBytes(Loc::IndexProbeLength);
  files.close(FileSlot::Index, Loc::IndexProbeClose);
  if (length == 0) {
    files.remove(indexName, Loc::IndexDeleteEmpty);
    return false;
  }

  const std::string& dataPath = session.state.dataPath;
  screen.emptyLine();
  screen.tabToColumn(15);
  screen.printPieces({{"There is an existing index file for "}, hl(std::string_view(dataPath).substr(0, dataPath.size() - 1))},
                     true);
  screen.emptyLine();
  screen.tabToColumn(15);
  screen.printPieces({{"Use <"}, hl("E"), {">xisting Index file or <"}, hl("C"), {">reate new one ?"}});
  // C: the old file stays until the new index replaces it, so a build that
  // does not finish leaves the old index rather than none.
  return session.screen.keyChoicePair("eECc") == 1;
}

void showIndexFull(Screen& screen, std::uint64_t entryCount) {
  screen.moveCursor(8, 1);
  screen.tabToColumn(15);
  screen.print("The index is full at" + numberText(static_cast<double>(entryCount)) + " entries;", true);
  screen.tabToColumn(15);
  screen.print("the ancestors beyond them are left out.", true);
  screen.emptyLine();
  screen.tabToColumn(15);
  screen.print("Press any key to continue", true);
  (void)screen.waitForKey();
}

}  // namespace

Step runIndexStep(Session& session) {
  return runIndexStep(session, MaxIndexEntries);
}

Step runIndexStep(Session& session, std::uint64_t maxEntries) {
  RunState& state = session.state;
  Screen& screen = session.screen;
  FileTable& files = session.files;

  state.indexFileName = state.dataPath + "kinrow.idx";
  if (keepExistingIndex(session)) return Step::MainMenu;

  const std::string temporaryName = temporaryIndexFileName(state.dataPath);
  try {
    RecordChannel& individuals =
        files.open(FileSlot::Individuals, state.fileName(PafFile::Individuals), IndividualRecordLength,
                   RecordAccess::ReadOnly, Loc::IndexBuildOpenIndividuals);
    RecordChannel& marriages = files.open(FileSlot::Marriages, state.fileName(PafFile::Marriages), MarriageRecordLength,
                                          RecordAccess::ReadOnly, Loc::IndexBuildOpenMarriages);
    // What an earlier build left behind when it did not finish.
    if (files.exists(temporaryName)) files.remove(temporaryName, Loc::IndexRemoveStale);
    RecordChannel& index = files.open(FileSlot::Index, temporaryName, AncestorIndexRecordLength,
                                      RecordAccess::ReadWriteCreate, Loc::IndexBuildOpenIndex);

    screen.lineEnd();
    screen.lineEnd();
    screen.tabToColumn(15);
    screen.printPieces({{"Enter base "}, hl("RIN"), {"  <ENTER> IF 1 : "}});
    const std::string rinAnswer = screen.readLine();
    const double baseRin = rinAnswer.empty() ? 1.0 : numericValue(rinAnswer);

    screen.emptyLine();
    screen.tabToColumn(15);
    screen.print("Enter Number of Generations ");
    const double generationCount = numericValue(screen.readLine());

    screen.clearScreen();
    screen.setColour(NormalColour);
    screen.tabToColumn(30);
    screen.print("***** STANDBY *****", true);
    screen.emptyLine();
    screen.tabToColumn(30);
    screen.print("Creating Index File", true);
    screen.moveCursor(4, 1);

    IndexSpinner spinner(screen);
    const IndexBuildResult result =
        buildAncestorIndex(individuals, marriages, index, baseRin, generationCount, [&] { spinner.turn(); }, maxEntries);

    // Only a complete index ever carries the index file's name: after a
    // write or the close was refused and retried, the built file is not
    // whole and is not put in place.
    const bool whole = !index.writeLost();
    if (!files.close(FileSlot::Index, Loc::IndexBuildClose) || !whole)
      files.handler().handle(Failure{FailureKind::Other, Loc::IndexBuildIncomplete});
    files.rename(temporaryName, state.indexFileName, Loc::IndexPutInPlace);
    files.close(FileSlot::Individuals, Loc::IndexBuildCloseIndividuals);
    files.close(FileSlot::Marriages, Loc::IndexBuildCloseMarriages);
    if (result.full) showIndexFull(screen, result.entryCount);
  } catch (...) {
    // Abort, or the end of the input: the unfinished file goes, the old
    // index (if any) stays as it was.
    files.closeQuietly(FileSlot::Index);
    files.removeQuietly(temporaryName);
    throw;
  }
  return Step::MainMenu;
}

}  // namespace kinrow
