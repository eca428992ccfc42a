#include "cli/family_source.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/chart_source.h"
#include "gedcom/import_gedcom.h"
#include "support/memory_file_system.h"
#include "support/paf_builder.h"

namespace kinrow::cli {
namespace {

using test::MemoryFileSystem;
using test::PafBuilder;

const std::string Gedcom =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Иван /Тихонов/\n1 SEX M\n1 BIRT\n2 DATE 3 MAR 2024\n2 PLAC Oslo, Norway\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Sofía /Ortega/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Emma /Тихонова/\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I9@\n"
    "0 TRLR\n";

std::string failureOf(MemoryFileSystem& fs, const std::string& source) {
  std::ostringstream err;
  try {
    readFamilySource(fs, source, err, false);
  } catch (const CommandFailure& failure) {
    return failure.what();
  }
  return "(no failure)";
}

TEST(FamilySource, ReadsAGedcomFileKnownByItsContent) {
  MemoryFileSystem fs;
  fs.putFile("/tree.txt", Gedcom);
  std::ostringstream err;
  const family::FamilyTree tree = readFamilySource(fs, "/tree.txt", err, false);
  ASSERT_EQ(tree.size(), 3);
  EXPECT_EQ(tree.person(0).name()->surname, "Тихонов");
  EXPECT_EQ(tree.father(2), 0);
  EXPECT_EQ(tree.mother(2), 1);
  EXPECT_EQ(err.str(), "kinrow: /tree.txt: 1 repair or loss in reading it (--verbose lists them)\n");
  std::ostringstream verbose;
  (void)readFamilySource(fs, "/tree.txt", verbose, true);
  EXPECT_EQ(verbose.str(), "/tree.txt:21: CHIL @I9@ names no individual of the file: left out\n");
  // Only read.
  EXPECT_FALSE(fs.openedForWriting("/tree.txt"));
}

TEST(FamilySource, ReadsADataSetMadeByImportWithItsCrossReferences) {
  MemoryFileSystem fs;
  fs.putFile("/in.ged", Gedcom);
  std::ostringstream out, err;
  ASSERT_EQ(gedcom::runImport(fs, "/in.ged", "/data", out, err), 0) << err.str();
  const family::FamilyTree tree = readFamilySource(fs, "/data", err, false);
  ASSERT_EQ(tree.size(), 3);
  EXPECT_EQ(tree.person(1).xref, "@I2@");
  EXPECT_EQ(tree.byXref("@I3@"), 2);
  EXPECT_EQ(tree.person(0).event(family::EventKind::Birth)->date.text(), "3 Mar 2024");
  EXPECT_EQ(tree.person(1).name()->given, "Sof\u00eda");
  EXPECT_EQ(tree.father(2), 0);
}

TEST(FamilySource, ReadsADataSetWithoutRinList) {
  MemoryFileSystem fs;
  PafBuilder paf;
  paf.person('M', "Ashford", "Daniel", "James");
  paf.person('F', "Ortega", "Sof\xa1" "a");
  paf.family(1, 2);
  paf.writeTo(fs, "/data/fam");
  std::ostringstream err;
  const family::FamilyTree tree = readFamilySource(fs, "/data/fam", err, false);
  ASSERT_EQ(tree.size(), 2);
  EXPECT_EQ(tree.person(0).name()->given, "Daniel James");
  EXPECT_EQ(tree.person(1).name()->given, "Sof\u00eda");
  EXPECT_EQ(tree.person(0).spouseFamilies, std::vector<family::FamilyId>{0});
  EXPECT_TRUE(err.str().empty());
}

TEST(FamilySource, FailsAsTheChartSourceFails) {
  MemoryFileSystem fs;
  fs.putFile("/notes.txt", "hello\n");
  fs.putFile("/nobody.ged", "0 HEAD\n0 @F1@ FAM\n0 TRLR\n");
  fs.addDirectory("/empty");
  fs.addDirectory("/half");
  fs.putFile("/half/INDIV2.DAT", "");
  fs.putFile("/half/MARR2.DAT", "");
  fs.putFile("/half/NAME2.DAT", "");
  EXPECT_EQ(failureOf(fs, "/missing"), "/missing: no such file or directory");
  EXPECT_EQ(failureOf(fs, "/notes.txt"),
            "/notes.txt: neither a PAF data directory nor a GEDCOM file (it does not begin with 0 HEAD)");
  EXPECT_EQ(failureOf(fs, "/nobody.ged"), "/nobody.ged is not a GEDCOM file (it holds no individual (INDI))");
  EXPECT_EQ(failureOf(fs, "/empty"), "/empty: no PAF data set here (INDIV2.DAT is missing)");
  EXPECT_EQ(failureOf(fs, "/half"), "/half: no PAF data set here (INDIV2.DAT is empty)");
  // The same words as the chart source's.
  for (const std::string source : {"/missing", "/notes.txt", "/nobody.ged", "/empty", "/half"}) {
    std::ostringstream err;
    std::string chartFailure;
    try {
      ChartSource chart(fs, source, err, false);
    } catch (const CommandFailure& failure) {
      chartFailure = failure.what();
    }
    EXPECT_EQ(failureOf(fs, source), chartFailure) << source;
  }
}

}  // namespace
}  // namespace kinrow::cli
