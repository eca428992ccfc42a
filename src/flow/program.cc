#include "flow/program.h"

#include <optional>
#include <string>
#include <vector>

#include "charts/ahnentafel/ahnentafel_chart.h"
#include "charts/descendant/descendant_chart.h"
#include "console/screen.h"
#include "flow/error_recovery.h"
#include "flow/run_parts.h"
#include "flow/run_state.h"
#include "flow/step.h"
#include "index/build_ancestor_index.h"
#include "index/index_step.h"
#include "io/file_table.h"
#include "io/printer_port.h"
#include "platform/key_decoder.h"

namespace kinrow {

namespace {

constexpr const char* NoticeLine = "Charts from PAF 2.x data sets; the data files are only read.";

class Program {
 public:
  Program(Platform& platform, const ProgramOptions& options)
      : platform_(platform), parts_(platform), dataPathAnswer_(options.dataPath) {
    // Names are formed by appending to it, with the separator it uses.
    state_.workDirectory = options.workDirectory;
    std::string& work = state_.workDirectory;
    if (!work.empty() && work.back() != '/' && work.back() != '\\')
      work += work.find('/') == std::string::npos && work.find('\\') != std::string::npos ? '\\' : '/';
    // Chart text reaches the disk before the program waits for the user.
    screen_.setBeforeKeyWait([this] { files_.flushQuietly(); });
  }

  int run() {
    int status = ExitNormal;
    try {
      Step step = Step::TitleScreen;
      while (step != Step::QuitProgram) step = runStep(step);
      quitProgram();
    } catch (const QuitProgram& quit) {
      status = quit.exitStatus;
    } catch (const InputEnded&) {
      status = ExitInputEnded;
    }
    files_.closeAllQuietly();
    // Whatever the printer was given is handed over on every way out; a
    // job that fails then can no longer be shown on the screen, so the end
    // of the program says so.
    if (platform_.printer.endJob() != IoStatus::Ok && status == ExitNormal) status = ExitPrinterJobFailed;
    return status;
  }

 private:
  Step runStep(Step step) {
    switch (step) {
      case Step::TitleScreen: return titleScreen();
      case Step::FreshDataSet: return freshDataSet();
      case Step::DataPathPrompt: return dataPathPrompt();
      case Step::DataSetCheck: return dataSetCheck();
      case Step::DataNotFoundPrompt: return dataNotFoundPrompt();
      case Step::DataNotFoundKey: return dataNotFoundKey();
      case Step::IndexStep: return runIndexStep(session_);
      case Step::MainMenu: return mainMenu();
      case Step::DescendantChart: return runDescendantChart(session_);
      case Step::AhnentafelChart: return runAhnentafelChart(session_);
      case Step::EndMenu: return endMenu();
      case Step::KeepOrEraseQuestion: return keepOrEraseQuestion();
      case Step::QuitProgram: return Step::QuitProgram;
    }
    return Step::QuitProgram;
  }

  Step titleScreen() {
    screen_.clearScreen();
    files_.closeAllQuietly();
    screen_.setColour(NormalColour, 0);
    screen_.tabToColumn(35);
    screen_.print("KINROW.EXE", true);
    screen_.tabToColumn(28);
    screen_.print("Version 2.3, 5 Dec 1994", true);
    screen_.tabToColumn(16);
    screen_.print(NoticeLine, true);
    return Step::FreshDataSet;
  }

  Step freshDataSet() {
    screen_.emptyLine();
    screen_.emptyLine();
    screen_.emptyLine();
    state_.dataPath.clear();
    return Step::DataPathPrompt;
  }

  Step dataPathPrompt() {
    screen_.tabToColumn(15);
    screen_.printPieces({{"Enter "}, hl("drive:\\path"), {" of "}, hl("PAF"), {" data files ?  "}});
    state_.dataPath = screen_.readLine(answerGivenAhead());
    if (state_.dataPath.empty() || state_.dataPath.back() != '\\') state_.dataPath += '\\';
    state_.individualsFileName = state_.dataPath + "indiv2.dat";
    return Step::DataSetCheck;
  }

  // The keys of a DataPath given on the command line, once: a Re-enter after
  // it asks at the keyboard.
  std::vector<Key> answerGivenAhead() {
    std::vector<Key> keys;
    if (!dataPathAnswer_) return keys;
    KeyDecoder decoder;
    decoder.feed(*dataPathAnswer_);
    decoder.settle();
    dataPathAnswer_.reset();
    while (decoder.hasKey()) {
      Key key = decoder.takeKey();
      // A line end inside the argument is no Enter: the answer is all of it.
      if (key != "\r") keys.push_back(std::move(key));
    }
    keys.push_back("\r");
    return keys;
  }

  Step dataSetCheck() {
    state_.lastMarriage.clear();
    try {
      ErrorRecovery::DataSetCheckScope scope(recovery_);
      // Only read access is needed to find the data set: nothing is made,
      // written or locked in its directory. A directory without INDIV2.DAT
      // has no data set; a directory that is not there, or an INDIV2.DAT
      // that cannot be read, fails below with the "Path " message.
      if (!files_.exists(state_.individualsFileName) &&
          files_.directoryAccess(state_.dataPath) != DirectoryAccess::Missing)
        return Step::DataNotFoundPrompt;
      RecordChannel& individuals = files_.open(FileSlot::Individuals, state_.individualsFileName, 92,
                                               RecordAccess::ReadOnly, Loc::DataSetOpen);
      const std::uint64_t length = individuals.lengthBytes(Loc::DataSetLength);
      files_.close(FileSlot::Individuals, Loc::DataSetClose);
      // An empty INDIV2.DAT holds no data set; it stays as it is.
      if (length > 0) return Step::IndexStep;
    } catch (const DataSetCheckFailed&) {
      return Step::DataNotFoundKey;
    }
    return Step::DataNotFoundPrompt;
  }

  Step dataNotFoundPrompt() {
    screen_.emptyLine();
    screen_.tabToColumn(15);
    screen_.printPieces({hl("PAF "), {"data not found in "}, hl(state_.dataPath)}, true);
    screen_.emptyLine();
    screen_.tabToColumn(15);
    screen_.printPieces({{"Press <"}, hl("R"), {">e-enter or <"}, hl("Q"), {">uit"}}, true);
    return Step::DataNotFoundKey;
  }

  Step dataNotFoundKey() {
    return screen_.keyChoicePair("RrQq") == 1 ? Step::DataPathPrompt : Step::EndMenu;
  }

  Step mainMenu() {
    screen_.clearScreen();
    state_.namesFileName = state_.dataPath + "name2.dat";
    state_.marriagesFileName = state_.dataPath + "marr2.dat";
    screen_.tabToColumn(15);
    screen_.printPieces({{"<"}, hl("D"), {">escendant chart or <"}, hl("A"), {">hnentafel or <Q>uit ? "}}, true);
    const int choice = screen_.keyChoicePair("DdAaQq");
    if (choice == 3) return Step::QuitProgram;

    screen_.emptyLine();
    screen_.tabToColumn(13);
    screen_.printPieces({{"Do you want to print RIN numbers on the chart ["}, hl("Y"), {"/N] ? "}});
    state_.printRinNumbers = screen_.keyChoicePair("yYnN") == 1 ? "YES" : "NO";

    if (choice == 1) {
      screen_.clearScreen();
      state_.chartRole = "Ancestor";
      return Step::DescendantChart;
    }
    return Step::AhnentafelChart;
  }

  Step endMenu() {
    screen_.print(std::string(78, '-'), true);
    if (state_.printerUsed == "Y") {
      printer_.control("\x1b"
                       "P",
                       Loc::EndMenuPrinterReset);
      state_.printerUsed.clear();
      printer_.endJob(Loc::EndMenuPrinterJob);
    }
    screen_.emptyLine();
    screen_.emptyLine();
    screen_.print("Do you wish :   ");
    screen_.lineEnd();
    screen_.emptyLine();
    screen_.printPieces({{"    <"}, hl("N"), {">ew Data Base"}, {"    <"}, hl("S"), {">ame Data Base"},
                         {"  or   <"}, hl("Q"), {">uit"}},
                        true);
    const int choice = screen_.keyChoicePair("NnSsQq");
    screen_.clearScreen();
    if (choice == 1) return Step::FreshDataSet;
    if (choice == 2) return Step::DataSetCheck;
    return Step::KeepOrEraseQuestion;
  }

  Step keepOrEraseQuestion() {
    screen_.emptyLine();
    screen_.tabToColumn(15);
    screen_.printPieces({{"Do you want to <"}, hl("K"), {">eep or <"}, hl("E"), {">rase your Index file ? "}}, true);
    if (screen_.keyChoicePair("kKEe") == 2 && !state_.indexFileName.empty()) {
      // Erasing never fails for want of a file: what is not there is not
      // removed. An unfinished index an ended build left goes too. With no
      // data set found since the program started there is no index to name,
      // and nothing is erased.
      files_.close(FileSlot::Index, Loc::EraseIndexClose);
      if (files_.exists(state_.indexFileName)) files_.remove(state_.indexFileName, Loc::EraseIndexDelete);
      const std::size_t directoryEnd = state_.indexFileName.find_last_of("/\\") + 1;
      const std::string temporaryName = temporaryIndexFileName(state_.indexFileName.substr(0, directoryEnd));
      if (files_.exists(temporaryName)) files_.remove(temporaryName, Loc::EraseTemporaryDelete);
    }
    return Step::QuitProgram;
  }

  void quitProgram() {
    files_.closeAll({.individuals = Loc::QuitCloseIndividuals,
                     .marriages = Loc::QuitCloseMarriages,
                     .names = Loc::QuitCloseNames,
                     .index = Loc::QuitCloseIndex,
                     .chartText = Loc::QuitCloseChartText});
  }

  Platform& platform_;
  RunParts parts_;
  std::optional<std::string> dataPathAnswer_;
  Screen& screen_ = parts_.screen;
  RunState& state_ = parts_.state;
  ErrorRecovery& recovery_ = parts_.recovery;
  FileTable& files_ = parts_.files;
  PrinterPort& printer_ = parts_.printer;
  Session& session_ = parts_.session;
};

}  // namespace

int runProgram(Platform& platform, const ProgramOptions& options) {
  Program program(platform, options);
  return program.run();
}

}  // namespace kinrow
