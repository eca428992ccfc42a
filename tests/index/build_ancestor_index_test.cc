// The breadth-first index builder on small families: which ancestors come
// in under which numbers, and where the walk stops.
#include "index/build_ancestor_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "index/index_fixtures.h"
#include "paf/records.h"
#include "support/recording_failure_handler.h"
#include "support/session_fixture.h"

namespace kinrow::test {
namespace {

struct Build {
  SessionFixture f;
  IndexBuildResult result;
  int progressCalls = 0;

  explicit Build(const PafBuilder& paf) { paf.writeTo(f.fs, "C:/PAF"); }
  explicit Build(const PafFiles& files) { PafBuilder::writeFiles(files, f.fs, "C:/PAF"); }

  std::vector<IndexEntry> run(double baseRin, double generationCount, std::uint64_t maxEntries = MaxIndexEntries) {
    RecordChannel& individuals = f.files.open(FileSlot::Individuals, "C:\\PAF\\indiv2.dat", IndividualRecordLength,
                                              RecordAccess::ReadOnly, Loc::IndexBuildOpenIndividuals);
    RecordChannel& marriages = f.files.open(FileSlot::Marriages, "C:\\PAF\\marr2.dat", MarriageRecordLength,
                                            RecordAccess::ReadOnly, Loc::IndexBuildOpenMarriages);
    RecordChannel& index = f.files.open(FileSlot::Index, "C:\\PAF\\test.idx", AncestorIndexRecordLength,
                                        RecordAccess::ReadWriteCreate, Loc::IndexBuildOpenIndex);
    result = buildAncestorIndex(individuals, marriages, index, baseRin, generationCount, [this] { ++progressCalls; },
                                maxEntries);
    f.files.closeAllQuietly();
    return indexEntries(f.fs.bytes("C:/PAF/test.idx"));
  }
};

// Entries numbered as given, each with the RIN equal to its number (the
// full pedigree's numbering).
std::vector<IndexEntry> numbered(std::initializer_list<int> numbers) {
  std::vector<IndexEntry> entries;
  for (int n : numbers) entries.push_back({static_cast<double>(n), static_cast<float>(n)});
  return entries;
}

TEST(BuildAncestorIndex, GenerationCountLimitsTheNumbers) {
  struct Case {
    double generations;
    std::vector<IndexEntry> expected;
  };
  const std::vector<Case> cases = {
      {1, numbered({1})},
      {0, numbered({1})},
      {-2, numbered({1})},
      {2, numbered({1, 2, 3})},
      {3, numbered({1, 2, 3, 4, 5, 6, 7})},
      // 2 to the power 1.5 lies between 2 and 3: the parents of 2 come in,
      // those of 3 do not.
      {2.5, numbered({1, 2, 3, 4, 5})},
      {4, numbered({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
      {54, numbered({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
  };
  for (const Case& c : cases) {
    Build b(fullPedigree());
    EXPECT_EQ(b.run(1, c.generations), c.expected) << "generations " << c.generations;
    EXPECT_FALSE(b.result.full);
    EXPECT_EQ(b.result.entryCount, c.expected.size());
  }
}

TEST(BuildAncestorIndex, MoreThan53GenerationsActAs53) {
  // A line of 60 fathers: 53 generations reach 2 to the power 52, the
  // largest number an index holds; 54 and more add nothing.
  for (double generations : {53.0, 54.0, 1000.0}) {
    Build b(paternalLine(60));
    const auto entries = b.run(1, generations);
    ASSERT_EQ(entries.size(), 53u) << generations;
    for (std::size_t k = 0; k < entries.size(); ++k) {
      EXPECT_EQ(entries[k].number, std::ldexp(1.0, static_cast<int>(k)));
      EXPECT_EQ(entries[k].rin, static_cast<float>(k + 1));
    }
  }
}

TEST(BuildAncestorIndex, MissingParentsLeaveGapsWithoutPlaceholders) {
  // 1's parents 2 and 3; 2 has only a mother (5); 3 has no parentFamily.
  PafBuilder paf;
  for (int rin = 1; rin <= 5; ++rin) paf.person('M', "P");
  paf.family(2, 3, {1});
  paf.family(0, 5, {2});
  Build b(paf);
  EXPECT_EQ(b.run(1, 10), (std::vector<IndexEntry>{{1, 1}, {2, 2}, {3, 3}, {5, 5}}));
}

TEST(BuildAncestorIndex, BaseWithoutParentFamilyGivesEntryOneAlone) {
  PafBuilder paf;
  paf.person('M', "ALONE");
  paf.person('M', "OTHER");
  Build b(paf);
  EXPECT_EQ(b.run(1, 10), (std::vector<IndexEntry>{{1, 1}}));
}

TEST(BuildAncestorIndex, AncestorReachedThroughTwoLinesOccursTwiceWithHisAncestors) {
  // 1's parents 2 and 3 are first cousins: 2's father 4 and 3's father 6
  // are brothers, sons of 8 and 9; 8's father is 10.
  PafBuilder paf;
  for (int rin = 1; rin <= 10; ++rin) paf.person(rin % 2 == 0 ? 'M' : 'F', "P");
  paf.family(2, 3, {1});
  paf.family(4, 5, {2});
  paf.family(6, 7, {3});
  paf.family(8, 9, {4, 6});
  paf.family(10, 0, {8});
  Build b(paf);
  EXPECT_EQ(b.run(1, 10), (std::vector<IndexEntry>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7},
                                                    {8, 8}, {9, 9}, {12, 8}, {13, 9}, {16, 10}, {24, 10}}));
}

TEST(BuildAncestorIndex, HusbandAndWifeAreReadUnsigned) {
  // RINs 40000 and 65535 are stored as negative 16-bit values; they lie
  // beyond the end of INDIV2.DAT, which reads as no parents.
  PafBuilder paf;
  paf.person('M', "BASE");
  const int mrin = paf.family(0, 0, {1});
  paf.setHusband(mrin, 40000);
  paf.setWife(mrin, 65535);
  Build b(paf);
  EXPECT_EQ(b.run(1, 10), (std::vector<IndexEntry>{{1, 1}, {2, 40000}, {3, 65535}}));
}

TEST(BuildAncestorIndex, FamilyNumber32767IsReadWithoutOverflow) {
  PafBuilder paf;
  paf.person('M', "BASE");
  paf.person('M', "FATHER");
  PafFiles files = paf.build();
  putInt16(files.individuals, 1 * IndividualRecordLength + 78, 32767);
  putInt16(files.marriages, 32767 * MarriageRecordLength, 2);
  files.marriages.resize(32768 * MarriageRecordLength, 0);
  Build b(files);
  EXPECT_EQ(b.run(1, 10), (std::vector<IndexEntry>{{1, 1}, {2, 2}}));
}

TEST(BuildAncestorIndex, BaseRinIsStoredAsTyped) {
  struct Case {
    double baseRin;
    std::vector<IndexEntry> expected;
  };
  const std::vector<Case> cases = {
      // RIN 0 (also what a non-numeric answer gives) stops at once.
      {0, {{1, 0}}},
      // A fraction is kept in entry 1 as given; the record read is the one
      // every reader of the index takes for it, the nearest (RIN 3).
      {2.75, {{1, 2.75f}, {2, 6}, {3, 7}, {4, 12}, {5, 13}, {6, 14}, {7, 15}}},
      // Nearest to 0, and below 0: no record, no parents; the header is never
      // read as a person.
      {0.5, {{1, 0.5f}}},
      {-4, {{1, -4}}},
      // Past the end of INDIV2.DAT: zero bytes, no parents.
      {900, {{1, 900}}},
      {1e30, {{1, 1e30f}}},
      {1e300, {{1, std::numeric_limits<float>::infinity()}}},
  };
  for (const Case& c : cases) {
    Build b(fullPedigree());
    EXPECT_EQ(b.run(c.baseRin, 3), c.expected) << "base " << c.baseRin;
  }
}

TEST(BuildAncestorIndex, NegativeRecordNumbersGoToErrorRecovery) {
  struct Case {
    const char* what;
    double baseRin;
    bool negativeParentFamily;
    const char* location;
  };
  for (const Case& c : {Case{"parentFamily above 32767", 1, true, " 323"}}) {
    PafFiles files = fullPedigree().build();
    if (c.negativeParentFamily) putInt16(files.individuals, 2 * IndividualRecordLength + 78, 40000);
    Build b(files);
    b.f.type("a");
    EXPECT_THROW(b.run(c.baseRin, 5), QuitProgram) << c.what;
    const std::string screen = b.f.screenText();
    EXPECT_EQ(b.f.console.screen().rowText(1).substr(0, 4), c.location) << c.what << "\n" << screen;
    EXPECT_NE(screen.find("Unknown Error Encountered.  Program Terminating."), std::string::npos) << screen;
  }
}

TEST(BuildAncestorIndex, AFailedReadOfIndividualsLosesOnlyTheRecordThatAskedForIt) {
  // The walk reads INDIV2.DAT 256 records at a time, the first time it
  // needs one of them. The father (RIN 280) and the mother (RIN 290) lie in
  // the second such page; its first read fails as a device fault and is
  // retried: the father's record reads as zeros (no parents), the mother's
  // reads the page again and brings her parents in.
  PafBuilder paf;
  for (int rin = 1; rin <= 300; ++rin) paf.person(rin % 2 ? 'F' : 'M', "Person");
  paf.family(280, 290, {1});
  paf.family(2, 3, {280});
  paf.family(4, 5, {290});
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing);
    Build b(paf);
    bool failed = false;
    b.f.fs.setFault([&failed, failing](const Operation& op) {
      if (!failing || failed || op.kind != OpKind::Read || op.path.find("INDIV2") == std::string::npos ||
          op.offset != 256 * IndividualRecordLength)
        return IoStatus::Ok;
      failed = true;
      return IoStatus::DeviceFault;
    });
    b.f.type("r");
    const std::vector<IndexEntry> expected =
        failing ? std::vector<IndexEntry>{{1, 1}, {2, 280}, {3, 290}, {6, 4}, {7, 5}}
                : std::vector<IndexEntry>{{1, 1}, {2, 280}, {3, 290}, {4, 2}, {5, 3}, {6, 4}, {7, 5}};
    EXPECT_EQ(b.run(1, 5), expected);
    EXPECT_EQ(failed, failing);
  }
}

TEST(BuildAncestorIndex, ProgressAfterEveryTenthProcessedEntry) {
  for (int people : {9, 10, 19, 20, 35}) {
    Build b(paternalLine(people));
    ASSERT_EQ(b.run(1, 60).size(), static_cast<std::size_t>(people));
    EXPECT_EQ(b.progressCalls, people / 10) << people;
  }
  // An entry that ends the walk (its number at the limit) is not processed:
  // 15 entries read, only 7 of them below 2 to the power 3.
  Build b(fullPedigree());
  b.run(1, 3);
  EXPECT_EQ(b.progressCalls, 0);
}

// What a reader relies on: numbers strictly increase, every child comes
// earlier, a father directly before the mother of the same child.
void expectValidIndex(const std::vector<IndexEntry>& entries) {
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].number, 1.0);
  std::set<double> seen;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const double n = entries[k].number;
    if (k > 0) {
      EXPECT_GT(n, entries[k - 1].number) << k;
      EXPECT_TRUE(seen.count(std::floor(n / 2))) << "child of " << n << " missing";
    }
    if (std::fmod(n, 2) == 1 && seen.count(n - 1)) {
      EXPECT_EQ(entries[k - 1].number, n - 1) << n;
    }
    seen.insert(n);
  }
}

TEST(BuildAncestorIndex, StopsWithAValidIndexWhenTheNextEntryWouldPassTheLimit) {
  struct Case {
    std::uint64_t maxEntries;
    double generations;
    std::size_t expectedEntries;
    bool full;
  };
  const std::vector<Case> cases = {
      {100, 60, 100, true},  // a self-loop doubles every generation
      {101, 60, 101, true},  // cut between a father and the mother of the same child
      {7, 3, 7, false},      // exactly fits: nothing was left out
      {1, 60, 1, true},
      {1000, 60, 1000, true},                // passes longer than the build's batches
      {MaxIndexEntries, 11, 2047, false},
  };
  for (const Case& c : cases) {
    Build b(selfLoop());
    const auto entries = b.run(1, c.generations, c.maxEntries);
    ASSERT_EQ(entries.size(), c.expectedEntries) << c.maxEntries;
    EXPECT_EQ(b.result.entryCount, c.expectedEntries);
    EXPECT_EQ(b.result.full, c.full) << c.maxEntries;
    expectValidIndex(entries);
    // Breadth-first: entry k holds number k.
    for (std::size_t k = 0; k < entries.size(); ++k) ASSERT_EQ(entries[k].number, static_cast<double>(k + 1)) << k;
  }
}

}  // namespace
}  // namespace kinrow::test

namespace kinrow::test {
namespace {

// An index file that takes every write but, once settled, says one of them
// could not be made (as a file written in the background does).
class SettleFails final : public RecordFile {
 public:
  explicit SettleFails(std::unique_ptr<RecordFile> inner) : inner_(std::move(inner)) {}
  IoStatus read(std::uint64_t offset, std::span<std::uint8_t> out) override { return inner_->read(offset, out); }
  IoStatus write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    return inner_->write(offset, bytes);
  }
  IoStatus length(std::uint64_t& bytes) override { return inner_->length(bytes); }
  IoStatus close() override { return inner_->close(); }
  IoStatus settle() override { return ++settles == 1 ? IoStatus::DeviceFault : IoStatus::Ok; }
  int settles = 0;

 private:
  std::unique_ptr<RecordFile> inner_;
};

// The builder settles its file at its end: an append the file could not
// make reaches error recovery at the appends' location, and the index
// counts as not whole.
TEST(BuildAncestorIndex, AnAppendTheFileCouldNotMakeIsReportedAtTheEnd) {
  MemoryFileSystem fs;
  fullPedigree().writeTo(fs, "C:/PAF");
  RecordingFailureHandler handler;
  FileTable files(fs, handler);
  RecordChannel& individuals = files.open(FileSlot::Individuals, "C:\\PAF\\indiv2.dat", IndividualRecordLength,
                                          RecordAccess::ReadOnly, Loc::IndexBuildOpenIndividuals);
  RecordChannel& marriages = files.open(FileSlot::Marriages, "C:\\PAF\\marr2.dat", MarriageRecordLength,
                                        RecordAccess::ReadOnly, Loc::IndexBuildOpenMarriages);
  std::unique_ptr<RecordFile> inner;
  ASSERT_EQ(fs.openRecordFile("C:/PAF/test.idx", RecordAccess::ReadWriteCreate, inner), IoStatus::Ok);
  auto file = std::make_unique<SettleFails>(std::move(inner));
  SettleFails& settling = *file;
  RecordChannel index(std::move(file), AncestorIndexRecordLength, handler);

  const IndexBuildResult result = buildAncestorIndex(individuals, marriages, index, 1, 3, {}, MaxIndexEntries);
  EXPECT_EQ(result.entryCount, 7u);
  EXPECT_EQ(settling.settles, 1);
  EXPECT_EQ(handler.failures, (std::vector<Failure>{{FailureKind::DeviceFault, Loc::IndexAppendEntries}}));
  EXPECT_TRUE(index.writeLost());
  files.closeAllQuietly();
  (void)index.release()->close();
}

}  // namespace
}  // namespace kinrow::test
