// What the steps of one run of the program share.
#pragma once

#include <array>
#include <string>

#include "console/screen.h"
#include "io/file_table.h"
#include "io/printer_port.h"

namespace kinrow {

// Where a chart goes besides the screen. Both charts set the switches from
// their output prompts; they keep their values from one chart to the next
// and are off at program start.
struct OutputTarget {
  bool disk = false;
  bool printer = false;
};

// The marriage most recently read by a person entry of the descendant chart.
// It carries from entry to entry and from chart to chart; only the data set
// check empties it.
struct LastMarriage {
  std::string dateText;
  std::array<std::string, 4> placeTexts;
  void clear() {
    dateText.clear();
    for (auto& place : placeTexts) place.clear();
  }
};

// The three PAF files of a data set.
enum class PafFile { Individuals, Marriages, Names };

struct RunState {
  // As typed, always ending in a separator: "/" when it was typed with "/"
  // and no "\", "\" otherwise.
  std::string dataPath;
  // Where the index and the chart files go when not in the data directory
  // (the command line's work directory), ending in "/" or "\"; empty: the
  // data directory.
  std::string workDirectory;
  // The command line's work directory, which a new data set starts with
  // again; and the root of the default one and the current directory
  // (ProgramOptions).
  std::string givenWorkDirectory;
  std::string defaultWorkRoot;
  std::string currentDirectory;
  // Kept apart from the DataPath, which a new path replaces: the index the
  // end of the program keeps or erases is that of the last data set found.
  std::string indexFileName;  // empty until a data set has been found
  std::string printRinNumbers = "NO";  // "YES" or "NO"
  std::string chartRole;               // "Ancestor" or "Descendant"
  std::string printerUsed;             // "Y" or empty
  OutputTarget outputs;
  LastMarriage lastMarriage;

  // A PAF file of the data set in DataPath: the DataPath and the file's
  // fixed name.
  std::string fileName(PafFile file) const {
    switch (file) {
      case PafFile::Individuals:
        return dataPath + "indiv2.dat";
      case PafFile::Marriages:
        return dataPath + "marr2.dat";
      case PafFile::Names:
        return dataPath + "name2.dat";
    }
    return dataPath;
  }

  // The files of the data set, which no output of the run may replace.
  RunInputs dataSetFiles() const {
    return RunInputs{fileName(PafFile::Individuals), fileName(PafFile::Marriages), fileName(PafFile::Names)};
  }
  // The files a chart reads: the data set's and the index.
  RunInputs chartInputs() const {
    RunInputs inputs = dataSetFiles();
    inputs.add(indexFileName);
    return inputs;
  }

  // The directory of the index and the chart files, ending in a separator:
  // the work directory when there is one, else the data directory.
  const std::string& outputDirectory() const { return workDirectory.empty() ? dataPath : workDirectory; }
};

class ErrorRecovery;

// Everything a step works with.
struct Session {
  Screen& screen;
  FileTable& files;
  PrinterPort& printer;
  ErrorRecovery& recovery;
  RunState& state;
};

}  // namespace kinrow
