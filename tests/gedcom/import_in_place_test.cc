// An import puts a whole data set in place or nothing: made in a staging
// directory beside DIR, every temporary held against the ending signals,
// moved in with INDIV2.DAT last under the directory's lock; what an import
// cut short left is recognised; an index of other data goes; a RIN list it
// did not write stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "gedcom/import_gedcom.h"
#include "support/memory_file_system.h"

namespace kinrow::gedcom {
namespace {

using test::MemoryFileSystem;
using test::OpKind;
using test::Operation;

const std::string Gedcom = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Smith/\n0 TRLR\n";

struct ImportRun {
  int status = -1;
  std::string out, err;
};

ImportRun import(MemoryFileSystem& fs, const std::string& directory = "/d") {
  std::ostringstream out, err;
  ImportRun run;
  run.status = runImport(fs, "/in.ged", directory, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

std::vector<std::string> namesOf(const MemoryFileSystem& fs) { return fs.fileNames(); }

// The import with operation `nth` (from 0) of the kind failing as a full
// disk fails; false when the import made fewer of that kind.
bool importFailingAt(MemoryFileSystem& fs, OpKind kind, int nth, ImportRun& run) {
  int seen = 0;
  bool failed = false;
  fs.setFault([&](const Operation& op) {
    if (op.kind != kind || seen++ != nth) return IoStatus::Ok;
    failed = true;
    return IoStatus::Other;
  });
  fs.setFailureReason("No space left on device");
  run = import(fs);
  fs.setFault(nullptr);
  return failed;
}

const std::vector<std::string> WholeSet{"/d/INDIV2.DAT", "/d/MARR2.DAT", "/d/NAME2.DAT", "/d/RINS.TXT", "/in.ged"};

TEST(ImportInPlace, EveryFileAndDirectoryMadeIsHeldUntilTheDataSetIsInPlace) {
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "into a directory that is there" : "into a new directory");
    MemoryFileSystem fs;
    fs.putFile("/in.ged", Gedcom);
    fs.addDirectory("/");
    if (existing) fs.addDirectory("/d");
    int checked = 0;
    std::string unheld;
    fs.setFault([&](const Operation&) {
      // Before each operation: whatever the import has made so far and not
      // yet put in place would go with an ending signal. Once INDIV2.DAT is
      // in place, the data set is.
      if (fs.hasFile("/d/INDIV2.DAT")) return IoStatus::Ok;
      for (const std::string& name : fs.fileNames()) {
        if (name == "/in.ged") continue;
        if (fs.heldTemporaries().count(name) == 0 && fs.heldTemporaries().count(name.substr(0, name.rfind('/'))) == 0)
          unheld += name + " ";
      }
      ++checked;
      return IoStatus::Ok;
    });
    const ImportRun run = import(fs);
    fs.setFault(nullptr);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GT(checked, 10);
    // The files in their final places before the last step (INDIV2.DAT's
    // move, or the directory's rename) are the import's to take back.
    EXPECT_EQ(unheld, "") << "made and not held at some operation";
    EXPECT_EQ(namesOf(fs), WholeSet);
    EXPECT_TRUE(fs.heldTemporaries().empty());
    EXPECT_EQ(fs.hasDirectory("/d.1.tmp"), false) << "the staging directory is gone";
  }
}

TEST(ImportInPlace, AFailureAtAnyStepLeavesNoDirectoryItMadeAndNothingElse) {
  for (OpKind kind : {OpKind::CreateText, OpKind::WriteText, OpKind::CloseText, OpKind::Rename}) {
    for (int nth = 0; nth < 6; ++nth) {
      MemoryFileSystem fs;
      fs.putFile("/in.ged", Gedcom);
      ImportRun run;
      if (!importFailingAt(fs, kind, nth, run)) continue;
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " " + std::to_string(nth));
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("No space left on device; nothing was written"), std::string::npos) << run.err;
      EXPECT_EQ(namesOf(fs), std::vector<std::string>{"/in.ged"});
      EXPECT_FALSE(fs.hasDirectory("/d")) << "a failed import leaves no directory it made";
      EXPECT_FALSE(fs.hasDirectory("/d.1.tmp"));
      EXPECT_TRUE(fs.heldTemporaries().empty());
    }
  }
}

// Into a directory that is there, the files go in one by one: a failure
// at any step, the moves among them, takes out again what had gone in.
TEST(ImportInPlace, AFailureAtAnyStepIntoADirectoryThatIsThereLeavesItAsItWas) {
  for (OpKind kind : {OpKind::CreateText, OpKind::WriteText, OpKind::CloseText, OpKind::Rename}) {
    for (int nth = 0; nth < 10; ++nth) {
      MemoryFileSystem fs;
      fs.putFile("/in.ged", Gedcom);
      ASSERT_EQ(fs.makeDirectory("/d"), IoStatus::Ok);
      fs.putFile("/d/notes.txt", "kept");
      ImportRun run;
      if (!importFailingAt(fs, kind, nth, run)) continue;
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " " + std::to_string(nth));
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("No space left on device; nothing was written"), std::string::npos) << run.err;
      EXPECT_EQ(namesOf(fs), (std::vector<std::string>{"/d/notes.txt", "/in.ged"}));
      EXPECT_FALSE(fs.hasDirectory("/d.1.tmp"));
      EXPECT_TRUE(fs.heldTemporaries().empty());
    }
  }
}

TEST(ImportInPlace, OfTwoImportsIntoOneNewDirectoryOneWinsAndTheOtherSaysSo) {
  MemoryFileSystem fs;
  fs.putFile("/in.ged", Gedcom);
  // The other import puts its data set in place just before this one's
  // staging directory would be renamed.
  fs.setFault([&](const Operation& op) {
    if (op.kind == OpKind::Rename && op.path == "/d.1.tmp") fs.putFile("/d/INDIV2.DAT", std::string("theirs"));
    return IoStatus::Ok;
  });
  const ImportRun run = import(fs);
  fs.setFault(nullptr);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("/d was made by another run while this one worked; nothing was written"), std::string::npos)
      << run.err;
  EXPECT_EQ(fs.text("/d/INDIV2.DAT"), "theirs");
  EXPECT_EQ(namesOf(fs), (std::vector<std::string>{"/d/INDIV2.DAT", "/in.ged"}));
  EXPECT_FALSE(fs.hasDirectory("/d.1.tmp"));
}

TEST(ImportInPlace, ADirectoryInUseByAnotherRunIsLeftAlone) {
  MemoryFileSystem fs;
  fs.putFile("/in.ged", Gedcom);
  fs.addDirectory("/d");
  fs.holdLockElsewhere("/d");
  const ImportRun run = import(fs);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("/d is in use by another KINROW"), std::string::npos) << run.err;
  EXPECT_EQ(namesOf(fs), std::vector<std::string>{"/in.ged"});
}

TEST(ImportInPlace, AnIndexOfOtherDataGoesAndARinListItDidNotWriteStays) {
  {
    MemoryFileSystem fs;
    fs.putFile("/in.ged", Gedcom);
    fs.putFile("/d/kinrow.idx", std::string(24, '\x01'));
    const ImportRun run = import(fs);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Removed /d/kinrow.idx: it was the index of the data that was in /d before."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(namesOf(fs), WholeSet);
  }
  MemoryFileSystem fs;
  fs.putFile("/in.ged", Gedcom);
  fs.putFile("/d/RINS.TXT", std::string("my list"));
  const ImportRun run = import(fs);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("/d holds a RINS.TXT this import did not write"), std::string::npos) << run.err;
  EXPECT_EQ(fs.text("/d/RINS.TXT"), "my list");
  EXPECT_EQ(namesOf(fs), (std::vector<std::string>{"/d/RINS.TXT", "/in.ged"}));
}

// The old index goes before the first new file comes in: an import cut
// short at any of its renames (a kill there) never leaves the index of the
// old data beside new files; and the clean-up of what it left removes an
// index too.
TEST(ImportInPlace, NoStepOfAnImportLeavesTheOldIndexBesideNewData) {
  for (int renameAt = 0; renameAt < 4; ++renameAt) {
    SCOPED_TRACE("cut short at rename " + std::to_string(renameAt));
    MemoryFileSystem fs;
    fs.putFile("/in.ged", Gedcom);
    fs.putFile("/d/kinrow.idx", std::string(24, '\x01'));
    int renames = 0;
    bool indexThere = true;
    fs.setFault([&](const Operation& op) {
      // The renames that move the staged files in, once the directory is
      // marked as receiving them.
      if (op.kind != OpKind::Rename || op.path.rfind("/d/", 0) == 0 || !fs.hasFile("/d/kinrow-import.tmp"))
        return IoStatus::Ok;
      // Each file moved in: the index is gone by then.
      indexThere = indexThere && fs.hasFile("/d/kinrow.idx");
      EXPECT_FALSE(fs.hasFile("/d/kinrow.idx")) << "rename of " << op.path;
      return renames++ == renameAt ? IoStatus::Other : IoStatus::Ok;
    });
    const ImportRun run = import(fs);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(indexThere);
    EXPECT_FALSE(fs.hasFile("/d/kinrow.idx"));
  }
  MemoryFileSystem fs;
  fs.putFile("/in.ged", Gedcom);
  fs.putFile("/d/kinrow-import.tmp", std::string("/d.7.tmp\n"));
  fs.putFile("/d/NAME2.DAT", std::string("x"));
  fs.putFile("/d/kinrow.idx", std::string(24, '\x01'));
  const ImportRun run = import(fs);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(namesOf(fs), WholeSet);
}

// A directory whose parent cannot be written stages inside itself, and the
// data set comes in as from beside it: nothing of the staging is left.
TEST(ImportInPlace, ADirectoryThatCannotStageBesideItselfStagesInside) {
  MemoryFileSystem fs;
  fs.putFile("/in.ged", Gedcom);
  fs.addDirectory("/p/d");
  fs.protectDirectory("/p");
  std::ostringstream out, err;
  ASSERT_EQ(runImport(fs, "/in.ged", "/p/d", out, err), 0) << err.str();
  EXPECT_EQ(namesOf(fs), (std::vector<std::string>{"/in.ged", "/p/d/INDIV2.DAT", "/p/d/MARR2.DAT", "/p/d/NAME2.DAT",
                                                   "/p/d/RINS.TXT"}));
  EXPECT_FALSE(fs.hasDirectory("/p/d/.kinrow-import.1.tmp"));
  // A new directory in a parent that cannot be written cannot be made at all.
  std::ostringstream out2, err2;
  EXPECT_EQ(runImport(fs, "/in.ged", "/p/e", out2, err2), 1);
  EXPECT_NE(err2.str().find("cannot make a directory beside /p/e"), std::string::npos) << err2.str();
}

TEST(ImportInPlace, WhatAnImportCutShortLeftIsRecognised) {
  struct Case {
    const char* what;
    std::vector<const char*> movedIn;
    const char* note;
  };
  const Case cases[] = {
      {"before INDIV2.DAT was moved in", {"NAME2.DAT", "MARR2.DAT"}, "that was cut short were removed"},
      {"after INDIV2.DAT was moved in", {"NAME2.DAT", "MARR2.DAT", "RINS.TXT", "INDIV2.DAT"},
       "that was cut short had put its data set in place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.putFile("/in.ged", Gedcom);
    fs.putFile("/d/kinrow-import.tmp", std::string("/d.7.tmp\n"));
    fs.putFile("/d.7.tmp/RINS.TXT", std::string("left"));
    for (const char* name : c.movedIn) fs.putFile(std::string("/d/") + name, std::string("cut short"));
    const ImportRun run = import(fs);
    EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
    EXPECT_FALSE(fs.hasFile("/d/kinrow-import.tmp"));
    EXPECT_FALSE(fs.hasDirectory("/d.7.tmp"));
    if (c.movedIn.size() == 4) {
      // A data set is there now: this import leaves it.
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(fs.text("/d/INDIV2.DAT"), "cut short");
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(namesOf(fs), WholeSet);
    }
  }
}

}  // namespace
}  // namespace kinrow::gedcom

namespace kinrow::gedcom {
namespace {

// A report quotes a text of a name's length whole, a megabyte-long one by
// its start and its length, never cutting a UTF-8 character in two.
TEST(ImportReports, ALongTextIsQuotedByItsStartAndItsLength) {
  struct Case {
    std::string surname;
    std::string quoted;
  };
  const std::string e = "\xc3\xa9";  // é, two bytes
  const Case cases[] = {
      {std::string(30, 'S'), "\"" + std::string(30, 'S') + "\""},
      {std::string(1000000, 'S'), "\"" + std::string(60, 'S') + "...\" (1000000 bytes)"},
      {"S" + [&] { std::string t; for (int i = 0; i < 50; ++i) t += e; return t; }(),
       "\"S" + [&] { std::string t; for (int i = 0; i < 29; ++i) t += e; return t; }() + "...\" (101 bytes)"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.putFile("/in.ged", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /" + c.surname + "/\n0 TRLR\n");
    std::ostringstream out, err;
    ASSERT_EQ(runImport(fs, "/in.ged", "/d", out, err), 0) << err.str();
    EXPECT_NE(err.str().find("surname " + c.quoted + " cut to 17 characters"), std::string::npos) << err.str().substr(0, 300);
    EXPECT_LT(err.str().size(), 400u);
  }
}

}  // namespace
}  // namespace kinrow::gedcom
