#include "gedcom/export_gedcom.h"

#include <gtest/gtest.h>

#include <sstream>

#include "gedcom/report.h"
#include "support/memory_file_system.h"
#include "support/paf_builder.h"

namespace kinrow::gedcom {
namespace {

using test::PafBuilder;

std::string exported(const PafFiles& files, std::string* reports = nullptr) {
  Reports r;
  const ExportedFile file = exportGedcom(files, r);
  if (reports)
    for (const Report& report : r.all()) *reports += report.text + "\n";
  return file.text;
}

// The lines of one record, from its level-0 line to the next.
std::string recordOf(const std::string& text, const std::string& head) {
  const std::size_t start = text.find("0 " + head + "\n");
  if (start == std::string::npos) return "";
  const std::size_t end = text.find("\n0 ", start + 1);
  return text.substr(start, end - start + 1);
}

TEST(GedcomExport, PeopleFamiliesDatesAndPlaces) {
  PafBuilder b;
  test::PersonDetails john;
  john.surname = "Smith";
  john.given1 = "John";
  john.given2 = "Henry";
  john.birthDate = pafDate(1720, 2, 5, Qualifier::Before, 1);
  john.birthPlace = {"", "Sangamon", "Illinois", ""};
  john.deathDate = pafDate(1790, 0, 0, Qualifier::About, 5);
  const int j = b.person(john);
  const int mary = b.person('F', "M\x81ller", "Ren\x82" "e");
  const int ann = b.person('F', "Smith", "Ann");
  const int sue = b.person('F', "Brown", "Sue");
  b.person('M', "");  // no name, no event: an INDI with its sex all the same
  b.family(j, sue);                                         // MRIN 1
  b.family(j, mary, {ann}, pafDate(1750), {"Springfield", "", "", ""});  // MRIN 2
  b.setSpouseFamily(j, 2);
  const std::string text = exported(b.build());
  EXPECT_EQ(recordOf(text, "@I1@ INDI"),
            "0 @I1@ INDI\n1 NAME John Henry /Smith/\n2 GIVN John Henry\n2 SURN Smith\n1 SEX M\n"
            "1 BIRT\n2 DATE BEF 5 FEB 1720/21\n2 PLAC , Sangamon, Illinois\n1 DEAT\n2 DATE (Abt 1790/1795)\n"
            "1 FAMS @F2@\n1 FAMS @F1@\n");
  EXPECT_EQ(recordOf(text, "@I2@ INDI"), "0 @I2@ INDI\n1 NAME Renée /Müller/\n2 GIVN Renée\n2 SURN Müller\n1 SEX F\n1 FAMS @F2@\n");
  EXPECT_EQ(recordOf(text, "@F2@ FAM"),
            "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1750\n2 PLAC Springfield\n");
  EXPECT_EQ(recordOf(text, "@I5@ INDI"), "0 @I5@ INDI\n1 SEX M\n");
  EXPECT_NE(text.find("1 CHAR UTF-8\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 7), "0 TRLR\n");
}

TEST(GedcomExport, DamagedReferencesAndCirclesAreLeftOut) {
  PafBuilder b;
  const int a = b.person('M', "Adam");
  const int c = b.person('M', "Cain");
  b.person('M', "Abel");
  b.family(a, 0, {c});       // MRIN 1: Adam father of Cain
  b.family(c, 0, {a});       // MRIN 2: Cain father of Adam, a circle
  b.family(0, 0, {});        // MRIN 3: nobody
  b.setParentFamily(3, 40);  // beyond MARR2.DAT
  b.setSpouseFamily(3, 1);   // a family that does not name Abel
  PafFiles files = b.build();
  test::putInt16(files.marriages, 3 * MarriageRecordLength, 200);  // MRIN 3 husband beyond highestRin
  std::string reports;
  const std::string text = exported(files, &reports);
  EXPECT_NE(reports.find("is among his or her own ancestors"), std::string::npos) << reports;
  EXPECT_NE(reports.find("RIN 3: parentFamily 40 is no marriage with a husband or a wife; left out"), std::string::npos) << reports;
  EXPECT_NE(reports.find("RIN 3: spouseFamily 1 does not name this individual"), std::string::npos) << reports;
  EXPECT_NE(reports.find("MRIN 3: husband RIN 200 is beyond highestRin; left out"), std::string::npos) << reports;
  EXPECT_EQ(recordOf(text, "@F3@ FAM"), "");
  // Exactly one of the two links of the circle remains.
  const bool adamChild = recordOf(text, "@I1@ INDI").find("FAMC") != std::string::npos;
  const bool cainChild = recordOf(text, "@I2@ INDI").find("FAMC") != std::string::npos;
  EXPECT_NE(adamChild, cainChild);
}

TEST(GedcomExport, AHighestRinBeyondTheFileIsCutToItsRecords) {
  PafBuilder b;
  b.person('M', "Adam");
  b.setHighestRinText("1e300");
  std::string reports;
  const std::string text = exported(b.build(), &reports);
  EXPECT_NE(text.find("0 @I1@ INDI"), std::string::npos);
  EXPECT_NE(reports.find("beyond the 1 records of INDIV2.DAT"), std::string::npos) << reports;
}

TEST(GedcomLine, ContinuationsNeverSplitACharacterOrBesideABlank) {
  std::string value;
  for (int i = 0; i < 60; ++i) value += i ? " Gr\xC3\xBC\xC3\x9F" "e" : "Gr\xC3\xBC\xC3\x9F" "e";  // "Grüße" sixty times
  std::string out;
  appendGedcomLine(out, 1, "", "NOTE", value);
  std::string joined;
  std::istringstream lines(out);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    ASSERT_LE(line.size(), 255u);
    const std::string prefix = first ? "1 NOTE " : "2 CONC ";
    ASSERT_EQ(line.substr(0, prefix.size()), prefix);
    const std::string part = line.substr(prefix.size());
    EXPECT_NE(part.front(), ' ');
    EXPECT_NE(part.back(), ' ');
    EXPECT_NE(static_cast<unsigned char>(part.front()) & 0xC0, 0x80);
    joined += part;
    first = false;
  }
  EXPECT_FALSE(first);
  EXPECT_GT(std::count(out.begin(), out.end(), '\n'), 1);
  EXPECT_EQ(joined, value);
}

TEST(GedcomLine, AtSignsAreDoubledButPointersKept) {
  std::string out;
  appendGedcomLine(out, 1, "", "EMAIL", "a@b.c");
  appendGedcomLine(out, 1, "", "FAMC", "@F1@");
  EXPECT_EQ(out, "1 EMAIL a@@b.c\n1 FAMC @F1@\n");
}

TEST(GedcomExport, TheFileIsWrittenUnderATemporaryNameAndErrorsLeaveNothing) {
  test::MemoryFileSystem fs;
  PafBuilder b;
  b.person('M', "Adam");
  b.writeTo(fs, "/d");
  std::ostringstream out, err;
  EXPECT_EQ(runExport(fs, "/d", "/out.ged", out, err), 0) << err.str();
  EXPECT_TRUE(fs.hasFile("/out.ged"));
  EXPECT_FALSE(fs.hasFile("/out.ged.new"));
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("Exported 1 individuals and 0 families to /out.ged.\n"), std::string::npos) << err.str();

  fs.setFault([](const test::Operation& op) { return op.kind == test::OpKind::Rename ? IoStatus::Other : IoStatus::Ok; });
  EXPECT_EQ(runExport(fs, "/d", "/other.ged", out, err), 1);
  fs.setFault(nullptr);
  EXPECT_FALSE(fs.hasFile("/other.ged"));
  EXPECT_FALSE(fs.hasFile("/other.ged.new"));

  std::ostringstream out2, err2;
  EXPECT_EQ(runExport(fs, "/nowhere", "/x.ged", out2, err2), 1);
  EXPECT_EQ(err2.str(), "kinrow: /nowhere holds no data set (no INDIV2.DAT); nothing was written\n");
}

// A data set's file that is there and cannot be read is no missing one:
// the export fails and writes nothing, where a missing MARR2.DAT or
// NAME2.DAT only leaves its part out.
TEST(ExportCommand, AFileThatCannotBeReadEndsTheExport) {
  for (const std::string name : {"MARR2.DAT", "NAME2.DAT"}) {
    test::MemoryFileSystem fs;
    PafBuilder b;
    const int adam = b.person('M', "Adam");
    const int eve = b.person('F', "Eve");
    b.family(adam, eve);
    b.writeTo(fs, "/d");
    fs.setFailureReason("Input/output error");
    fs.setFault([&name](const test::Operation& op) {
      return op.kind == test::OpKind::Read && op.path == "/d/" + name ? IoStatus::Other : IoStatus::Ok;
    });
    std::ostringstream out, err;
    EXPECT_EQ(runExport(fs, "/d", "/out.ged", out, err), 1) << name;
    EXPECT_EQ(err.str(), "kinrow: /d/" + name + ": cannot be read: Input/output error; nothing was written\n");
    EXPECT_FALSE(fs.hasFile("/out.ged")) << name;

    fs.setFault(nullptr);
    ASSERT_EQ(fs.remove("/d/" + name), IoStatus::Ok);
    std::ostringstream out2, err2;
    EXPECT_EQ(runExport(fs, "/d", "/out.ged", out2, err2), 0) << err2.str();
    EXPECT_NE(err2.str().find("/d: no " + name + ": "), std::string::npos) << err2.str();
  }
}

}  // namespace
}  // namespace kinrow::gedcom
