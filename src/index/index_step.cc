#include "index/index_step.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "text/number_text.h"
#include "index/ancestor_index.h"
#include "index/build_ancestor_index.h"
#include "index/index_origin.h"
#include "io/data_set_names.h"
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

// How many entries at each end of a large index are looked at for RINs the
// data set does not hold. An index of another data set names them among its
// first entries (the base and the nearest ancestors) as among its last; a
// look at every entry of an index of ten million would cost each start as
// much as a chart's whole pass over it.
constexpr std::uint64_t ProbedEntriesAtEachEnd = 65536;

// The first RIN of the index above the data set's highest RIN, if any,
// among the entries looked at (all of an index of up to twice
// ProbedEntriesAtEachEnd, the first and the last of a larger one): an index
// of another data set.
std::optional<double> rinBeyondDataSet(Session& session, RecordChannel& index, std::uint64_t length) {
  FileTable& files = session.files;
  RecordChannel& individuals =
      files.open(FileSlot::Individuals, session.state.fileName(PafFile::Individuals), IndividualRecordLength,
                 RecordAccess::ReadOnly, Loc::IndexProbeOpenIndividuals);
  const double highestRin = readHighestRin(individuals, Loc::ReadHighestRin);
  files.close(FileSlot::Individuals, Loc::IndexProbeCloseIndividuals);
  AncestorIndexSequence entries(index);
  const std::uint64_t count = length / AncestorIndexRecordLength;
  const std::uint64_t head = std::min(count, ProbedEntriesAtEachEnd);
  const std::uint64_t tailFrom = std::max(head + 1, count > ProbedEntriesAtEachEnd ? count - ProbedEntriesAtEachEnd + 1 : 1);
  for (std::uint64_t k = 1; k <= count; k = k == head ? tailFrom : k + 1) {
    const double rin = entries.entry(k, Loc::IndexProbeReadEntry).rin;
    if (rin > highestRin) return rin;
  }
  return std::nullopt;
}

// The existing index of the data set: kept (true) or to be replaced.
bool keepExistingIndex(Session& session) {
  Screen& screen = session.screen;
  FileTable& files = session.files;
  const std::string& indexName = session.state.indexFileName;

  // Only looked at: a missing or empty file counts as absent. An empty one
  // is removed where files can be removed; elsewhere the build says why it
  // cannot run.
  if (!files.exists(indexName)) return false;
  RecordChannel& probe =
      files.open(FileSlot::Index, indexName, AncestorIndexRecordLength, RecordAccess::ReadOnly, Loc::IndexProbeOpen);
  const std::uint64_t length = probe.lengthBytes(Loc::IndexProbeLength);
  const std::optional<double> foreignRin = length == 0 ? std::nullopt : rinBeyondDataSet(session, probe, length);
  files.close(FileSlot::Index, Loc::IndexProbeClose);
  // The record beside the index says which data set it was built from.
  const IndexOrigin origin =
      indexOrigin(files.fileSystem(), indexName,
                  dataSetOrigin(files.fileSystem(), session.state.dataPath, session.state.fileName(PafFile::Individuals)));
  if (length == 0) {
    if (files.directoryAccess(session.state.outputDirectory()) == DirectoryAccess::Writable)
      files.remove(indexName, Loc::IndexDeleteEmpty);
    return false;
  }

  const std::string& dataPath = session.state.dataPath;
  screen.emptyLine();
  screen.tabToColumn(15);
  screen.printPieces({{"There is an existing index file for "}, hl(std::string_view(dataPath).substr(0, dataPath.size() - 1))},
                     true);
  if (!session.state.workDirectory.empty()) {
    // An index of the work directory may have been built for another data
    // set: its place is shown with it.
    screen.tabToColumn(15);
    screen.printPieces({{"in "}, hl(indexName)}, true);
  }
  if (foreignRin) {
    // An index of other data (a data set replaced under it) names people
    // this one does not hold: the charts would print the wrong people.
    screen.tabToColumn(15);
    screen.printPieces({{"It names RIN"}, hl(numberText(*foreignRin)), {", which this data set does not hold:"}}, true);
    screen.tabToColumn(15);
    screen.print("it belongs to another data set.", true);
  } else if (origin == IndexOrigin::Other) {
    // Built from other data: another data set of a shared work directory,
    // or this one as it was before it was replaced or changed.
    screen.tabToColumn(15);
    screen.print("It was built from other data than this data set holds:", true);
    screen.tabToColumn(15);
    screen.print("it belongs to another data set.", true);
  }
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

// Q at a message that no index can be made ends the program: no index was
// built, so none is to be kept or erased.
Step reenterOrEnd(Screen& screen) {
  return screen.keyChoicePair("RrQq") == 1 ? Step::DataPathPrompt : Step::QuitProgram;
}

// The index cannot be made where it would go: said in plain words where the
// base RIN would be asked, with the way out, and then the Re-enter or Quit
// choice of a data set that is not found.
Step showNoPlaceForTheIndex(Session& session, DirectoryAccess access) {
  Screen& screen = session.screen;
  const RunState& state = session.state;
  screen.lineEnd();
  screen.lineEnd();
  if (state.workDirectory.empty()) {
    const std::string& dataPath = state.dataPath;
    screen.tabToColumn(15);
    screen.printPieces(
        {{"The data set in "}, hl(std::string_view(dataPath).substr(0, dataPath.size() - 1)), {" is read-only:"}},
        true);
    screen.tabToColumn(15);
    screen.print("its index cannot be written there.  Start KINROW with", true);
    screen.tabToColumn(15);
    screen.printPieces({hl("--work-dir DIR"), {" (or set "}, hl("KINROW_WORK_DIR"), {") to keep the"}}, true);
    screen.tabToColumn(15);
    screen.print("index and the chart files in the directory DIR.", true);
  } else {
    screen.tabToColumn(15);
    screen.printPieces({{"The work directory "},
                        hl(state.workDirectory),
                        {access == DirectoryAccess::Missing ? " does not exist." : " cannot be written."}},
                       true);
    screen.tabToColumn(15);
    screen.printPieces({{"Choose another with "}, hl("--work-dir DIR"), {" (or "}, hl("KINROW_WORK_DIR"), {")."}},
                       true);
  }
  screen.emptyLine();
  screen.tabToColumn(15);
  screen.printPieces({{"Press <"}, hl("R"), {">e-enter or <"}, hl("Q"), {">uit"}}, true);
  return reenterOrEnd(screen);
}

// Another run holds the index of the directory: said in plain words where
// the base RIN would be asked, then the Re-enter or Quit choice.
Step showIndexInUse(Session& session) {
  Screen& screen = session.screen;
  const RunState& state = session.state;
  const std::string& directory = state.outputDirectory();
  screen.lineEnd();
  screen.lineEnd();
  screen.tabToColumn(15);
  screen.printPieces(
      {{"Another KINROW is using the index in "}, hl(std::string_view(directory).substr(0, directory.size() - 1)), {";"}},
      true);
  screen.tabToColumn(15);
  screen.print("wait for it or choose a work directory", true);
  screen.emptyLine();
  screen.tabToColumn(15);
  screen.printPieces({{"Press <"}, hl("R"), {">e-enter or <"}, hl("Q"), {">uit"}}, true);
  return Step::DataNotFoundKey;
}

// The data set's directory as an absolute name, "/" its separator, no
// separator at its end: a relative one under the current directory.
std::string absoluteDataDirectory(const RunState& state) {
  std::string path = state.dataPath;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '~' || (path.size() > 1 && path[1] == ':'));
  if (!absolute) {
    std::string base = state.currentDirectory;
    if (!base.empty() && base.back() != '/') base += '/';
    path = base + path;
  }
  // "." levels and doubled separators name nothing of their own.
  std::string clean;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string level = path.substr(at, end - at);
    if (!level.empty() && level != ".") clean += (clean.empty() && path[0] != '/' ? "" : "/") + level;
    at = end + 1;
  }
  return clean.empty() ? "/" : clean;
}

// The default work directory of the data set: one of the user's own for
// each data set, named from its absolute directory, each "/" as "_" (and
// "_" and "%" as %5F and %25, so two directories never share one):
// /usr/share/kinrow/samples/family gives usr_share_kinrow_samples_family.
std::string defaultWorkDirectory(const RunState& state) {
  const std::string directory = absoluteDataDirectory(state);
  std::string name;
  for (std::size_t i = directory[0] == '/' ? 1 : 0; i < directory.size(); ++i) {
    const char c = directory[i];
    if (c == '/') {
      name += '_';
    } else if (c == '_') {
      name += "%5F";
    } else if (c == '%') {
      name += "%25";
    } else {
      name += c;
    }
  }
  return state.defaultWorkRoot + (name.empty() ? "root" : name) + "/";
}

}  // namespace

Step runIndexStep(Session& session) {
  return runIndexStep(session, MaxIndexEntries);
}

Step runIndexStep(Session& session, std::uint64_t maxEntries) {
  RunState& state = session.state;
  Screen& screen = session.screen;
  FileTable& files = session.files;

  // A data set whose directory cannot be written, with no work directory
  // given, keeps its files in a directory of the user's own, made now; an
  // index that came with it (on the CD) is still offered from where it is.
  if (state.workDirectory.empty() && !state.defaultWorkRoot.empty() &&
      files.directoryAccess(state.dataPath) == DirectoryAccess::ReadOnly &&
      !files.exists(state.dataPath + std::string(IndexFileName))) {
    const std::string own = defaultWorkDirectory(state);
    if (files.makePrivateDirectories(own) == IoStatus::Ok && files.directoryAccess(own) == DirectoryAccess::Writable)
      state.workDirectory = own;
  }
  const std::string& directory = state.outputDirectory();
  // The index of a directory is one run's at a time, from the first look
  // at it to the end of the work with it; another run's is not this run's
  // to offer, build or erase.
  if (files.lockIndexDirectory(directory) == LockStatus::HeldElsewhere) return showIndexInUse(session);
  state.indexFileName = directory + std::string(IndexFileName);
  if (keepExistingIndex(session)) return Step::MainMenu;

  // Asked before anything is opened: a data set on a read-only medium, or a
  // work directory that cannot be made, gets a plain answer, not a failure.
  DirectoryAccess access = files.directoryAccess(directory);
  if (access == DirectoryAccess::Missing && !state.workDirectory.empty()) {
    // A work directory named that is not there yet is made, with its
    // parents, the user's own.
    if (files.makePrivateDirectories(directory) == IoStatus::Ok) access = files.directoryAccess(directory);
  }
  if (access != DirectoryAccess::Writable) return showNoPlaceForTheIndex(session, access);
  try {
    RecordChannel& individuals =
        files.open(FileSlot::Individuals, state.fileName(PafFile::Individuals), IndividualRecordLength,
                   RecordAccess::ReadOnly, Loc::IndexBuildOpenIndividuals);
    RecordChannel& marriages = files.open(FileSlot::Marriages, state.fileName(PafFile::Marriages), MarriageRecordLength,
                                          RecordAccess::ReadOnly, Loc::IndexBuildOpenMarriages);
    // Under the lock no other run builds here: a temporary of the shared
    // name or of a run's own is a build's that did not finish.
    removeIndexLeftovers(files, directory, Loc::IndexRemoveStale);
    // The new index is written as a temporary of this run's own, which a
    // signal that ends the program takes with it, and becomes the index
    // only when it is whole. The index is never one of the data files.
    RecordChannel& index = files.openOutput(FileSlot::Index, state.indexFileName, AncestorIndexRecordLength,
                                            state.dataSetFiles(), IndexTemporaryStem, Loc::IndexBuildOpenIndex);

    screen.lineEnd();
    screen.lineEnd();
    screen.tabToColumn(15);
    screen.printPieces({{"Enter base "}, hl("RIN"), {"  <ENTER> IF 1 : "}});
    const std::string rinAnswer = screen.readLine();
    // Read once, by the rule of every typed RIN: entry 1 holds the RIN of
    // the individual both charts then print for it (2.5 is RIN 2).
    const double baseRin = rinAnswer.empty() ? 1.0 : wholeRin(numericValue(rinAnswer));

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
    if (!files.closeOutput(FileSlot::Index, Loc::IndexBuildClose) || !whole) {
      files.abandonOutput(FileSlot::Index);
      files.handler().handle(Failure{FailureKind::Other, Loc::IndexBuildIncomplete});
      // The run never goes on from such a failure. Should a handler return
      // all the same, the step ends here as Abort ends it: the rename below
      // is only ever reached with a whole index.
      throw QuitProgram{ExitAborted};
    }
    // The record of the old index goes before the new index takes its
    // place, and the new one's record follows it: an index is never beside
    // a record of other data.
    removeIndexOrigin(files.fileSystem(), state.indexFileName);
    files.putInPlace(FileSlot::Index, Loc::IndexPutInPlace);
    recordIndexOrigin(files.fileSystem(), state.indexFileName,
                      dataSetOrigin(files.fileSystem(), state.dataPath, state.fileName(PafFile::Individuals)));
    files.close(FileSlot::Individuals, Loc::IndexBuildCloseIndividuals);
    files.close(FileSlot::Marriages, Loc::IndexBuildCloseMarriages);
    if (result.full) showIndexFull(screen, result.entryCount);
  } catch (...) {
    // Abort, or the end of the input: the unfinished file goes, the old
    // index (if any) stays as it was.
    files.closeQuietly(FileSlot::Index);
    throw;
  }
  return Step::MainMenu;
}

}  // namespace kinrow
