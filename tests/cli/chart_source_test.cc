#include "cli/chart_source.h"

#include <gtest/gtest.h>

#include <sstream>

#include "index/ancestor_index.h"
#include "support/memory_file_system.h"
#include "support/paf_builder.h"

namespace kinrow::cli {
namespace {

using test::MemoryFileSystem;
using test::PafBuilder;

// Three Ashfords, a surname with an accented last letter, one of several
// words and one to be found by its beginning.
struct DataSetFixture {
  MemoryFileSystem fs;
  std::ostringstream err;

  DataSetFixture() {
    PafBuilder paf;
    paf.person('M', "Ashford", "Daniel", "James");      // 1
    paf.person('F', "Ortega", "Sof\xa1" "a");           // 2
    paf.person('F', "Ashford", "Emily", "Claire");      // 3
    paf.person('M', "Ashford", "Robert");               // 4
    paf.person('F', "M\x81ller", "Marie");              // 5
    paf.person('F', "van der Berg", "Anna");            // 6
    paf.person('M', "Garner", "Tom");                   // 7
    paf.person('M', "Dub\x82", "Jean");                 // 8: an accented last letter
    paf.details(1).birthDate = pafDate(1988, 3, 12);
    paf.details(4).deathDate = pafDate(2001);
    paf.family(4, 0, {1, 3});
    paf.writeTo(fs, "/data/fam");
  }
};

int chosen(DataSetFixture& f, const std::optional<std::string>& who) {
  ChartSource source(f.fs, "/data/fam", f.err, false);
  return chosenIndividual(source, who);
}

std::string failureOf(DataSetFixture& f, const std::optional<std::string>& who,
                      std::vector<std::string>* details = nullptr) {
  ChartSource source(f.fs, "/data/fam", f.err, false);
  try {
    chosenIndividual(source, who);
  } catch (const CommandFailure& failure) {
    if (details) *details = failure.details();
    return failure.what();
  }
  return "(no failure)";
}

TEST(ChartSource, EveryFormOfWhoNamesItsIndividual) {
  struct Case {
    std::optional<std::string> who;
    int rin;
  } cases[] = {
      {std::nullopt, 1},
      {"3", 3},
      {"0003", 3},
      {" 7 ", 7},
      {"Ashford, Daniel", 1},
      {"ASHFORD,daniel", 1},
      {"Ashford, Daniel James", 1},
      {"Daniel Ashford", 1},
      {"Daniel James Ashford", 1},
      {"Emily Ashford", 3},
      {"Ortega", 2},
      {"M\xc3\xbcller", 5},  // typed in UTF-8, stored in code page 437
      {"Dub\xc3\xa9", 8},
      {"Muller", 5},  // the same name with the accents set aside
      {"dube, jean", 8},
      {"Jean Dub\xc3\xa9", 8},
      {"van der berg", 6},
      {"Anna van der Berg", 6},
      {"van der Berg, Anna", 6},
  };
  DataSetFixture f;
  for (const Case& c : cases) EXPECT_EQ(chosen(f, c.who), c.rin) << c.who.value_or("(none)");
}

TEST(ChartSource, WhoThatNamesNoneOrSeveralIsRefusedWithTheReason) {
  DataSetFixture f;
  EXPECT_EQ(failureOf(f, "Smith"), "nobody named \"Smith\" in /data/fam");
  EXPECT_EQ(failureOf(f, "Ashford, Dan"), "nobody named \"Ashford, Dan\" in /data/fam");
  EXPECT_EQ(failureOf(f, "Mull"), "nobody named \"Mull\" in /data/fam");  // near, not the same name
  EXPECT_EQ(failureOf(f, "9"), "RIN 9 is not in /data/fam: its RINs run from 1 to 8");
  EXPECT_EQ(failureOf(f, "0"), "RIN 0 is not in /data/fam: its RINs run from 1 to 8");
  EXPECT_EQ(failureOf(f, "-5"), "RIN -5 is not in /data/fam: its RINs run from 1 to 8");
  EXPECT_EQ(failureOf(f, "123456789012"), "RIN 123456789012 is not in /data/fam: its RINs run from 1 to 8");
  EXPECT_EQ(failureOf(f, "@I1@"),
            "@I1@ is a GEDCOM cross-reference, and /data/fam has none (it was not made from a GEDCOM file): give a RIN "
            "or a name");

  std::vector<std::string> candidates;
  EXPECT_EQ(failureOf(f, "Ashford", &candidates),
            "3 individuals are named \"Ashford\" in /data/fam; give the RIN of the one to chart:");
  EXPECT_EQ(candidates, (std::vector<std::string>{"    1  ASHFORD, Daniel James  b: 12 Mar 1988",
                                                  "    3  ASHFORD, Emily Claire", "    4  ASHFORD, Robert  d: 2001"}));
}

TEST(ChartSource, ADataDirectoryIsOnlyRead) {
  DataSetFixture f;
  {
    ChartSource source(f.fs, "/data/fam", f.err, false);
    EXPECT_FALSE(source.fromGedcom());
    EXPECT_EQ(source.highestRin(), 8);
    RecordChannel& index = source.buildIndex(1, 10);
    EXPECT_EQ(AncestorIndexReader(index).entryCount(Loc::AhnentafelIndexLength), 2u);  // Daniel and his father
    EXPECT_EQ(source.listing(4).line(), "    4  ASHFORD, Robert  d: 2001");
  }
  for (const char* name : {"/data/fam/INDIV2.DAT", "/data/fam/MARR2.DAT", "/data/fam/NAME2.DAT"})
    EXPECT_FALSE(f.fs.openedForWriting(name)) << name;
  EXPECT_EQ(f.fs.fileNames().size(), 3u);
}

const std::string SmallGedcom =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @P7@ INDI\n1 NAME Daniel /Ashford/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @P3@ INDI\n1 NAME Richard /Ashford/\n1 SEX M\n1 FAMS @F1@\n1 BIRT\n2 DATE 1702\n"
    "0 @P9@ INDI\n1 NAME Marie /M\xc3\xbcller/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @P3@\n1 WIFE @P9@\n1 CHIL @P7@\n"
    "0 TRLR\n";

TEST(ChartSource, AGedcomFileIsChartedFromMemoryByItsCrossReferences) {
  MemoryFileSystem fs;
  fs.putFile("/in/tree.txt", SmallGedcom);  // known by its content, not its name
  std::ostringstream err;
  ChartSource source(fs, "/in/tree.txt", err, false);
  EXPECT_TRUE(source.fromGedcom());
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(source.highestRin(), 3);
  EXPECT_EQ(chosenIndividual(source, "@P3@"), 2);
  EXPECT_EQ(chosenIndividual(source, "@P9@"), 3);
  EXPECT_EQ(chosenIndividual(source, "Marie M\xc3\xbcller"), 3);
  EXPECT_EQ(source.listing(2).line(), "    2  @P3@        ASHFORD, Richard  b: 1702");
  EXPECT_THROW(chosenIndividual(source, "@P4@"), CommandFailure);
  RecordChannel& index = source.buildIndex(1, 10);
  EXPECT_EQ(AncestorIndexReader(index).entryCount(Loc::AhnentafelIndexLength), 3u);
  EXPECT_EQ(fs.fileNames(), std::vector<std::string>{"/in/tree.txt"});
}

TEST(ChartSource, TheImportReportIsCountedOrListed) {
  MemoryFileSystem fs;
  fs.putFile("/in/t.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n1 FAMS @F9@\n0 TRLR\n");
  std::ostringstream quiet, verbose;
  { ChartSource source(fs, "/in/t.ged", quiet, false); }
  { ChartSource source(fs, "/in/t.ged", verbose, true); }
  EXPECT_EQ(quiet.str(), "kinrow: /in/t.ged: 1 repair or loss in reading it (--verbose lists them)\n");
  EXPECT_NE(verbose.str().find("/in/t.ged:4: "), std::string::npos) << verbose.str();
}

TEST(ChartSource, WhatCannotBeChartedIsSaidSo) {
  MemoryFileSystem fs;
  fs.addDirectory("/empty");
  fs.putFile("/in/notes.txt", "these are no records\n");
  std::ostringstream err;
  const auto failure = [&](const std::string& source) -> std::string {
    try {
      ChartSource opened(fs, source, err, false);
    } catch (const CommandFailure& f) {
      return f.what();
    }
    return "(opened)";
  };
  EXPECT_EQ(failure("/nowhere"), "/nowhere: no such file or directory");
  EXPECT_EQ(failure("/empty"), "/empty: no PAF data set here (INDIV2.DAT is missing)");
  EXPECT_EQ(failure("/in/notes.txt"),
            "/in/notes.txt: neither a PAF data directory nor a GEDCOM file (it does not begin with 0 HEAD)");
}

}  // namespace
}  // namespace kinrow::cli

namespace kinrow::cli {
namespace {

// RIN 1 his own father and mother: every generation of the index doubles,
// so a short build passes the memory limit of the index.
TEST(ChartSource, ALargeIndexGoesOnInATemporaryThatNothingKeeps) {
  MemoryFileSystem fs;
  PafBuilder paf;
  paf.person('M', "Loop", "Adam");
  paf.family(1, 1, {1});
  paf.writeTo(fs, "/data/loop");
  fs.addDirectory("/tmp");
  std::ostringstream err;
  ChartSource inMemory(fs, "/data/loop", err, false);
  ChartSource spilling(fs, "/data/loop", err, false);
  spilling.keepLargeIndexIn(fs, "/tmp");
  const auto entries = [](RecordChannel& index) { return AncestorIndexReader(index).entryCount(Loc::AhnentafelIndexLength); };
  for (double generations : {3.0, 21.0}) {
    RecordChannel& a = inMemory.buildIndex(1, generations);
    RecordChannel& b = spilling.buildIndex(1, generations);
    const std::uint64_t count = entries(a);
    ASSERT_EQ(entries(b), count) << generations;
    EXPECT_EQ(count, (std::uint64_t{1} << static_cast<int>(generations)) - 1);
    AncestorIndexReader readerA(a), readerB(b);
    for (std::uint64_t k : {std::uint64_t{1}, count / 2, count}) {
      EXPECT_EQ(readerA.entry(k, Loc::AhnentafelReadIndex).ahnentafelNumber,
                readerB.entry(k, Loc::AhnentafelReadIndex).ahnentafelNumber);
    }
    bool temporary = false;
    for (const std::string& name : fs.fileNames()) temporary = temporary || name.rfind("/tmp/", 0) == 0;
    EXPECT_EQ(temporary, generations > 3) << "a small index stays in memory, a large one goes to /tmp";
  }
  spilling.buildIndex(1, 2);  // the next build drops the temporary
  for (const std::string& name : fs.fileNames()) EXPECT_NE(name.rfind("/tmp/", 0), 0u) << name;
}

}  // namespace
}  // namespace kinrow::cli

namespace kinrow::cli {
namespace {

// Damaged records end a command with the file and a reason, never with a
// crash or a chart made of a guess.
// An index that meets its entry limit says so, with the generation where
// it stopped; one that holds everything asked says nothing.
TEST(ChartSource, AnIndexCutAtItsLimitIsSaidAloud) {
  MemoryFileSystem fs;
  PafBuilder paf;
  paf.person('M', "Loop");  // his own father and mother: every generation doubles
  paf.family(1, 1, {1});
  paf.writeTo(fs, "/data/loop");
  std::ostringstream err, notices;
  ChartSource source(fs, "/data/loop", err, false);
  source.buildIndex(1, 53, &notices, 100);
  EXPECT_EQ(notices.str(), "kinrow: generations beyond 7 are not charted: the index holds 100 entries at most\n");
  std::ostringstream quiet;
  source.buildIndex(1, 5, &quiet, 100);
  EXPECT_EQ(quiet.str(), "");
}

TEST(ChartSource, ADamagedRecordEndsTheCommandWithItsFile) {
  MemoryFileSystem fs;
  PafBuilder paf;
  paf.person('M', "Broken", "Bob");
  paf.setParentFamily(1, -3);
  paf.writeTo(fs, "/data/bad");
  std::ostringstream err;
  ChartSource source(fs, "/data/bad", err, false);
  std::string message = "(no failure)";
  try {
    source.buildIndex(1, 5);
  } catch (const CommandFailure& failure) {
    message = failure.what();
  }
  EXPECT_EQ(message, "/data/bad/MARR2.DAT: a record named there cannot be read: the data set is damaged");
}

}  // namespace
}  // namespace kinrow::cli
