// What a chart command charts: SOURCE, a PAF data directory (only read) or
// a GEDCOM file (imported into memory, nothing written beside it), and WHO,
// the individual of SOURCE a chart is about, given as a RIN, a GEDCOM
// cross-reference, or a name found by the family model's name search. The
// ancestor index a chart needs is built in memory, so a command
// leaves no file behind.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/command_failure.h"
#include "family/family.h"
#include "io/failure.h"
#include "io/file_table.h"
#include "platform/platform.h"

namespace kinrow {
class OutputWriter;
}

namespace kinrow::cli {

// The failure handler of one file a command reads or writes: any failure
// ends the command with "NAME: reason".
class FileFailureHandler final : public FailureHandler {
 public:
  explicit FileFailureHandler(std::string name) : name_(std::move(name)) {}
  void handle(const Failure& failure) override;

 private:
  std::string name_;
};

// A text given on the command line (in the locale's character set) as the
// code page 437 text a data set holds: letters code page 437 lacks lose
// their accents as the GEDCOM import makes them lose them.
std::string argumentAsCp437(const std::string& native);
// A text for a message: control characters of an argument shown as "?",
// those below 32, DEL and the 8-bit ones written in UTF-8.
std::string shownArgument(std::string_view native);

// One individual of a source as a command lists it: the RIN, the GEDCOM
// cross-reference (when the source is a GEDCOM file), the name as the
// candidate screen shows it and the birth (or christening) and death (or
// burial), all in code page 437.
struct PersonListing {
  int rin = 0;
  std::string xref;
  std::string name;   // "SURNAME, Given1 Given2"
  std::string birth;  // "b: 12 Mar 1702", "ch: ..." or empty
  std::string death;  // "d: ...", "bu: ..." or empty
  // The line: RIN, cross-reference, name, birth and death.
  std::string line() const;
};

// The three files of the PAF data set in `directory` (`shown` in messages),
// opened to be only read, and its highest RIN within the records there
// are. Throws CommandFailure when there is none or a file cannot be opened.
struct OpenedDataSet {
  std::vector<std::unique_ptr<FileFailureHandler>> handlers;  // before the channels, which report to them
  std::unique_ptr<RecordChannel> individuals, marriages, names;
  int highestRin = 0;
};
OpenedDataSet openDataSet(FileSystem& files, const std::string& directory, const std::string& shown);

// Why SOURCE, which is neither a directory nor a file that is there,
// cannot be read: in the system's words where it has them (a loop of
// symbolic links, no permission), else "no such file or directory".
std::string unreadableSourceReason(FileSystem& files, const std::string& source);

class ChartSource {
 public:
  // Opens SOURCE, a name as `files` takes it (the commands' file system
  // takes the command line's names as they are). A GEDCOM file's import
  // report goes to `err` whole with `verbose`, else as one line counting
  // it. Throws CommandFailure when SOURCE cannot be charted.
  ChartSource(FileSystem& files, const std::string& source, std::ostream& err, bool verbose);
  ~ChartSource();
  ChartSource(const ChartSource&) = delete;
  ChartSource& operator=(const ChartSource&) = delete;

  // SOURCE as given, for messages.
  const std::string& shownName() const { return shown_; }
  bool fromGedcom() const { return gedcom_; }

  RecordChannel& individuals() { return *individuals_; }
  RecordChannel& marriages() { return *marriages_; }
  RecordChannel& names() { return *names_; }

  // The RINs run from 1 to this: the header's highestRin, within the
  // records INDIV2.DAT holds.
  int highestRin() const { return highestRin_; }
  // The cross-reference of a RIN of a GEDCOM source ("@I12@"); empty for a
  // data directory.
  std::string xrefOf(int rin) const;
  std::optional<int> rinOfXref(std::string_view xref) const;

  PersonListing listing(int rin);

  // SOURCE read into the family model, the first time it is asked for; what
  // reading it repaired or left out is not told again.
  const family::FamilyTree& familyTree();

  // The ancestor index of `baseRin` through `generationCount` generations,
  // built in memory; the channel lives as long as the source, until the
  // next build.
  // An index that meets the entry limit is told on `notices`, with how far
  // it got, so a chart cut short never passes for a whole one.
  // (`maxEntries` is the index's own limit but in tests.)
  RecordChannel& buildIndex(double baseRin, double generationCount, std::ostream* notices = nullptr,
                            std::uint64_t maxEntries = std::uint64_t{1} << 24);
  // An index larger than a few megabytes goes on in a temporary file in
  // `directory` (of `files`), which nothing keeps: it is removed when the
  // source is done with it, or by the ending signals.
  // What runs that were killed left there is removed first.
  void keepLargeIndexIn(FileSystem& files, std::string directory);
  // The stem of the temporary names of large indexes.
  static constexpr std::string_view SpillStem = "kinrow-index";

 private:
  void openDirectory(FileSystem& files, const std::string& directory);
  void openGedcom(const std::vector<std::uint8_t>& bytes, std::ostream& err, bool verbose);

  std::string shown_;
  FileSystem& files_;
  std::string source_;
  std::unique_ptr<family::FamilyTree> tree_;
  bool gedcom_ = false;
  std::vector<std::unique_ptr<FileFailureHandler>> handlers_;
  std::unique_ptr<RecordChannel> individuals_, marriages_, names_;
  FileSystem* spillFiles_ = nullptr;
  std::string spillDirectory_;
  std::unique_ptr<OutputWriter> spillWriter_;  // before the index, which writes into it
  std::unique_ptr<RecordChannel> index_;
  int highestRin_ = 0;
  std::vector<std::string> xrefs_;  // by RIN - 1
  std::unordered_map<std::string, int> rinOfXref_;
};

// The individual WHO names: none given is RIN 1, a RIN is taken as the
// source holds it; a cross-reference or a name ("Surname, Given", "Given
// Surname", a surname, as given on the command line) is found by the family
// model's name search (chosenPerson of cli/family_source.h), SOURCE read
// into the model for it, once for the source. The RIN is the same in both
// readings (a data set's RIN; a GEDCOM file's INDI in file order). Throws
// CommandFailure for a RIN out of range, a name that names nobody and one
// that names several (with the candidates as its details).
int chosenIndividual(ChartSource& source, const std::optional<std::string>& who);

}  // namespace kinrow::cli
