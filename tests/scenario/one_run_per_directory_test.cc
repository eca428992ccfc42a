// Two runs in one directory: the run that holds the directory's index has
// it to itself for as long as it works with it; the other is told so where
// the base RIN would be asked and may try again or quit, and never offers,
// builds over or erases the index it does not hold.
#include <gtest/gtest.h>

#include "support/index_file.h"
#include "support/paf_builder.h"
#include "support/scenario.h"
#include "support/small_families.h"

namespace kinrow::test {
namespace {

const std::string Dir = "C:/PAF";
const std::vector<std::uint8_t> OtherRunsIndex(24, 0x11);

TEST(OneRunPerDirectory, AnIndexAnotherRunHoldsIsNamedAndLeftAlone) {
  {
    Scenario s;
    eveAndHerParents().writeTo(s.fs, Dir);
    s.fs.putFile(Dir + "/kinrow.idx", OtherRunsIndex);
    s.fs.holdLockElsewhere(Dir);
    s.type("C:\\PAF\r");
    s.runUntilInputEnds();
    const int row = s.findRow("Another KINROW is using the index in C:\\PAF;");
    ASSERT_NE(row, 0) << s.screenText();
    EXPECT_EQ(s.textAt(row, 15), "Another KINROW is using the index in C:\\PAF;");
    EXPECT_EQ(s.colourAt(row, 15 + 37), 15) << "the directory is highlighted";
    EXPECT_EQ(s.textAt(row + 1, 15), "wait for it or choose a work directory");
    EXPECT_EQ(s.textAt(row + 3, 15), "Press <R>e-enter or <Q>uit");
    EXPECT_EQ(s.findRow("There is an existing index file"), 0) << "another run's index is not offered";
  }
  // Q to the end menu, Q and E: the other run's index is not erased.
  Scenario s;
  eveAndHerParents().writeTo(s.fs, Dir);
  s.fs.putFile(Dir + "/kinrow.idx", OtherRunsIndex);
  s.fs.holdLockElsewhere(Dir);
  s.type("C:\\PAF\r" "Q" "QE");
  s.runToEnd();
  EXPECT_EQ(s.fs.bytes(Dir + "/kinrow.idx"), OtherRunsIndex);
  EXPECT_FALSE(s.fs.lockHeld(Dir));
}

TEST(OneRunPerDirectory, ARunThatWaitsForTheOtherGoesOnWhenItIsDone) {
  Scenario s;
  eveAndHerParents().writeTo(s.fs, Dir);
  s.fs.holdLockElsewhere(Dir);
  // The other run ends while this one is told about it: the second look
  // for the data set comes after it.
  int individualsOpens = 0;
  bool heldAtTheMenu = false;
  s.fs.setFault([&](const Operation& op) {
    if (op.kind == OpKind::OpenRecord && op.path == Dir + "/INDIV2.DAT" && ++individualsOpens == 2)
      s.fs.releaseLockElsewhere(Dir);
    // The index is held while the run works with it.
    if (op.kind == OpKind::OpenRecord && op.path == Dir + "/NAME2.DAT") heldAtTheMenu = s.fs.lockHeld(Dir);
    return IoStatus::Ok;
  });
  s.type("C:\\PAF\r" "R" "C:\\PAF\r" "\r2\r" "AND" "QK");
  s.runToEnd();
  EXPECT_NE(s.fs.text(Dir + "/AHNENTAF.TXT").find("SMITH, Eve"), std::string::npos);
  EXPECT_EQ(s.fs.bytes(Dir + "/kinrow.idx").size(), 3u * 12);
  EXPECT_TRUE(heldAtTheMenu);
  EXPECT_FALSE(s.fs.lockHeld(Dir)) << "the end of the program lets the lock go";
}

TEST(OneRunPerDirectory, TheSameDataSetAgainKeepsTheLockItHolds) {
  Scenario s;
  eveAndHerParents().writeTo(s.fs, Dir);
  // Build, a chart, the same data base (its index offered and kept), a
  // chart again, the end with the index erased.
  s.type("C:\\PAF\r" "\r2\r" "ANN" "SE" "ANN" "QE");
  s.runToEnd();
  EXPECT_EQ(s.findRow("Another KINROW"), 0) << s.screenText();
  EXPECT_FALSE(s.fs.hasFile(Dir + "/kinrow.idx"));
}

// What builds that a signal nothing catches (SIGKILL, a power cut) cut
// short left: under the lock, the next build and the end's E remove them,
// and nothing else.
TEST(OneRunPerDirectory, TemporariesOfBuildsCutShortGoUnderTheLock) {
  // A build; the index there used and erased at the end.
  for (const char* keys : {"\r2\rQ", "EANNQE"}) {
    SCOPED_TRACE(keys);
    Scenario s;
    eveAndHerParents().writeTo(s.fs, Dir);
    if (keys[0] == 'E') s.fs.putFile(Dir + "/kinrow.idx", indexFileBytes({{1, 1}, {2, 2}, {3, 3}}));
    for (const char* name : {"kinrow.Ab12Cd.tmp", "kinrow.tmp", "kinrow.toolong1.tmp", "kinrow.idx.tmp", "notes.tmp"})
      s.fs.putFile(Dir + "/" + name, std::string("x"));
    s.type(std::string("C:\\PAF\r") + keys);
    s.runToEnd();
    for (const char* gone : {"kinrow.Ab12Cd.tmp", "kinrow.tmp"}) EXPECT_FALSE(s.fs.hasFile(Dir + "/" + gone)) << gone;
    for (const char* kept : {"kinrow.toolong1.tmp", "kinrow.idx.tmp", "notes.tmp"})
      EXPECT_TRUE(s.fs.hasFile(Dir + "/" + kept)) << kept;
  }
}

}  // namespace
}  // namespace kinrow::test
