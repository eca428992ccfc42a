// An index left from other data (a data set replaced under it) names RINs
// the data set does not hold: it is said to belong to another data set and
// is rebuilt only when the user says so.
#include <gtest/gtest.h>

#include "support/index_file.h"
#include "support/paf_builder.h"
#include "support/scenario.h"
#include "support/small_families.h"

namespace kinrow::test {
namespace {

const std::string Dir = "C:/PAF";

TEST(StaleIndex, AnIndexNamingRinsTheDataSetLacksIsSaidToBeAnothers) {
  struct Case {
    std::vector<AncestorIndexEntry> entries;
    int foreignRin;  // 0: none
  };
  const Case cases[] = {
      {{{1, 1}, {2, 2}, {3, 3}}, 0},
      {{{1, 1}, {2, 2}, {3, 40}, {6, 41}}, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.foreignRin);
    Scenario s;
    eveAndHerParents().writeTo(s.fs, Dir);
    s.fs.putFile(Dir + "/kinrow.idx", indexFileBytes(c.entries));
    s.type("C:\\PAF\r");
    s.runUntilInputEnds();
    const int offered = s.findRow("There is an existing index file for C:\\PAF");
    ASSERT_NE(offered, 0) << s.screenText();
    if (c.foreignRin == 0) {
      EXPECT_EQ(s.findRow("another data set"), 0) << s.screenText();
      continue;
    }
    EXPECT_EQ(s.textAt(offered + 1, 15), "It names RIN " + std::to_string(c.foreignRin) +
                                             ", which this data set does not hold:");
    EXPECT_EQ(s.textAt(offered + 2, 15), "it belongs to another data set.");
    EXPECT_EQ(s.textAt(offered + 4, 15), "Use <E>xisting Index file or <C>reate new one ?");
  }
}

TEST(StaleIndex, ItIsRebuiltOnlyWhenTheUserSaysSo) {
  const std::string stale = indexFileBytes({{1, 1}, {2, 40}});
  for (const char* answer : {"E", "C\r2\r"}) {
    SCOPED_TRACE(answer);
    Scenario s;
    eveAndHerParents().writeTo(s.fs, Dir);
    s.fs.putFile(Dir + "/kinrow.idx", stale);
    s.type(std::string("C:\\PAF\r") + answer + "Q");
    s.runToEnd();
    if (answer[0] == 'E') {
      EXPECT_EQ(s.fs.text(Dir + "/kinrow.idx"), stale);
    } else {
      EXPECT_EQ(s.fs.text(Dir + "/kinrow.idx"), indexFileBytes({{1, 1}, {2, 2}, {3, 3}}));
    }
  }
}

// Beside each index a record of the data set it was built from: an index
// built from other data with the same RINs (another data set of a shared
// work directory, this one replaced or changed) is said to be another's;
// the index of the data set as it stands is offered as it always was.
TEST(StaleIndex, AnIndexKnowsTheDataSetItWasBuiltFrom) {
  // Builds the index of the data set in `dir` (through the work directory
  // `work` when given) and quits.
  const auto build = [](Scenario& s, const std::string& dir, const std::string& work) {
    s.options.workDirectory = work;
    s.type(dir + "\rC\r2\rQ");
    s.runToEnd();
  };
  const auto offer = [](Scenario& s, const std::string& dir, const std::string& work) {
    s.options.workDirectory = work;
    s.type(dir + "\r");
    s.runUntilInputEnds();
    EXPECT_NE(s.findRow("There is an existing index file for"), 0) << s.screenText();
    return s.findRow("It was built from other data than this data set holds:") != 0 &&
           s.findRow("it belongs to another data set.") != 0;
  };
  {
    SCOPED_TRACE("the same data set");
    Scenario s;
    eveAndHerParents().writeTo(s.fs, "C:/A");
    build(s, "C:\\A", "");
    EXPECT_TRUE(s.fs.hasFile("C:/A/kinrow.idx.src"));
    Scenario again;
    again.fs = s.fs;
    EXPECT_FALSE(offer(again, "C:\\A", "")) << again.screenText();
  }
  {
    SCOPED_TRACE("two data sets in one work directory");
    Scenario s;
    eveAndHerParents().writeTo(s.fs, "C:/A");
    eveAndHerParents().writeTo(s.fs, "C:/B");
    build(s, "C:\\A", "C:\\WORK");
    Scenario other;
    other.fs = s.fs;
    EXPECT_TRUE(offer(other, "C:\\B", "C:\\WORK")) << other.screenText();
  }
  {
    SCOPED_TRACE("the data set replaced under its index");
    Scenario s;
    eveAndHerParents().writeTo(s.fs, "C:/A");
    build(s, "C:\\A", "");
    Scenario replaced;
    replaced.fs = s.fs;
    replaced.fs.changeInPlace("C:/A/INDIV2.DAT", replaced.fs.text("C:/A/INDIV2.DAT") + std::string(92, ' '));
    EXPECT_TRUE(offer(replaced, "C:\\A", "")) << replaced.screenText();
  }
}

TEST(StaleIndex, ALargeIndexIsLookedAtItsFirstAndLastEntries) {
  // 200,000 entries of the family's RINs, one of them a RIN the data set
  // lacks: among the last entries it is found, in the middle it is not
  // looked at (a look at every entry would cost each start a pass over the
  // whole index).
  constexpr int Count = 200000;
  for (const int foreignAt : {Count - 10, 5, Count / 2}) {
    SCOPED_TRACE(foreignAt);
    std::vector<AncestorIndexEntry> entries;
    for (int k = 1; k <= Count; ++k) entries.push_back({static_cast<double>(k), k == foreignAt ? 40.0f : static_cast<float>(1 + k % 3)});
    Scenario s;
    eveAndHerParents().writeTo(s.fs, Dir);
    s.fs.putFile(Dir + "/kinrow.idx", indexFileBytes(entries));
    s.type("C:\\PAF\r");
    s.runUntilInputEnds();
    const int offered = s.findRow("There is an existing index file for C:\\PAF");
    ASSERT_NE(offered, 0) << s.screenText();
    EXPECT_EQ(s.findRow("another data set") != 0, foreignAt != Count / 2) << s.screenText();
  }
}

}  // namespace
}  // namespace kinrow::test
