#include "gedcom/import_gedcom.h"

#include <gtest/gtest.h>

#include <sstream>

#include "io/file_table.h"
#include "paf/decode_date.h"
#include "paf/load_individual.h"
#include "select/select_individual.h"
#include "support/memory_file_system.h"

namespace kinrow::gedcom {
namespace {

using test::MemoryFileSystem;
using test::OpKind;
using test::Operation;

struct NoFailures : FailureHandler {
  void handle(const Failure& failure) override {
    ADD_FAILURE() << "failure at location " << locationNumber(failure.location);
  }
};

// A GEDCOM text imported into /d of an in-memory file system.
struct Imported {
  MemoryFileSystem fs;
  int status = -1;
  std::string out, err;
  NoFailures handler;
  std::unique_ptr<FileTable> table;
  RecordChannel* individuals = nullptr;
  RecordChannel* names = nullptr;

  explicit Imported(std::string_view gedcom, std::string_view prefix = "0 HEAD\n1 CHAR UTF-8\n") {
    fs.putFile("/in.ged", std::string(prefix) + std::string(gedcom) + "0 TRLR\n");
    run();
  }
  void run() {
    std::ostringstream o, e;
    status = runImport(fs, "/in.ged", "/d", o, e);
    out = o.str();
    err = e.str();
    if (status != 0) return;
    table = std::make_unique<FileTable>(fs, handler);
    individuals = &table->open(FileSlot::Individuals, "/d/INDIV2.DAT", IndividualRecordLength, RecordAccess::ReadOnly,
                               Loc::PafOpenIndividuals);
    names = &table->open(FileSlot::Names, "/d/NAME2.DAT", NameRecordLength, RecordAccess::ReadOnly, Loc::PafOpenNames);
  }
  LoadedIndividual load(int rin) { return loadIndividual(*individuals, *names, rin); }
  std::string name(int rin) { return load(rin).summary.fullName(); }
  IndividualRecord record(int rin) { return load(rin).record; }
  MarriageRecord marriage(int mrin) {
    const auto bytes = fs.bytes("/d/MARR2.DAT");
    std::array<std::uint8_t, MarriageRecordLength> r{};
    std::copy_n(bytes.begin() + mrin * static_cast<int>(MarriageRecordLength), MarriageRecordLength, r.begin());
    return decodeMarriageRecord(r);
  }
  std::optional<int> find(const std::string& key) { return findNamePiece(*names, upcaseText(key)); }
  bool reported(std::string_view text) const { return err.find(text) != std::string::npos; }
};

TEST(GedcomImport, NamesInEveryForm) {
  Imported d(
      "0 @I1@ INDI\n1 NAME John Henry /Smith/\n"
      "0 @I2@ INDI\n1 NAME Mary Ann Louise Eliza /Jones/ Jr.\n"
      "0 @I3@ INDI\n1 NAME Ann /Brown\n"
      "0 @I4@ INDI\n1 NAME\n2 GIVN Eve\n2 SURN Adams, Adam\n"
      "0 @I5@ INDI\n1 NAME Wilhelmina-Charlotte-Maria /Oppenheimer-Rothschild/\n"
      "0 @I6@ INDI\n1 NAME Plain Given\n"
      "0 @I7@ INDI\n1 NAME Second /Smith/\n1 NAME Other /Name/\n");
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.name(1), "SMITH, John Henry");
  EXPECT_EQ(d.name(2), "JONES, Mary Ann Louise Eliza");
  EXPECT_EQ(d.name(3), "BROWN, Ann");
  EXPECT_EQ(d.name(4), "ADAMS, Eve");
  EXPECT_EQ(d.name(5), "OPPENHEIMER-ROTHS, Wilhelmina-Charlo");
  EXPECT_EQ(d.name(6), "________, Plain Given");
  EXPECT_EQ(d.name(7), "SMITH, Second");
  EXPECT_TRUE(d.reported("in.ged:6: name suffix \"Jr.\" left out")) << d.err;
  EXPECT_TRUE(d.reported("in.ged:8: name \"Ann /Brown\" has no closing \"/\"")) << d.err;
  EXPECT_TRUE(d.reported("in.ged:14: surname \"Oppenheimer-Rothschild\" cut to 17 characters")) << d.err;
  EXPECT_TRUE(d.reported("in.ged:19: a further NAME \"Other /Name/\" left out")) << d.err;
  EXPECT_EQ(d.out, "Imported 7 individuals, 0 families and 15 name and place pieces into /d (RIN list in /d/RINS.TXT); 5 reports on standard error.\n");
}

TEST(GedcomImport, EventsDatesPlacesAndSex) {
  Imported d(
      "0 @I1@ INDI\n1 SEX F\n"
      "1 BIRT\n2 DATE ABT 1850\n2 PLAC Springfield, Sangamon, Illinois, USA\n"
      "1 BIRT\n2 DATE 1851\n"
      "1 CHR\n2 DATE 3 MAR 1850\n2 PLAC , Sangamon\n"
      "1 DEAT\n2 DATE BET 1900 AND 1905\n2 PLAC Main Street, Old Town, Springfield, Sangamon, Illinois, USA\n"
      "1 BURI\n2 DATE 2020\n2 PLAC Springfield\n");
  ASSERT_EQ(d.status, 0) << d.err;
  const LoadedIndividual p = d.load(1);
  EXPECT_EQ(p.record.sex, 'F');
  EXPECT_EQ(p.summary.birthDateText, " Abt 1850");
  EXPECT_EQ(joinPlace(p.summary.birthPlaceText), "Springfield, Sangamon, Illinois, USA");
  EXPECT_EQ(p.summary.christeningDateText, " 3 Mar 1850");
  EXPECT_EQ(joinPlace(p.summary.christeningPlaceText), ", Sangamon");
  EXPECT_EQ(p.summary.deathDateText, " 1900/1905");
  EXPECT_EQ(joinPlace(p.summary.deathPlaceText), "Springfield, Sangamon, Illinois, USA");
  EXPECT_EQ(p.summary.burialDateText, "");  // 2020 is stored, but not printed
  EXPECT_NE(p.record.burialDate, PafDate{});
  EXPECT_TRUE(d.reported("in.ged:8: a further BIRT left out")) << d.err;
  EXPECT_TRUE(d.reported("in.ged:14: date \"BET 1900 AND 1905\": a range of dates")) << d.err;
  EXPECT_TRUE(d.reported("in.ged:15: place \"Main Street, Old Town, Springfield, Sangamon, Illinois, USA\" has 6 levels; "
                         "the last four are kept, \"Main Street, Old Town\" is left out"))
      << d.err;
  EXPECT_TRUE(d.reported("in.ged:17: date \"2020\": a year above 2010")) << d.err;
}

TEST(GedcomImport, FamiliesSpousesAndParents) {
  // Records in any order; John has two marriages, his FAMS naming the second
  // first; Kid's family of birth is F1 even though an adoptive FAMC comes first.
  Imported d(
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1870\n2 PLAC Springfield\n"
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F2@\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 NAME Kid /Smith/\n1 FAMC @F2@\n2 PEDI adopted\n1 FAMC @F1@\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 CHIL @I99@\n1 CHIL @I3@\n"
      "0 @I4@ INDI\n1 NAME Sue /Brown/\n1 FAMS @F9@\n");
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.record(1).spouseFamily, 2);   // @F2@ is MRIN 2
  EXPECT_EQ(d.record(2).spouseFamily, 1);
  EXPECT_EQ(d.record(3).parentFamily, 1);
  EXPECT_EQ(d.record(4).spouseFamily, 2);   // from the family's WIFE line
  const MarriageRecord first = d.marriage(1);
  EXPECT_EQ(first.husband, 1);
  EXPECT_EQ(first.wife, 2);
  EXPECT_EQ(decodePafDate(first.marriageDate), " 1870");
  EXPECT_TRUE(d.reported("in.ged:26: CHIL @I99@ names no individual of the file: left out")) << d.err;
  EXPECT_TRUE(d.reported("in.ged:30: FAMS @F9@ names no family of the file: left out")) << d.err;
  EXPECT_EQ(d.fs.text("/d/RINS.TXT"),
            "  RIN  GEDCOM      NAME\r\n    1  @I1@        John /Smith/\r\n    2  @I2@        Mary /Jones/\r\n"
            "    3  @I3@        Kid /Smith/\r\n    4  @I4@        Sue /Brown/\r\n");
}

TEST(GedcomImport, TheNameSearchFindsEveryoneBySurnameAndFirstGivenName) {
  Imported d(
      "0 @I1@ INDI\n1 NAME Anna /SMITH/\n"
      "0 @I2@ INDI\n1 NAME Bob Anna /Smith/\n"   // "Anna" as a second given name first...
      "0 @I3@ INDI\n1 NAME ANNA /smith/\n"       // ...then as a first given name in capitals
      "0 @I4@ INDI\n1 NAME Zoë /Østergård/\n");
  ASSERT_EQ(d.status, 0) << d.err;
  const auto smith = d.find("smith");
  ASSERT_TRUE(smith);
  for (int rin : {1, 2, 3}) EXPECT_EQ(d.record(rin).surnamePiece, *smith) << rin;
  const auto anna = d.find("anna");
  ASSERT_TRUE(anna);
  EXPECT_EQ(d.record(1).givenPiece1, *anna);
  EXPECT_EQ(d.record(3).givenPiece1, *anna);
  EXPECT_EQ(d.name(3), "SMITH, Anna");
  EXPECT_TRUE(d.reported("in.ged:8: given name \"ANNA\" stored as \"Anna\"")) << d.err;
  // Letters outside code page 437 lose their marks: Ø becomes O, å stays.
  EXPECT_EQ(d.name(4), "OSTERG\x8FRD, Zo\x89");
  EXPECT_TRUE(d.find("osterg\x86rd"));
  EXPECT_TRUE(d.find("zo\x89"));
  EXPECT_FALSE(d.reported("Zoë")) << d.err;
  EXPECT_TRUE(d.reported("surname \"Østergård\" written as \"Østergård\"") ||
              d.reported("surname \"Østergård\" written as \"Ostergård\""))
      << d.err;
}

TEST(GedcomImport, AnselAndAnsiTextArrivesInCodePage437) {
  Imported ansel("0 @I1@ INDI\n1 NAME Ren\xE2" "ee /M\xE8uller/\n1 BIRT\n2 PLAC \xA1\xE2od\xE2z\n",
                 "0 HEAD\n1 CHAR ANSEL\n");
  ASSERT_EQ(ansel.status, 0) << ansel.err;
  EXPECT_EQ(ansel.name(1), "M\x9ALLER, Ren\x82" "e");
  EXPECT_EQ(joinPlace(ansel.load(1).summary.birthPlaceText), "L\xA2" "dz");
  Imported ansi("0 @I1@ INDI\n1 NAME Ren\xE9" "e /M\xFCller/\n1 NOTE bad \x81 byte\n", "0 HEAD\n1 CHAR ANSI\n");
  ASSERT_EQ(ansi.status, 0) << ansi.err;
  EXPECT_EQ(ansi.name(1), "M\x9ALLER, Ren\x82" "e");
  EXPECT_TRUE(ansi.reported("in.ged:5: 1 byte(s) not valid in ANSI")) << ansi.err;
}

TEST(GedcomImport, ADirectoryWithADataSetIsLeftAlone) {
  MemoryFileSystem fs;
  fs.putFile("/in.ged", std::string("0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n"));
  fs.putFile("/d/marr2.dat", std::string("old"));
  std::ostringstream out, err;
  EXPECT_EQ(runImport(fs, "/in.ged", "/d", out, err), 1);
  EXPECT_EQ(err.str(), "kinrow import: /d already holds a data set (INDIV2.DAT, MARR2.DAT or NAME2.DAT); nothing was written\n");
  EXPECT_EQ(fs.fileNames(), (std::vector<std::string>{"/d/marr2.dat", "/in.ged"}));
  EXPECT_EQ(fs.text("/d/marr2.dat"), "old");
}

TEST(GedcomImport, AFailedWriteLeavesNoDataSetBehind) {
  // Each write and each rename of the import fails in turn: nothing of the
  // data set may stay, and the status says so.
  for (OpKind kind : {OpKind::Write, OpKind::Rename, OpKind::CreateText, OpKind::CloseRecord}) {
    for (int nth = 0; nth < 4; ++nth) {
      MemoryFileSystem fs;
      fs.putFile("/in.ged", std::string("0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n"));
      fs.addDirectory("/d");
      int seen = 0;
      bool failed = false;
      fs.setFault([&](const Operation& op) {
        if (op.kind != kind || op.path.rfind("/d/", 0) != 0 || seen++ != nth) return IoStatus::Ok;
        failed = true;
        return IoStatus::Other;
      });
      std::ostringstream out, err;
      const int status = runImport(fs, "/in.ged", "/d", out, err);
      fs.setFault(nullptr);
      if (!failed) {
        EXPECT_EQ(status, 0);
        continue;
      }
      EXPECT_EQ(status, 1) << static_cast<int>(kind) << " " << nth;
      EXPECT_NE(err.str().find("nothing was written"), std::string::npos) << err.str();
      EXPECT_EQ(fs.fileNames(), std::vector<std::string>{"/in.ged"}) << static_cast<int>(kind) << " " << nth;
    }
  }
}

TEST(GedcomImport, MoreIndividualsThanADataSetHoldsIsAnErrorBeforeAnyWrite) {
  std::string text = "0 HEAD\n";
  for (int i = 1; i <= MaxRin + 1; ++i) text += "0 INDI\n";
  MemoryFileSystem fs;
  fs.putFile("/in.ged", text);
  std::ostringstream out, err;
  EXPECT_EQ(runImport(fs, "/in.ged", "/d", out, err), 1);
  EXPECT_NE(err.str().find("the file holds 65536 individuals; a data set holds at most 65535; nothing was written"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(fs.fileNames(), std::vector<std::string>{"/in.ged"});
  EXPECT_EQ(out.str(), "");
}

TEST(GedcomImport, AMissingFileIsAnError) {
  MemoryFileSystem fs;
  std::ostringstream out, err;
  EXPECT_EQ(runImport(fs, "/none.ged", "/d", out, err), 1);
  EXPECT_EQ(err.str(), "kinrow import: cannot read /none.ged; nothing was written\n");
}

}  // namespace
}  // namespace kinrow::gedcom
