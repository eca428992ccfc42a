// The committed sample data set is exactly what its description makes, and
// the description's texts arrive as code page 437 bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "io/file_table.h"
#include "paf/load_individual.h"
#include "support/memory_file_system.h"
#include "support/sample_description.h"

namespace kinrow::test {
namespace {

// Three steps up from this source file: its directory, the tests directory, then the root that
// holds samples. It relies on the path the compiler puts in __FILE__, so a relative one works only
// from a matching working directory.
const std::filesystem::path SamplesDir = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "samples";

// Binary mode prevents newline translation, which would spoil a byte comparison. The check is
// EXPECT because ASSERT cannot be used in a function that returns a value; an unreadable file is
// recorded as a failure and yields an empty vector.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps the bytes as they are, so UTF-8 sequences reach the description parser undecoded.
std::string fileText(const std::filesystem::path& path) {
  const auto bytes = fileBytes(path);
  return {bytes.begin(), bytes.end()};
}

// Turns a reported failure into a test failure and then returns, so the code that reported it
// carries on.
struct NoFailures : FailureHandler {
  void handle(const Failure& failure) override {
    ADD_FAILURE() << "failure at location " << locationNumber(failure.location);
  }
};

// The three files are compared byte for byte, so a change to the description or to the builder's
// layout requires the committed files to be made again.
TEST(SampleDataSet, CommittedFilesAreWhatTheDescriptionMakes) {
  const PafFiles built = parseDescription(fileText(SamplesDir / "family.txt")).build();
  EXPECT_EQ(built.individuals, fileBytes(SamplesDir / "family" / "INDIV2.DAT"))
      << "regenerate with: make_sample samples/family.txt samples/family";
  EXPECT_EQ(built.marriages, fileBytes(SamplesDir / "family" / "MARR2.DAT"));
  EXPECT_EQ(built.names, fileBytes(SamplesDir / "family" / "NAME2.DAT"));
}

// Takes the description through the whole path: parsed, written to the in-memory file system,
// opened through the file table and loaded as display text.
TEST(SampleDataSet, BaseIndividualAndCodePageLetters) {
  MemoryFileSystem fs;
  parseDescription(fileText(SamplesDir / "family.txt")).writeTo(fs, "/data");
  NoFailures handler;
  FileTable files(fs, handler);
  auto& individuals = files.open(FileSlot::Individuals, "/data/indiv2.dat", IndividualRecordLength,
                                 RecordAccess::ReadOnly, Loc::PafOpenIndividuals);
  auto& names = files.open(FileSlot::Names, "/data/name2.dat", NameRecordLength, RecordAccess::ReadOnly,
                           Loc::PafOpenNames);
  const LoadedIndividual base = loadIndividual(individuals, names, 1);
  // The summary holds text ready for display, with the surname in capitals and a space before the
  // date, while the record beside it keeps the stored sex and family numbers.
  EXPECT_EQ(base.summary.fullName(), "ASHFORD, Daniel James");
  EXPECT_EQ(base.summary.birthDateText, " 12 Mar 1988");
  EXPECT_EQ(base.record.sex, 'M');
  EXPECT_EQ(base.record.spouseFamily, 1);
  EXPECT_EQ(base.record.parentFamily, 2);
  const LoadedIndividual wife = loadIndividual(individuals, names, 2);
  // The given name carries its own separator, ", ". The literal is split because a hex escape
  // takes in as many hex digits as follow, and "a" is one.
  EXPECT_EQ(wife.summary.givenName1, ", Sof\xA1" "a");
  EXPECT_EQ(wife.summary.birthPlaceText[0], "Ca\xA4on City");
  const LoadedIndividual renee = loadIndividual(individuals, names, 5);
  EXPECT_EQ(renee.summary.givenName1, ", Ren\x82" "e");
  const LoadedIndividual sophie = loadIndividual(individuals, names, 37);
  // Small letters of the code page take their capitals: MÜLLER.
  EXPECT_EQ(sophie.summary.surname, "M\x9ALLER");
  // Only the surname is capitalised: \x81 stays small here, while in the surname above it became
  // \x9A.
  EXPECT_EQ(joinPlace(sophie.summary.birthPlaceText), "Z\x81rich, Z\x81rich, Switzerland");
}

}  // namespace
}  // namespace kinrow::test

namespace kinrow::test {
namespace {

// Covers two-byte and three-byte UTF-8 sequences, each becoming one byte. C3 A9 carries the bits
// of code point E9, which code page 437 stores as 82.
TEST(SampleDescription, CodePage437Letters) {
  EXPECT_EQ(utf8ToCp437("Ren\xC3\xA9" "e"), "Ren\x82" "e");            // é
  EXPECT_EQ(utf8ToCp437("M\xC3\xBCller"), "M\x81ller");                 // ü
  EXPECT_EQ(utf8ToCp437("Ca\xC3\xB1on"), "Ca\xA4on");                   // ñ
  EXPECT_EQ(utf8ToCp437("\xC3\x87\xC2\xA0\xE2\x96\x91"), "\x80\xFF\xB0");  // Ç, no-break space, ░
  EXPECT_EQ(utf8ToCp437("plain"), "plain");
  EXPECT_THROW(utf8ToCp437("\xE2\x82\xAC"), DescriptionError);  // € is not in code page 437
  EXPECT_THROW(utf8ToCp437("\xC3"), DescriptionError);          // cut short
  EXPECT_THROW(utf8ToCp437("\xA9"), DescriptionError);          // no lead byte
}

// Month names match in any case, and both an empty text and "-" mean no date. The year after the
// slash is stored as a distance, so 1720/1721 gives 1.
TEST(SampleDescription, Dates) {
  struct Case {
    std::string text;
    PafDate date;
  };
  const Case cases[] = {
      {"15 Jun 1850", pafDate(1850, 6, 15)},
      {"jun 1850", pafDate(1850, 6)},
      {"1850", pafDate(1850)},
      {"Abt 1850", pafDate(1850, 0, 0, Qualifier::About)},
      {"Bef 5 Feb 1720/1721", pafDate(1720, 2, 5, Qualifier::Before, 1)},
      {"Aft 31 Dec 1901", pafDate(1901, 12, 31, Qualifier::After)},
      {"", PafDate{}},
      {"-", PafDate{}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseDescriptionDate(c.text), c.date) << c.text;
  // A day needs a month and every date needs a year. The second year may not be earlier than the
  // first, and 2200 is 350 years after 1850, more than the one byte for the distance can hold. "0"
  // is refused although pafDate(0) yields the empty date.
  for (const char* bad : {"5 1850", "32 Jan 1850", "Foo 1850", "Abt", "1850/1849", "1850/2200", "15 Jun", "0"})
    EXPECT_THROW(parseDescriptionDate(bad), DescriptionError) << bad;
}

// An event line belongs to the person described last, so the birth goes to RIN 1. Comment and
// blank lines make nothing, and trailing fields may be left out.
TEST(SampleDescription, LinesMakePeopleAndFamilies) {
  PafBuilder b = parseDescription(
      "# a comment\n"
      "person | 1 | M | Smith | John\n"
      "birth  | 15 Jun 1850 |  | Sangamon | Illinois\n"
      "\n"
      "person | 2 | F | Jones\n"
      "person | 3 | ? |       | Ann\n"
      "family | 1 | 1 | 2 | 3 | 1849 | Springfield\n");
  ASSERT_EQ(b.individualCount(), 3);
  EXPECT_EQ(b.details(1).birthDate, pafDate(1850, 6, 15));
  // An empty field keeps its level: Sangamon stays at level 2 instead of moving up.
  EXPECT_EQ(b.details(1).birthPlace.level1, "");
  EXPECT_EQ(b.details(1).birthPlace.level2, "Sangamon");
  // The description's "?" is stored as a space.
  EXPECT_EQ(b.details(3).sex, ' ');
  EXPECT_EQ(b.details(3).surname, "");
  EXPECT_EQ(b.details(3).given1, "Ann");
  const PafFiles files = b.build();
  // The header record plus one family, so the family's data starts one record length in.
  ASSERT_EQ(files.marriages.size(), 2 * MarriageRecordLength);
  const MarriageRecord m = decodeMarriageRecord(
      std::span<const std::uint8_t, MarriageRecordLength>(files.marriages.data() + MarriageRecordLength, MarriageRecordLength));
  EXPECT_EQ(m.husband, 1);
  EXPECT_EQ(m.wife, 2);
  EXPECT_EQ(m.marriageDate, pafDate(1849));
  const IndividualRecord child = decodeIndividualRecord(std::span<const std::uint8_t, IndividualRecordLength>(
      files.individuals.data() + 3 * IndividualRecordLength, IndividualRecordLength));
  EXPECT_EQ(child.parentFamily, 1);
}

TEST(SampleDescription, MistakesNameTheirLine) {
  struct Case {
    std::string description;
    std::string message;
  };
  // The long surname has 18 letters, one more than a name record's text holds. In the child case
  // the wife is 0 and passes as absent, so the complaint is about child 2, who must be described
  // before the family line.
  const Case cases[] = {
      {"person | 2 | M | Smith\n", "line 1: RIN 2 out of order, expected 1"},
      {"person | 1 | M | Smith\n\nperson | 1 | F | Jones\n", "line 3: RIN 1 out of order, expected 2"},
      {"birth | 1850\n", "line 1: an event before the first person"},
      {"person | 1 | X | Smith\n", "line 1: sex must be M, F or ?"},
      {"person | 1 | M | Abcdefghijklmnopqr\n", "line 1: \"Abcdefghijklmnopqr\" is longer than 17 characters"},
      {"person | 1 | M | Smith\nbirth | Abt\n", "line 2: bad date \"Abt\""},
      {"person | 1 | M | \xE2\x82\xAC\n", "line 1: \"\xE2\x82\xAC\" is not in code page 437"},
      {"person | 1 | M | Smith\nfamily | 1 | 1 | 0 | 2\n", "line 2: child RIN 2 not yet described"},
      {"person | 1 | M | Smith\nfamily | 2 | 1 | 0\n", "line 2: MRIN 2 out of order, expected 1"},
      {"persn | 1 | M | Smith\n", "line 1: unknown line kind \"persn\""},
  };
  for (const Case& c : cases) {
    try {
      parseDescription(c.description);
      // Reached only when the parser throws nothing; without it an accepted mistake would pass
      // unnoticed.
      ADD_FAILURE() << "accepted: " << c.description;
    } catch (const DescriptionError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace kinrow::test
