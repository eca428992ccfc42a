#include "io/file_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/memory_file_system.h"
#include "support/recording_failure_handler.h"

namespace kinrow::test {
namespace {

// Closing every file at once reports each file's close at that file's own
// step, whichever of them fail.
TEST(FileTable, CloseAllReportsEachFileAtItsOwnLocation) {
  const CloseAllLocations at{.individuals = Loc::TrailerCloseIndividuals,
                             .marriages = Loc::TrailerCloseMarriages,
                             .names = Loc::TrailerCloseNames,
                             .index = Loc::TrailerCloseIndex,
                             .chartText = Loc::TrailerCloseChartText};
  MemoryFileSystem fs;
  fs.addDirectory("C:/PAF");
  fs.setFault([](const Operation& op) {
    return op.kind == OpKind::CloseRecord || op.kind == OpKind::CloseText ? IoStatus::DeviceFault : IoStatus::Ok;
  });
  RecordingFailureHandler handler;
  FileTable files(fs, handler);
  files.open(FileSlot::Individuals, "C:/PAF/indiv2.dat", 92, RecordAccess::ReadWriteCreate, Loc::PafOpenIndividuals);
  files.open(FileSlot::Marriages, "C:/PAF/marr2.dat", 28, RecordAccess::ReadWriteCreate, Loc::PafOpenMarriages);
  files.open(FileSlot::Names, "C:/PAF/name2.dat", 21, RecordAccess::ReadWriteCreate, Loc::PafOpenNames);
  files.open(FileSlot::Index, "C:/PAF/kinrow.idx", 12, RecordAccess::ReadWriteCreate, Loc::IndexOpenForChart);
  files.createText("C:/PAF/AHNENTAF.TXT", Loc::AhnentafelCreateChartFile);
  files.closeAll(at);
  EXPECT_EQ(handler.failures, (std::vector<Failure>{{FailureKind::DeviceFault, Loc::TrailerCloseIndividuals},
                                                    {FailureKind::DeviceFault, Loc::TrailerCloseMarriages},
                                                    {FailureKind::DeviceFault, Loc::TrailerCloseNames},
                                                    {FailureKind::DeviceFault, Loc::TrailerCloseIndex},
                                                    {FailureKind::DeviceFault, Loc::TrailerCloseChartText}}));
  EXPECT_EQ(fs.openFiles(), 0);
}

// An open never closes a file behind its owner's back (where a failing close
// would be reported at the open's step): a slot that is taken is refused.
TEST(FileTable, OpeningATakenSlotIsRefused) {
  MemoryFileSystem fs;
  fs.addDirectory("C:/PAF");
  RecordingFailureHandler handler;
  FileTable files(fs, handler);
  files.open(FileSlot::Marriages, "C:/PAF/marr2.dat", 28, RecordAccess::ReadWriteCreate, Loc::PafOpenMarriages);
  EXPECT_THROW(files.open(FileSlot::Marriages, "C:/PAF/marr2.dat", 28, RecordAccess::ReadOnly, Loc::PafOpenMarriages),
               std::logic_error);
  files.createText("C:/PAF/AHNENTAF.TXT", Loc::AhnentafelCreateChartFile);
  EXPECT_THROW(files.createText("C:/PAF/AHNENTAF.TXT", Loc::AhnentafelCreateChartFile), std::logic_error);
  EXPECT_EQ(fs.openFiles(), 2);
  EXPECT_TRUE(handler.failures.empty());
}

}  // namespace
}  // namespace kinrow::test
