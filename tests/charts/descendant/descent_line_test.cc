// The line check on the ancestor index, with sound and damaged numbers.
#include "charts/descendant/descent_line.h"

#include <gtest/gtest.h>

#include <limits>

#include "charts/descendant/descendant_fixture.h"

namespace kinrow::test {
namespace {

// Runs checkDescentLine on small index files, each written from a table of number and RIN pairs
// into a new session. In Ahnentafel numbering a father has twice his child's number and a mother
// twice that plus one, so an ancestor belongs to the line when halving his or her number,
// remainder dropped, arrives at the descendant's. The constants here supply damaged numbers, for
// which the check must still come to an end.
constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
// An entry's RIN is a single-precision number.
const float NaNRin = std::numeric_limits<float>::quiet_NaN();

// With RIN 40 under 4 and 6 and the descendant under 2, the last record is tried first: 6 goes to
// 3 and 1 and misses 2, then 4 goes to 2 and passes. The descendant's number comes from the first
// matching record only, so 14 does not pass by reaching 7, the second number of RIN 20.
TEST(DescentLineCheck, TriesEveryOccurrenceOfTheAncestorFromTheLastRecordUp) {
  struct Case {
    const char* what;
    std::vector<AncestorIndexEntry> index;
    double ancestor, descendant;
    bool passed;
    std::uint64_t record;  // the ancestor's record that passed
  };
  // Records count from 1. A huge finite number is no damage: 1e300 halves down to 1 in the end,
  // and 3 reaches 0 by way of 1. A NaN RIN equals nothing, so even a search for NaN does not find
  // it.
  const Case cases[] = {
      {"father of the base", {{1, 10}, {2, 20}, {3, 30}}, 20, 10, true, 2},
      {"grandmother", {{1, 10}, {2, 20}, {3, 30}, {5, 50}}, 50, 10, true, 4},
      {"not in the line", {{1, 10}, {2, 20}, {3, 30}, {5, 50}}, 50, 30, false, 0},
      {"both occurrences pass: the higher", {{1, 10}, {2, 20}, {4, 40}, {5, 40}}, 40, 20, true, 4},
      {"the higher fails, the lower passes", {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {6, 40}}, 40, 20, true, 4},
      {"only the first descendant record counts", {{1, 10}, {2, 20}, {7, 20}, {14, 40}}, 40, 20, false, 0},
      {"same individual once", {{1, 10}, {2, 20}}, 20, 20, false, 0},
      {"same individual under two numbers", {{1, 10}, {2, 20}, {4, 20}}, 20, 20, true, 3},
      {"descendant missing", {{1, 10}, {2, 20}}, 20, 99, false, 0},
      {"ancestor missing", {{1, 10}, {2, 20}}, 99, 10, false, 0},
      {"empty index", {}, 20, 10, false, 0},
      // Damaged numbers end the check.
      {"infinite ancestor number", {{1, 10}, {Inf, 20}}, 20, 10, false, 0},
      {"NaN ancestor number", {{1, 10}, {NaN, 20}}, 20, 10, false, 0},
      {"NaN descendant number", {{NaN, 10}, {4, 20}}, 20, 10, false, 0},
      {"negative descendant number", {{-1, 10}, {4, 20}}, 20, 10, false, 0},
      {"minus infinity", {{-Inf, 10}, {4, 20}}, 20, 10, false, 0},
      {"negative ancestor number", {{-8, 10}, {-1, 20}}, 20, 10, false, 0},
      {"huge ancestor number", {{1, 10}, {1e300, 20}}, 20, 10, true, 2},
      {"descendant number 0", {{0, 10}, {3, 20}}, 20, 10, true, 2},
      {"NaN RIN", {{1, 10}, {2, NaNRin}}, NaN, 10, false, 0},
  };
  for (const Case& c : cases) {
    SessionFixture f;
    putIndex(f.fs, c.index);
    RecordChannel& channel =
        f.files.open(FileSlot::Index, "C:\\PAF\\kinrow.idx", 12, RecordAccess::ReadOnly, Loc::DescendantOpenIndex);
    AncestorIndexReader reader(channel);
    const LineCheck check = checkDescentLine(reader, reader.entryCount(Loc::DescendantIndexLength), c.ancestor, c.descendant);
    EXPECT_EQ(check.passed, c.passed) << c.what;
    // The record and number are compared only after a pass; the 0 in the failing cases is not
    // checked.
    if (c.passed) {
      EXPECT_EQ(check.record, c.record) << c.what;
      EXPECT_EQ(check.ancestorNumber, c.index[c.record - 1].ahnentafelNumber) << c.what;
    }
  }
}

}  // namespace
}  // namespace kinrow::test
