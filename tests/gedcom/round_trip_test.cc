// The sample data set out to GEDCOM and back into a new data set: every
// chart of the sample comes out byte for byte as it did from the original.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "gedcom/export_gedcom.h"
#include "gedcom/import_gedcom.h"
#include "io/file_table.h"
#include "paf/load_individual.h"
#include "support/paf_builder.h"
#include "support/recording_failure_handler.h"
#include "support/memory_file_system.h"
#include "support/sample_description.h"
#include "support/scenario.h"

namespace kinrow::test {
namespace {

const std::filesystem::path SampleDescription =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "samples" / "family.txt";

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Charts {
  std::string ahnentafel, descendantByRin, descendantByName;
};

// The README's first session: the Ahnentafel chart of RIN 1 over thirteen
// generations with RIN numbers, the descendant chart from Richard Ashford
// (RIN 59) to RIN 1, and the same chart with both chosen by a name search.
Charts chartsOf(const MemoryFileSystem& source, const std::string& directory) {
  Charts charts;
  auto runOnce = [&](const std::string& script, const std::string& chart) {
    Scenario s;
    s.fs.addDirectory("/data");
    for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"})
      s.fs.putFile(std::string("/data/") + name, source.bytes(directory + "/" + name));
    s.type(script);
    s.runToEnd();
    return s.fs.text("/data/" + chart);
  };
  const std::string start = "/data\r\r13\r";
  charts.ahnentafel = runOnce(start + "AYD" "QE", "AHNENTAF.TXT");
  charts.descendantByRin = runOnce(start + "DY59\rY1\rYDRound trip\r" "QE", "DESCDAT.TXT");
  // Two Richard Ashfords: RIN 52 is declined, RIN 59 accepted.
  charts.descendantByName =
      runOnce(start + "DY\rashford\rrichard\rNCY\rashford\rdaniel\rYDBy name\r" "QE", "DESCDAT.TXT");
  return charts;
}

TEST(GedcomRoundTrip, TheSampleChartsAreByteIdenticalAfterExportAndImport) {
  MemoryFileSystem fs;
  parseDescription(fileText(SampleDescription)).writeTo(fs, "/original");
  std::ostringstream out, err;
  ASSERT_EQ(gedcom::runExport(fs, "/original", "/family.ged", out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "Exported 73 individuals and 33 families to /family.ged.\n");
  out.str("");
  err.str("");
  ASSERT_EQ(gedcom::runImport(fs, "/family.ged", "/copy", out, err), 0) << err.str();
  // The sample holds both "Unknown" and "UNKNOWN" as surnames, which the
  // charts print differently: they stay apart.
  EXPECT_NE(err.str().find("\"Unknown\" and \"UNKNOWN\" are one name to the name search"), std::string::npos) << err.str();

  const Charts original = chartsOf(fs, "/original");
  const Charts copy = chartsOf(fs, "/copy");
  ASSERT_NE(original.ahnentafel.find("ASHFORD, Daniel James"), std::string::npos) << original.ahnentafel;
  ASSERT_NE(original.descendantByRin.find("ASHFORD"), std::string::npos) << original.descendantByRin;
  EXPECT_EQ(copy.ahnentafel, original.ahnentafel);
  EXPECT_EQ(copy.descendantByRin, original.descendantByRin);
  EXPECT_EQ(copy.descendantByName, original.descendantByName);
  EXPECT_EQ(original.descendantByName.substr(original.descendantByName.find('\n')),
            original.descendantByRin.substr(original.descendantByRin.find('\n')));
}

// Records that hold little or nothing, in the middle of the data set, keep
// their RINs through an export and an import: every person keeps his or her
// RIN, name, sex and families.
TEST(GedcomRoundTrip, EmptyRecordsInTheMiddleKeepEveryRin) {
  PafBuilder b;
  const int adam = b.person('M', "Adam", "First");
  b.person(' ', "");                   // RIN 2: nothing at all
  b.person('F', "");                   // RIN 3: a sex only
  const int kid = b.person(' ', "");   // RIN 4: a family only
  const int eve = b.person('F', "Eve", "Last");
  b.family(adam, eve, {kid});
  MemoryFileSystem fs;
  b.writeTo(fs, "/original");
  std::ostringstream out, err;
  ASSERT_EQ(gedcom::runExport(fs, "/original", "/holes.ged", out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "Exported 5 individuals and 1 families to /holes.ged.\n");
  const std::string text = fs.text("/holes.ged");
  EXPECT_NE(text.find("0 @I2@ INDI\n0 @I3@ INDI\n1 SEX F\n0 @I4@ INDI\n1 FAMC @F1@\n0 @I5@ INDI\n"), std::string::npos)
      << text;
  ASSERT_EQ(gedcom::runImport(fs, "/holes.ged", "/copy", out, err), 0) << err.str();

  struct Person {
    std::string name;
    char sex;
    int parentFamily, spouseFamily;
    bool operator==(const Person&) const = default;
  };
  auto people = [&fs](const std::string& dir) {
    RecordingFailureHandler handler;
    FileTable table(fs, handler);
    auto& individuals = table.open(FileSlot::Individuals, dir + "/INDIV2.DAT", IndividualRecordLength,
                                   RecordAccess::ReadOnly, Loc::PafOpenIndividuals);
    auto& names = table.open(FileSlot::Names, dir + "/NAME2.DAT", NameRecordLength, RecordAccess::ReadOnly,
                             Loc::PafOpenNames);
    std::vector<Person> all;
    for (int rin = 1; rin <= 5; ++rin) {
      const LoadedIndividual p = loadIndividual(individuals, names, rin);
      all.push_back({p.summary.fullName(), p.record.sex == 'M' || p.record.sex == 'F' ? p.record.sex : ' ',
                     p.record.parentFamily, p.record.spouseFamily});
    }
    EXPECT_EQ(readHighestRin(individuals, Loc::PafOpenIndividuals), 5);
    return all;
  };
  const std::vector<Person> original = people("/original");
  EXPECT_EQ(original[3], (Person{"________", ' ', 1, 0}));
  EXPECT_EQ(original[4].name, "EVE, Last");
  EXPECT_EQ(people("/copy"), original);
}

// Place levels that hold commas, as a data set made by hand or by another
// program may have them, come back whole: every level as it was, so every
// chart of the data set is the same.
TEST(GedcomRoundTrip, PlaceLevelsWithCommasComeBackWhole) {
  PafBuilder b;
  PersonDetails adam;
  adam.surname = "Able";
  adam.given1 = "Adam";
  adam.birthDate = pafDate(1850, 1, 2);
  adam.birthPlace = {"St, Louis", "", "Missouri", "USA"};
  adam.deathDate = pafDate(1900);
  adam.deathPlace = {"Paris", "Ile, de France", "", "France"};
  PersonDetails eve;
  eve.sex = 'F';
  eve.surname = "Able";
  eve.given1 = "Eve";
  eve.birthDate = pafDate(1852);
  eve.birthPlace = {"Springfield", "Sangamon", "Illinois", "USA"};
  const int husband = b.person(adam);
  const int wife = b.person(eve);
  b.family(husband, wife, {}, pafDate(1875), {"a, b", "c, d", "e, f", "g, h"});
  MemoryFileSystem fs;
  b.writeTo(fs, "/original");
  std::ostringstream out, err;
  ASSERT_EQ(gedcom::runExport(fs, "/original", "/places.ged", out, err), 0) << err.str();
  EXPECT_EQ(err.str(),
            "Exported 2 individuals and 1 families to /places.ged; 3 places have a level with a comma, written with "
            "its levels on _LEVEL lines as well.\n");
  const std::string text = fs.text("/places.ged");
  EXPECT_NE(text.find("2 PLAC St, Louis, , Missouri, USA\n3 _LEVEL St, Louis\n3 _LEVEL\n3 _LEVEL Missouri\n"
                      "3 _LEVEL USA\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("2 PLAC Springfield, Sangamon, Illinois, USA\n1 "), std::string::npos) << text;
  ASSERT_EQ(gedcom::runImport(fs, "/places.ged", "/copy", out, err), 0) << err.str();
  EXPECT_EQ(fs.bytes("/copy/INDIV2.DAT"), fs.bytes("/original/INDIV2.DAT"));
  EXPECT_EQ(fs.bytes("/copy/MARR2.DAT"), fs.bytes("/original/MARR2.DAT"));
  EXPECT_EQ(fs.text("/copy/NAME2.DAT").size(), fs.text("/original/NAME2.DAT").size());
  auto places = [&fs](const std::string& dir) {
    RecordingFailureHandler handler;
    FileTable table(fs, handler);
    auto& individuals = table.open(FileSlot::Individuals, dir + "/INDIV2.DAT", IndividualRecordLength,
                                   RecordAccess::ReadOnly, Loc::PafOpenIndividuals);
    auto& names = table.open(FileSlot::Names, dir + "/NAME2.DAT", NameRecordLength, RecordAccess::ReadOnly,
                             Loc::PafOpenNames);
    std::vector<std::string> all;
    for (int rin = 1; rin <= 2; ++rin) {
      const PersonSummary p = loadIndividual(individuals, names, rin).summary;
      all.push_back(joinPlace(p.birthPlaceText) + " / " + joinPlace(p.deathPlaceText));
    }
    return all;
  };
  EXPECT_EQ(places("/original"), (std::vector<std::string>{"St, Louis, Missouri, USA / Paris, Ile, de France, France",
                                                           "Springfield, Sangamon, Illinois, USA / "}));
  EXPECT_EQ(places("/copy"), places("/original"));
}

// A place of more parts than the four levels keeps every part where the
// first level can hold the finer ones; else its last four, reported.
TEST(GedcomRoundTrip, APlaceOfFiveOrMorePartsKeepsThemWhereTheFirstLevelHoldsThem) {
  MemoryFileSystem fs;
  fs.putFile("/in.ged",
             "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE 1850\n"
             "2 PLAC Farm, Dale, Kent, England, UK\n1 DEAT\n2 DATE 1900\n"
             "2 PLAC Main Street, Old Town, Springfield, Sangamon, Illinois, USA\n0 TRLR\n");
  std::ostringstream out, err;
  ASSERT_EQ(gedcom::runImport(fs, "/in.ged", "/d", out, err), 0) << err.str();
  RecordingFailureHandler handler;
  FileTable table(fs, handler);
  auto& individuals = table.open(FileSlot::Individuals, "/d/INDIV2.DAT", IndividualRecordLength,
                                 RecordAccess::ReadOnly, Loc::PafOpenIndividuals);
  auto& names = table.open(FileSlot::Names, "/d/NAME2.DAT", NameRecordLength, RecordAccess::ReadOnly,
                           Loc::PafOpenNames);
  const PersonSummary p = loadIndividual(individuals, names, 1).summary;
  EXPECT_EQ(p.birthPlaceText, (PlaceTexts{"Farm, Dale", ", Kent", ", England", ", UK"}));
  EXPECT_EQ(joinPlace(p.deathPlaceText), "Springfield, Sangamon, Illinois, USA");
  EXPECT_NE(err.str().find("\"Farm, Dale\" is kept as the first of four"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("the last four are kept, \"Main Street, Old Town\" is left out"), std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace kinrow::test
