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
  const OpenedDataSet set = openDataSet(files, directory, shown);
  std::vector<std::uint8_t> rinList;
  const std::string rinListFile = fileInDirectory(directory, RinListFileName);
  // The list only adds the cross-references: one that cannot be read
  // leaves them out.
  if (files.exists(rinListFile) && !gedcom::readWholeFile(files, rinListFile, rinList)) rinList.clear();
  family::FamilyTree tree =
      family::readPaf(*set.individuals, *set.marriages, *set.names, set.highestRin,
                      std::string_view(reinterpret_cast<const char*>(rinList.data()), rinList.size()));
  for (RecordChannel* channel : {set.individuals.get(), set.marriages.get(), set.names.get()}) {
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
