#include "cli/family_source.h"

#include <algorithm>
#include <memory>
#include <ostream>

#include "cli/chart_source.h"
#include "family/read_gedcom.h"
#include "family/read_paf.h"
#include "gedcom/import_gedcom.h"
#include "paf/data_set_writer.h"
#include "paf/records.h"

namespace kinrow::cli {

namespace {

family::FamilyTree readDirectory(FileSystem& files, const std::string& directory, const std::string& shown) {
  struct Part {
    std::string_view name;
    std::size_t recordLength;
  };
  const Part parts[] = {{IndividualsFileName, IndividualRecordLength},
                        {MarriagesFileName, MarriageRecordLength},
                        {NamesFileName, NameRecordLength}};
  std::vector<std::unique_ptr<FileFailureHandler>> handlers;
  std::vector<std::unique_ptr<RecordChannel>> channels;
  for (const Part& part : parts) {
    const std::string fileName = fileInDirectory(directory, part.name);
    const std::string shownFile = fileInDirectory(shown, part.name);
    if (!files.exists(fileName))
      throw CommandFailure(shown + ": no PAF data set here (" + std::string(part.name) + " is missing)");
    std::unique_ptr<RecordFile> file;
    // Only read: nothing a command does can change the data set.
    if (files.openRecordFile(fileName, RecordAccess::ReadOnly, file) != IoStatus::Ok) {
      const std::string reason = files.failureReason();
      throw CommandFailure(shownFile + ": " + (reason.empty() ? "cannot be opened" : reason));
    }
    handlers.push_back(std::make_unique<FileFailureHandler>(shownFile));
    channels.push_back(std::make_unique<RecordChannel>(std::move(file), part.recordLength, *handlers.back()));
  }
  RecordChannel& individuals = *channels[0];
  if (individuals.lengthBytes(Loc::SelectIndividualsLength) == 0)
    throw CommandFailure(shown + ": no PAF data set here (INDIV2.DAT is empty)");
  const double highest = readHighestRin(individuals, Loc::SelectReadHeader);
  const std::uint64_t records = individuals.recordCount(Loc::SelectIndividualsLength);
  // A damaged header cannot send a reader past the records there are.
  const double last = records > 0 ? static_cast<double>(records - 1) : 0.0;
  const double bounded = std::min({highest, last, static_cast<double>(MaxRin)});
  const int highestRin = bounded >= 1 ? static_cast<int>(bounded) : 0;

  std::vector<std::uint8_t> rinList;
  const std::string rinListFile = fileInDirectory(directory, RinListFileName);
  // The list only adds the cross-references: one that cannot be read
  // leaves them out.
  if (files.exists(rinListFile) && !gedcom::readWholeFile(files, rinListFile, rinList)) rinList.clear();
  family::FamilyTree tree =
      family::readPaf(individuals, *channels[1], *channels[2], highestRin,
                      std::string_view(reinterpret_cast<const char*>(rinList.data()), rinList.size()));
  for (auto& channel : channels) {
    if (std::unique_ptr<RecordFile> file = channel->release()) (void)file->close();
  }
  return tree;
}

family::FamilyTree readGedcomFile(FileSystem& files, const std::string& name, const std::string& shown,
                                  std::ostream& err, bool verbose) {
  std::unique_ptr<RecordFile> input;
  std::uint64_t length = 0;
  if (files.openRecordFile(name, RecordAccess::ReadOnly, input) != IoStatus::Ok ||
      input->length(length) != IoStatus::Ok) {
    const std::string reason = input ? input->failureReason() : files.failureReason();
    throw CommandFailure(shown + ": " + (reason.empty() ? "cannot be read" : reason));
  }
  // The file is read a part at a time as the reader goes, so it is never
  // held whole.
  gedcom::GedcomFileParts parts(*input, length);
  gedcom::Reports reports;
  family::GedcomReading reading = family::readGedcom(parts.source(), reports);
  bool refused = false;
  const std::string readProblem = parts.problem(refused);
  (void)input->close();
  if (refused) throw CommandFailure(shown + ": " + readProblem);
  if (!readProblem.empty()) reports.add(0, readProblem, gedcom::Reports::Always);
  if (reading.notGedcom && reading.headMissing)
    throw CommandFailure(shown + ": neither a PAF data directory nor a GEDCOM file (it does not begin with 0 HEAD)");
  reports.tell(err, shown, verbose);
  if (reading.notGedcom) throw CommandFailure(shown + " is not a GEDCOM file (" + reading.failure + ")");
  return std::move(reading.tree);
}

}  // namespace

family::FamilyTree readFamilySource(FileSystem& files, const std::string& source, std::ostream& err, bool verbose) {
  const std::string shown = shownArgument(source);
  if (files.directoryAccess(source) != DirectoryAccess::Missing) return readDirectory(files, source, shown);
  if (!files.exists(source)) throw CommandFailure(shown + ": " + unreadableSourceReason(files, source));
  return readGedcomFile(files, source, shown, err, verbose);
}

}  // namespace kinrow::cli
