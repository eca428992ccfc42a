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

const std::filesystem::path SamplesDir = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "samples";

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fileText(const std::filesystem::path& path) {
  const auto bytes = fileBytes(path);
  return {bytes.begin(), bytes.end()};
}

struct NoFailures : FailureHandler {
  void handle(const Failure& failure) override {
    ADD_FAILURE() << "failure at location " << locationNumber(failure.location);
  }
};

TEST(SampleDataSet, CommittedFilesAreWhatTheDescriptionMakes) {
  const PafFiles built = parseDescription(fileText(SamplesDir / "family.txt")).build();
  EXPECT_EQ(built.individuals, fileBytes(SamplesDir / "family" / "INDIV2.DAT"))
      << "regenerate with: make_sample samples/family.txt samples/family";
  EXPECT_EQ(built.marriages, fileBytes(SamplesDir / "family" / "MARR2.DAT"));
  EXPECT_EQ(built.names, fileBytes(SamplesDir / "family" / "NAME2.DAT"));
}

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
  EXPECT_EQ(base.summary.fullName(), "ASHFORD, Daniel James");
  EXPECT_EQ(base.summary.birthDateText, " 12 Mar 1988");
  EXPECT_EQ(base.record.sex, 'M');
  EXPECT_EQ(base.record.spouseFamily, 1);
  EXPECT_EQ(base.record.parentFamily, 2);
  const LoadedIndividual wife = loadIndividual(individuals, names, 2);
  EXPECT_EQ(wife.summary.givenName1, ", Sof\xA1" "a");
  EXPECT_EQ(wife.summary.birthPlaceText[0], "Ca\xA4on City");
  const LoadedIndividual renee = loadIndividual(individuals, names, 5);
  EXPECT_EQ(renee.summary.givenName1, ", Ren\x82" "e");
  const LoadedIndividual sophie = loadIndividual(individuals, names, 37);
  // Upper-casing shifts every code above 90, code page letters included.
  EXPECT_EQ(sophie.summary.surname, "MaLLER");
  EXPECT_EQ(joinPlace(sophie.summary.birthPlaceText), "Z\x81rich, Z\x81rich, Switzerland");
}

}  // namespace
}  // namespace kinrow::test
