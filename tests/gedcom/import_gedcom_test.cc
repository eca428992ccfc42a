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
  EXPECT_EQ(d.out, "");
  EXPECT_NE(d.err.find("Imported 7 individuals, 0 families and 15 name and place pieces into /d (RIN list in /d/RINS.TXT); 5 reports on standard error.\n"), std::string::npos) << d.err;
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
  EXPECT_EQ(p.summary.deathDateText, " Abt 1900");
  EXPECT_EQ(joinPlace(p.summary.deathPlaceText), "Springfield, Sangamon, Illinois, USA");
  EXPECT_EQ(p.summary.burialDateText, " 2020");  // every year the field holds prints
  EXPECT_TRUE(d.reported("in.ged:8: a further BIRT left out")) << d.err;
  EXPECT_TRUE(d.reported("in.ged:14: date \"BET 1900 AND 1905\": a range of dates")) << d.err;
  EXPECT_TRUE(d.reported("in.ged:15: place \"Main Street, Old Town, Springfield, Sangamon, Illinois, USA\" has 6 levels; "
                         "the last four are kept, \"Main Street, Old Town\" is left out"))
      << d.err;
  EXPECT_FALSE(d.reported("in.ged:17:")) << d.err;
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
            "  RIN  GEDCOM      NAME (BIRTH-DEATH)\n    1  @I1@        SMITH, John\n    2  @I2@        JONES, Mary\n"
            "    3  @I3@        SMITH, Kid\n    4  @I4@        BROWN, Sue\n");
}

// The family of birth among several: by PEDI (birth, none given, sealing
// and others, then adopted and foster), within a kind the first with both
// partners; every FAMC not followed is reported.
TEST(GedcomImport, TheParentsChartedAreChosenByTheKindOfEachFamc) {
  // @F1@ has both partners, @F2@ a mother alone, @F3@ both again.
  const std::string families =
      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n0 @F2@ FAM\n1 WIFE @I4@\n0 @F3@ FAM\n1 HUSB @I5@\n1 WIFE @I6@\n"
      "0 @I2@ INDI\n0 @I3@ INDI\n0 @I4@ INDI\n0 @I5@ INDI\n0 @I6@ INDI\n";
  struct Case {
    const char* famc;  // the child's FAMC lines
    int parentFamily;
    int reportedFamcs;
  };
  const Case cases[] = {
      {"1 FAMC @F1@\n", 1, 0},
      {"1 FAMC @F2@\n1 FAMC @F1@\n", 1, 1},                                // a mother alone before a couple
      {"1 FAMC @F2@\n2 PEDI birth\n1 FAMC @F1@\n", 2, 1},                 // birth before none given
      {"1 FAMC @F1@\n2 PEDI adopted\n1 FAMC @F3@\n2 PEDI sealing\n", 3, 1},  // adoption after sealing
      {"1 FAMC @F1@\n2 PEDI foster\n1 FAMC @F3@\n2 PEDI OTHER\n", 3, 1},
      {"1 FAMC @F1@\n2 PEDI adopted\n1 FAMC @F3@\n", 3, 1},               // none given before adoption
      {"1 FAMC @F1@\n2 PEDI adopted\n", 1, 0},                             // an adoptive family when there is no other
      {"1 FAMC @F1@\n2 PEDI birth\n1 FAMC @F3@\n2 PEDI birth\n", 1, 1},
      {"1 FAMC @F2@\n2 PEDI birth\n1 FAMC @F3@\n2 PEDI birth\n", 3, 1},  // within a kind, the complete one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.famc);
    Imported d("0 @I1@ INDI\n1 NAME Kid /Smith/\n" + std::string(c.famc) + families);
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(d.record(1).parentFamily, c.parentFamily);
    int reported = 0;
    for (std::size_t at = 0; (at = d.err.find(": not followed; the parents charted are those of", at)) != std::string::npos; ++at)
      ++reported;
    EXPECT_EQ(reported, c.reportedFamcs) << d.err;
  }
}

TEST(GedcomImport, ASecondPartnerOfOneRoleIsReportedEvenWithoutTheWholeReport) {
  Imported d("0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 WIFE @I3@\n0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n");
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.marriage(1).wife, 2);
  EXPECT_TRUE(d.reported("in.ged:6: a second WIFE @I3@ of @F1@ left out: a family holds one husband and one wife"))
      << d.err;
  Reports reports;
  const std::string text = "0 HEAD\n0 @F1@ FAM\n1 HUSB @I1@\n1 HUSB @I2@\n0 @I1@ INDI\n0 @I2@ INDI\n0 TRLR\n";
  importGedcom(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), reports);
  int always = 0;
  for (const Report& r : reports.all()) always += r.always ? 1 : 0;
  EXPECT_EQ(always, 1);
}

// A file without its TRLR may have been cut short: it is read, and said.
TEST(GedcomImport, AFileWithoutTrlrIsReportedAsPerhapsCutShort) {
  MemoryFileSystem fs;
  fs.putFile("/in.ged", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n");
  std::ostringstream out, err;
  ASSERT_EQ(runImport(fs, "/in.ged", "/d", out, err), 0) << err.str();
  EXPECT_NE(err.str().find("/in.ged: ends without TRLR: the file may be cut short"), std::string::npos) << err.str();
  Reports reports;
  const std::string whole = "0 HEAD\n0 @I1@ INDI\n0 TRLR\n";
  importGedcom(std::span(reinterpret_cast<const std::uint8_t*>(whole.data()), whole.size()), reports);
  for (const Report& r : reports.all()) EXPECT_EQ(r.text.find("TRLR"), std::string::npos) << r.text;
}

// A file that shrinks while it is read is refused (its missing end would be
// read as NULs); one that grows is read as it was at the start, and said.
TEST(GedcomImport, AFileThatChangesWhileItIsReadIsRefusedOrReported) {
  const std::string text = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Able/\n0 @I2@ INDI\n1 NAME Bob /Able/\n0 TRLR\n";
  for (const bool shrinks : {true, false}) {
    SCOPED_TRACE(shrinks ? "shrinks" : "grows");
    MemoryFileSystem fs;
    fs.putFile("/in.ged", text);
    bool changed = false;
    fs.setFault([&](const Operation& op) {
      if (op.kind == OpKind::Read && op.path == "/in.ged" && !changed) {
        changed = true;
        fs.changeInPlace("/in.ged", shrinks ? text.substr(0, 30) : text + "0 @I3@ INDI\n");
      }
      return IoStatus::Ok;
    });
    std::ostringstream out, err;
    const int status = runImport(fs, "/in.ged", "/d", out, err);
    ASSERT_TRUE(changed);
    // Read whole, as the chart commands read it, the same.
    fs.changeInPlace("/in.ged", text);
    changed = false;
    std::vector<std::uint8_t> bytes;
    std::string problem;
    EXPECT_EQ(readWholeFile(fs, "/in.ged", bytes, &problem), !shrinks);
    EXPECT_EQ(problem, shrinks ? "it shrank while it was read (from 87 to 30 bytes)"
                               : "it grew while it was read: its first 87 bytes are taken");
    if (shrinks) {
      EXPECT_EQ(status, 1);
      EXPECT_NE(err.str().find("/in.ged: it shrank while it was read (from 87 to 30 bytes); nothing was written"),
                std::string::npos)
          << err.str();
      EXPECT_FALSE(fs.hasFile("/d/INDIV2.DAT"));
    } else {
      EXPECT_EQ(status, 0) << err.str();
      EXPECT_NE(err.str().find("it grew while it was read: its first 87 bytes are taken"), std::string::npos)
          << err.str();
    }
  }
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
  EXPECT_EQ(err.str(), "kinrow: /d already holds a data set (INDIV2.DAT, MARR2.DAT or NAME2.DAT); nothing was written\n");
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

TEST(GedcomImport, ABaptismIsTheChristeningOfAPersonWithoutCHR) {
  Imported d(
      "0 @I1@ INDI\n1 NAME Hans /Keller/\n1 BAPM\n2 DATE 12 MAR 1584\n2 PLAC Z\xc3\xbcrich\n"
      "0 @I2@ INDI\n1 NAME Ann /Keller/\n1 BAPM\n2 DATE 1590\n1 CHR\n2 DATE 1591\n"
      "0 @I3@ INDI\n1 NAME Eva /Keller/\n1 CHRA\n2 DATE 1620\n1 BAPM\n2 DATE 1600\n"
      "0 @I4@ INDI\n1 NAME Jon /Keller/\n1 OCCU Miller\n1 CENS\n2 DATE 1850\n1 CENS\n1 RESI\n1 EVEN\n2 TYPE Rite\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 DIV\n1 ENGA\n");
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.load(1).summary.christeningDateText, " 12 Mar 1584");
  EXPECT_EQ(joinPlace(d.load(1).summary.christeningPlaceText), "Z\x81rich");
  EXPECT_EQ(d.load(2).summary.christeningDateText, " 1591");  // the CHR, wherever it stands
  EXPECT_EQ(d.load(3).summary.christeningDateText, " 1620");  // the first baptism
  EXPECT_TRUE(d.reported("in.ged: 2 baptisms (BAPM or CHRA) taken as the christening of individuals who have no CHR"))
      << d.err;
  // Every kind of event left out, with its count; attributes (OCCU, RESI) are no events.
  for (const char* line : {"in.ged: 2 BAPM events left out", "in.ged: 2 CENS events left out",
                           "in.ged: 1 EVEN event left out", "in.ged: 1 DIV event left out",
                           "in.ged: 1 ENGA event left out"})
    EXPECT_TRUE(d.reported(line)) << line << "\n" << d.err;
  EXPECT_FALSE(d.reported("OCCU")) << d.err;
}

TEST(GedcomImport, ASexContinuedOnFurtherLinesKeepsItsFirstLine) {
  Imported d(
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n2 CONT Male\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Mary /Smith/\n1 SEX\n2 CONT F\n"
      "0 @I3@ INDI\n1 NAME Ann /Smith/\n1 SEX f\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n");
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.record(1).sex, 'M');
  EXPECT_EQ(d.record(2).sex, ' ');  // the first line says nothing
  EXPECT_EQ(d.record(3).sex, 'F');
  EXPECT_TRUE(d.reported("in.ged:5: SEX continued on further lines (CONT): the first line's \"M\" is taken")) << d.err;
  EXPECT_TRUE(d.reported("in.ged:10: SEX continued on further lines (CONT): the first line's \"\" is taken")) << d.err;
}

TEST(GedcomImport, WhatIsNotAGedcomFileIsRefused) {
  struct Case {
    std::string bytes, why;
  };
  const Case cases[] = {
      {"", "its first line is not 0 HEAD"},
      {"root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/usr/sbin/nologin\n", "its first line is not 0 HEAD"},
      {std::string("\x8f\x00\xff\x12 0 HEAD\n0 @I1@ INDI\n", 20), "its first line is not 0 HEAD"},
      {"0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n", "its first line is not 0 HEAD"},
      {"1 HEAD\n0 @I1@ INDI\n", "its first line is not 0 HEAD"},
      {"0 HEADER\n0 @I1@ INDI\n", "its first line is not 0 HEAD"},
      {"0 HEAD\n1 CHAR UTF-8\n0 @F1@ FAM\n0 TRLR\n", "it holds no individual (INDI)"},
      {"0 HEAD\n0 TRLR\n", "it holds no individual (INDI)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    MemoryFileSystem fs;
    fs.putFile("/in.ged", c.bytes);
    std::ostringstream out, err;
    EXPECT_EQ(runImport(fs, "/in.ged", "/d", out, err), 1);
    EXPECT_EQ(err.str(), "kinrow: /in.ged is not a GEDCOM file (" + c.why + "); nothing was written\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(fs.fileNames(), std::vector<std::string>{"/in.ged"});
  }
  // A byte-order mark, blank lines and a lower-case tag before the header
  // are a GEDCOM file's all the same.
  for (const char* start : {"\xEF\xBB\xBF" "0 HEAD\n", "\n\r\n  \n0 HEAD\n", "0 head\n", "  0\tHEAD\n"}) {
    Imported d("0 @I1@ INDI\n1 NAME A /B/\n", start);
    EXPECT_EQ(d.status, 0) << start << d.err;
  }
  // So is a UTF-16 file, with or without its byte-order mark.
  for (const std::string mark : {"\xFF\xFE", ""}) {
    std::string le = mark;
    for (char c : std::string("0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n")) le += std::string{c, '\0'};
    Imported d("", "");
    d.fs.putFile("/in.ged", le);
    d.run();
    EXPECT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(d.name(1), "B, A");
  }
}

TEST(GedcomImport, EveryRecordLeftOutIsReportedWithItsLine) {
  Imported d("0 @I1@ INDI\n1 NAME Ann /Lee/\n"
             "0 @I2@ INDX\n1 NAME Bob /Lee/\n"
             "0 @I3@ IN" + std::string(1, '\0') + "DI\n1 NAME Cy /Lee/\n"
             "0 @S1@ SOUR\n0 @S2@ SOUR\n0 @N1@ NOTE text\n0 _PLAC x\n0 HEAD\n"
             "0 @I4@ INDI\n1 NAME Dan /Lee/\n");
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_TRUE(d.reported("in.ged:5: a record @I2@ INDX of no kind the standard knows: left out")) << d.err;
  EXPECT_TRUE(d.reported("in.ged:7: a record @I3@ IN?DI of no kind the standard knows: left out")) << d.err;
  EXPECT_TRUE(d.reported("in.ged: 2 SOUR records left out")) << d.err;
  EXPECT_TRUE(d.reported("in.ged: 1 NOTE record left out")) << d.err;
  EXPECT_TRUE(d.reported("in.ged: 1 _PLAC record left out")) << d.err;
  EXPECT_TRUE(d.reported("in.ged:13: a second HEAD: left out")) << d.err;
  EXPECT_EQ(d.name(2), "LEE, Dan");
}

TEST(GedcomImport, AncestorLoopsAndSpousesInTheOtherRoleAreReported) {
  // I1 is the son of F1, whose husband I2 is the son of F2, whose husband is
  // I1 again; I3 is a woman named as a husband, I4 a man named as a wife.
  Imported d(
      "0 @I1@ INDI\n1 NAME Adam /Loop/\n1 SEX M\n1 FAMC @F1@\n"
      "0 @I2@ INDI\n1 NAME Bert /Loop/\n1 SEX M\n1 FAMC @F2@\n"
      "0 @I3@ INDI\n1 NAME Cora /Role/\n1 SEX F\n"
      "0 @I4@ INDI\n1 NAME Dirk /Role/\n1 SEX M\n"
      "0 @I5@ INDI\n1 NAME Self /Loop/\n1 SEX F\n1 FAMC @F4@\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
      "0 @F3@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n"
      "0 @F4@ FAM\n1 WIFE @I5@\n1 CHIL @I5@\n");
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_TRUE(d.reported("in.ged:7: @I2@ (RIN 2) is among his or her own ancestors through the family @F2@ (MRIN 2)"))
      << d.err;
  EXPECT_TRUE(d.reported("in.ged:17: @I5@ (RIN 5) is among his or her own ancestors through the family @F4@ (MRIN 4)"))
      << d.err;
  EXPECT_TRUE(d.reported("in.ged:28: HUSB @I3@ (RIN 3) is a woman (SEX F): kept as the husband")) << d.err;
  EXPECT_TRUE(d.reported("in.ged:29: WIFE @I4@ (RIN 4) is a man (SEX M): kept as the wife")) << d.err;
  // Nothing is changed: the data set holds what the file says.
  EXPECT_EQ(d.record(1).parentFamily, 1);
  EXPECT_EQ(d.record(5).parentFamily, 4);
  EXPECT_EQ(d.marriage(3).husband, 3);
}

TEST(GedcomImport, TheRinListIsUtf8WithTheChartsNamesAndTheYears) {
  Imported d(
      "0 @I1@ INDI\n1 NAME Ren\xc3\xa9 /Dub\xc3\xa9/\n1 BIRT\n2 DATE 3 MAR 1850\n1 DEAT\n2 DATE ABT 1920\n"
      "0 @I2@ INDI\n1 NAME Zo\xc3\xab /Stra\xc3\x9f/\n1 BIRT\n2 DATE 1851\n"
      "0 @PERSON3@ INDI\n1 NAME Kim /UNKNOWN/\n1 DEAT\n2 DATE BEF 1900\n"
      "0 INDI\n");
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.fs.text("/d/RINS.TXT"),
            "  RIN  GEDCOM      NAME (BIRTH-DEATH)\n"
            "    1  @I1@        DUB\xc3\x89, Ren\xc3\xa9  (1850-1920)\n"
            "    2  @I2@        STRA\xc3\x9f, Zo\xc3\xab  (b. 1851)\n"
            "    3  @PERSON3@   ________, Kim  (d. 1900)\n"
            "    4              ________\n");
}

TEST(GedcomImport, AMissingFileIsAnError) {
  MemoryFileSystem fs;
  std::ostringstream out, err;
  EXPECT_EQ(runImport(fs, "/none.ged", "/d", out, err), 1);
  EXPECT_EQ(err.str(), "kinrow: /none.ged: cannot be read; nothing was written\n");
}

}  // namespace
}  // namespace kinrow::gedcom
