#include "flow/program.h"

#include <optional>
#include <string>
#include <vector>

#include "charts/ahnentafel/ahnentafel_chart.h"
#include "charts/descendant/descendant_chart.h"
#include "console/screen.h"
#include "flow/error_recovery.h"
#include "flow/run_parts.h"
#include "session/run_state.h"
#include "session/step.h"
#include "index/build_ancestor_index.h"
#include "index/index_origin.h"
#include "index/index_step.h"
#include "io/file_table.h"
#include "io/printer_port.h"
#include "terminal/key_decoder.h"

namespace kinrow {

namespace {

constexpr const char* NoticeLine = "Charts from PAF 2.x data sets; the data files are only read.";

class Program {
 public:
  Program(Platform& platform, const ProgramOptions& options)
      : platform_(platform), parts_(platform), dataPathAnswer_(options.dataPath) {
    // Names are formed by appending to it, with the separator it uses.
    parts_.state.workDirectory = options.workDirectory;
    std::string& work = parts_.state.workDirectory;
    if (!work.empty() && work.back() != '/' && work.back() != '\\')
      work += work.find('/') == std::string::npos && work.find('\\') != std::string::npos ? '\\' : '/';
    parts_.state.givenWorkDirectory = work;
    parts_.state.defaultWorkRoot = options.defaultWorkRoot;
    parts_.state.currentDirectory = options.currentDirectory;
    // Chart text reaches the disk before the program waits for the user.
    parts_.screen.setBeforeKeyWait([this] { parts_.files.flushQuietly(); });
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
    parts_.files.closeAllQuietly();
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
      case Step::IndexStep: return runIndexStep(parts_.session);
      case Step::MainMenu: return mainMenu();
      case Step::DescendantChart: return runDescendantChart(parts_.session);
      case Step::AhnentafelChart: return runAhnentafelChart(parts_.session);
      case Step::EndMenu: return endMenu();
      case Step::KeepOrEraseQuestion: return keepOrEraseQuestion();
      case Step::QuitProgram: return Step::QuitProgram;
    }
    return Step::QuitProgram;
  }

  Step titleScreen() {
    parts_.screen.clearScreen();
    parts_.files.closeAllQuietly();
    parts_.screen.setColour(NormalColour, 0);
    parts_.screen.tabToColumn(35);
    parts_.screen.print("KINROW.EXE", true);
    parts_.screen.tabToColumn(28);
    parts_.screen.print("Version 2.3, 5 Dec 1994", true);
    parts_.screen.tabToColumn(16);
    parts_.screen.print(NoticeLine, true);
    return Step::FreshDataSet;
  }

  Step freshDataSet() {
    parts_.screen.emptyLine();
    parts_.screen.emptyLine();
    parts_.screen.emptyLine();
    parts_.state.dataPath.clear();
    return Step::DataPathPrompt;
  }

  Step dataPathPrompt() {
    // A default work directory was the last data set's own.
    parts_.state.workDirectory = parts_.state.givenWorkDirectory;
    parts_.screen.tabToColumn(15);
    parts_.screen.printPieces({{"Enter "}, hl("drive:\\path"), {" of "}, hl("PAF"), {" data files ?  "}});
    parts_.state.dataPath = parts_.screen.readLine(answerGivenAhead());
    // The DataPath ends in a separator: the "\\" of a DOS path, or the "/"
    // of a path typed with "/" only, so the screens show the names formed
    // from it as the user writes paths.
    std::string& path = parts_.state.dataPath;
    const bool posix = path.find('/') != std::string::npos && path.find('\\') == std::string::npos;
    if (path.empty() || (path.back() != '\\' && !(posix && path.back() == '/'))) path += posix ? '/' : '\\';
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
    parts_.state.lastMarriage.clear();
    try {
      ErrorRecovery::DataSetCheckScope scope(parts_.recovery);
      // Only read access is needed to find the data set: nothing is made,
      // written or locked in its directory. A directory without INDIV2.DAT
      // has no data set; a directory that is not there, or an INDIV2.DAT
      // that cannot be read, fails below with the "Path " message.
      if (!parts_.files.exists(parts_.state.fileName(PafFile::Individuals)) &&
          parts_.files.directoryAccess(parts_.state.dataPath) != DirectoryAccess::Missing)
        return Step::DataNotFoundPrompt;
      RecordChannel& individuals = parts_.files.open(FileSlot::Individuals, parts_.state.fileName(PafFile::Individuals),
                                                     92, RecordAccess::ReadOnly, Loc::DataSetOpen);
      const std::uint64_t length = individuals.lengthBytes(Loc::DataSetLength);
      parts_.files.close(FileSlot::Individuals, Loc::DataSetClose);
      // An empty INDIV2.DAT holds no data set; it stays as it is.
      if (length > 0) return Step::IndexStep;
    } catch (const DataSetCheckFailed&) {
      return Step::DataNotFoundKey;
    }
    return Step::DataNotFoundPrompt;
  }

  Step dataNotFoundPrompt() {
    parts_.screen.emptyLine();
    parts_.screen.tabToColumn(15);
    parts_.screen.printPieces({hl("PAF "), {"data not found in "}, hl(parts_.state.dataPath)}, true);
    parts_.screen.emptyLine();
    parts_.screen.tabToColumn(15);
    parts_.screen.printPieces({{"Press <"}, hl("R"), {">e-enter or <"}, hl("Q"), {">uit"}}, true);
    return Step::DataNotFoundKey;
  }

  Step dataNotFoundKey() { return parts_.screen.keyChoicePair("RrQq") == 1 ? Step::DataPathPrompt : Step::EndMenu; }

  Step mainMenu() {
    parts_.screen.clearScreen();
    parts_.screen.tabToColumn(15);
    parts_.screen.printPieces({{"<"}, hl("D"), {">escendant chart or <"}, hl("A"), {">hnentafel or <Q>uit ? "}}, true);
    const int choice = parts_.screen.keyChoicePair("DdAaQq");
    if (choice == 3) return Step::QuitProgram;

    parts_.screen.emptyLine();
    parts_.screen.tabToColumn(13);
    parts_.screen.printPieces({{"Do you want to print RIN numbers on the chart ["}, hl("Y"), {"/N] ? "}});
    parts_.state.printRinNumbers = parts_.screen.keyChoicePair("yYnN") == 1 ? "YES" : "NO";

    if (choice == 1) {
      parts_.screen.clearScreen();
      parts_.state.chartRole = "Ancestor";
      return Step::DescendantChart;
    }
    return Step::AhnentafelChart;
  }

  Step endMenu() {
    parts_.screen.print(std::string(78, '-'), true);
    if (parts_.state.printerUsed == "Y") {
      parts_.printer.control(
          "\x1b"
          "P",
          Loc::EndMenuPrinterReset);
      parts_.state.printerUsed.clear();
      parts_.printer.endJob(Loc::EndMenuPrinterJob);
    }
    parts_.screen.emptyLine();
    parts_.screen.emptyLine();
    parts_.screen.print("Do you wish :   ");
    parts_.screen.lineEnd();
    parts_.screen.emptyLine();
    parts_.screen.printPieces({{"    <"},
                               hl("N"),
                               {">ew Data Base"},
                               {"    <"},
                               hl("S"),
                               {">ame Data Base"},
                               {"  or   <"},
                               hl("Q"),
                               {">uit"}},
                              true);
    const int choice = parts_.screen.keyChoicePair("NnSsQq");
    parts_.screen.clearScreen();
    if (choice == 1) return Step::FreshDataSet;
    if (choice == 2) return Step::DataSetCheck;
    return Step::KeepOrEraseQuestion;
  }

  Step keepOrEraseQuestion() {
    parts_.screen.emptyLine();
    parts_.screen.tabToColumn(15);
    parts_.screen.printPieces({{"Do you want to <"}, hl("K"), {">eep or <"}, hl("E"), {">rase your Index file ? "}},
                              true);
    if (parts_.screen.keyChoicePair("kKEe") == 2 && !parts_.state.indexFileName.empty()) {
      // Erasing never fails for want of a file: what is not there is not
      // removed. An unfinished index an ended build left goes too. With no
      // data set found since the program started there is no index to name,
      // and nothing is erased.
      parts_.files.close(FileSlot::Index, Loc::EraseIndexClose);
      if (parts_.files.exists(parts_.state.indexFileName))
        parts_.files.remove(parts_.state.indexFileName, Loc::EraseIndexDelete);
      removeIndexOrigin(parts_.files.fileSystem(), parts_.state.indexFileName);
      // The run holds the directory's lock: a build's temporary there is one
      // that did not finish.
      const std::size_t directoryEnd = parts_.state.indexFileName.find_last_of("/\\") + 1;
      removeIndexLeftovers(parts_.files, parts_.state.indexFileName.substr(0, directoryEnd), Loc::EraseTemporaryDelete);
    }
    return Step::QuitProgram;
  }

  void quitProgram() {
    parts_.files.closeAll({.individuals = Loc::QuitCloseIndividuals,
                           .marriages = Loc::QuitCloseMarriages,
                           .names = Loc::QuitCloseNames,
                           .index = Loc::QuitCloseIndex,
                           .chartText = Loc::QuitCloseChartText});
  }

  Platform& platform_;
  // The objects of the run; the steps reach them as parts_.session.
  RunParts parts_;
  std::optional<std::string> dataPathAnswer_;
};

}  // namespace

int runProgram(Platform& platform, const ProgramOptions& options) {
  Program program(platform, options);
  return program.run();
}

}  // namespace kinrow
