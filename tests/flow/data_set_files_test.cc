// Where the files of a run are: a data set that can only be read is found
// and never written, the index and the chart files go to the work directory
// when there is one, nothing unfinished is left behind, and a failure shows
// the system's reason for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "support/paf_builder.h"
#include "support/scenario.h"
#include "support/small_families.h"

namespace kinrow::test {
namespace {

const std::string DataDir = "C:/PAF";

// Eve and her parents John and Mary.
void putFamily(Scenario& s) { eveAndHerParents().writeTo(s.fs, DataDir); }

// Whether the chart file `file` was begun: its text created under its own
// name or under a temporary whose name begins with it.
bool chartFileBegun(const MemoryFileSystem& fs, const std::string& file) {
  for (const Operation& op : fs.log())
    if (op.kind == OpKind::CreateText && op.path.rfind(file, 0) == 0) return true;
  return false;
}

// Every operation of the run on a file of `directory` that changes it.
std::vector<std::string> changesIn(const MemoryFileSystem& fs, const std::string& directory) {
  std::vector<std::string> out;
  for (const Operation& op : fs.log()) {
    if (op.path.rfind(directory + "/", 0) != 0) continue;
    if (op.kind == OpKind::Write || op.kind == OpKind::CreateText || op.kind == OpKind::WriteText ||
        op.kind == OpKind::Remove || op.kind == OpKind::Rename)
      out.push_back(op.path);
  }
  return out;
}

TEST(ReadOnlyDataSet, IsFoundAndTheIndexStepSaysWhyNoIndexCanBeMade) {
  Scenario s;
  putFamily(s);
  s.fs.protectDirectory(DataDir);
  const std::vector<std::string> before = s.fs.fileNames();
  s.type("C:\\PAF\r");
  s.runUntilInputEnds();
  // Where the base RIN would be asked (two line ends below the prompt).
  EXPECT_EQ(s.textAt(10, 15), "The data set in C:\\PAF is read-only:") << s.screenText();
  EXPECT_EQ(s.textAt(11, 15), "its index cannot be written there.  Start KINROW with");
  EXPECT_EQ(s.textAt(12, 15), "--work-dir DIR (or set KINROW_WORK_DIR) to keep the");
  EXPECT_EQ(s.colourAt(12, 15), HighlightColour);
  EXPECT_EQ(s.textAt(13, 15), "index and the chart files in the directory DIR.");
  EXPECT_EQ(s.textAt(15, 15), "Press <R>e-enter or <Q>uit");
  EXPECT_EQ(s.findRow("Unknown Error"), 0);
  EXPECT_EQ(s.fs.fileNames(), before);
  EXPECT_EQ(changesIn(s.fs, DataDir), std::vector<std::string>{});
}

TEST(ReadOnlyDataSet, ReenterOrQuitAfterTheMessage) {
  for (const char* key : {"r", "Q"}) {
    SCOPED_TRACE(key);
    Scenario s;
    putFamily(s);
    s.fs.protectDirectory(DataDir);
    s.type(std::string("C:\\PAF\r") + key);
    if (key[0] == 'r') {
      s.runUntilInputEnds();
      EXPECT_EQ(s.textAt(16, 15), "Enter drive:\\path of PAF data files ?") << s.screenText();
    } else {
      // Q ends the program: no index was built, so nothing is asked about
      // one.
      s.console.keepSnapshots(true);
      s.runToEnd();
      for (const std::string& screen : s.console.snapshots()) {
        EXPECT_EQ(screen.find("<N>ew Data Base"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("rase your Index file"), std::string::npos) << screen;
      }
      EXPECT_EQ(changesIn(s.fs, DataDir), std::vector<std::string>{});
    }
  }
}

TEST(ReadOnlyDataSet, AnExistingIndexThereIsStillUsed) {
  Scenario s;
  putFamily(s);
  // A default work directory to be had changes nothing: the index that
  // came with the data set is used where it is.
  s.fs.addDirectory("/home/anne");
  s.options.defaultWorkRoot = "/home/anne/.cache/kinrow/";
  // The index of Eve (RIN 1) alone, as a build with one generation makes it.
  s.fs.putFile(DataDir + "/kinrow.idx", std::string("\0\0\0\0\0\0\xf0\x3f\0\0\x80\x3f", 12));
  s.fs.protectDirectory(DataDir);
  s.type(
      "C:\\PAF\re"
      "an"
      "n");
  s.runUntilInputEnds();  // at the EndMenu, under the chart
  EXPECT_NE(s.findRow("SMITH, Eve"), 0) << s.screenText();
  EXPECT_EQ(changesIn(s.fs, DataDir), std::vector<std::string>{});
  EXPECT_FALSE(s.fs.hasDirectory("/home/anne/.cache"));
}

TEST(WorkDirectory, TakesTheIndexAndTheChartFiles) {
  Scenario s;
  putFamily(s);
  s.fs.protectDirectory(DataDir);
  s.fs.addDirectory("D:/WORK");
  s.options.workDirectory = "D:\\WORK";
  // Index of Eve over two generations, the Ahnentafel chart to disk; the
  // same data set again: its index is offered from the work directory.
  s.type(
      "C:\\PAF\r\r2\r"
      "an"
      "d"
      "s");
  s.runUntilInputEnds();
  EXPECT_TRUE(s.fs.hasFile("D:/WORK/kinrow.idx")) << s.screenText();
  EXPECT_EQ(s.fs.bytes("D:/WORK/kinrow.idx").size(), 3u * 12);
  EXPECT_NE(s.fs.text("D:/WORK/AHNENTAF.TXT").find("SMITH, John"), std::string::npos);
  EXPECT_FALSE(s.fs.hasFile("D:/WORK/kinrow.tmp"));
  EXPECT_EQ(changesIn(s.fs, DataDir), std::vector<std::string>{});
  EXPECT_NE(s.findRow("There is an existing index file for C:\\PAF"), 0) << s.screenText();
  EXPECT_NE(s.findRow("in D:\\WORK\\kinrow.idx"), 0) << s.screenText();
}

TEST(WorkDirectory, TheDescendantChartAnnouncesItsFileThere) {
  Scenario s;
  putFamily(s);
  s.fs.addDirectory("/tmp/work");
  s.options.workDirectory = "/tmp/work";
  // Index over two generations; descendant chart from John (2) to Eve (1).
  s.type(
      "C:\\PAF\r\r2\r"
      "dn"
      "2\ry"
      "1\ry"
      "d");
  s.runUntilInputEnds();  // at the title prompt
  EXPECT_NE(s.findRow("Disk File will be /tmp/work/DESCDAT.TXT"), 0) << s.screenText();
  // The chart file was begun there (under its temporary, which the keys
  // running out before its first line take away again), not beside the data.
  EXPECT_TRUE(chartFileBegun(s.fs, "/tmp/work/DESCDAT.TXT"));
  EXPECT_FALSE(chartFileBegun(s.fs, DataDir + "/DESCDAT.TXT"));
}

TEST(WorkDirectory, ThatCannotBeUsedIsNamed) {
  struct Case {
    bool present;
    std::string line;
  };
  const Case cases[] = {{false, "The work directory D:\\NOPE\\ does not exist."},
                        {true, "The work directory D:\\NOPE\\ cannot be written."}};
  for (const Case& c : cases) {
    Scenario s;
    putFamily(s);
    s.fs.addDirectory("D:/");
    if (c.present) {
      s.fs.addDirectory("D:/NOPE");
      s.fs.protectDirectory("D:/NOPE");
    } else {
      // Missing, and not to be made: its parent cannot be written.
      s.fs.protectDirectory("D:/");
    }
    s.options.workDirectory = "D:\\NOPE\\";
    s.type("C:\\PAF\r");
    s.runUntilInputEnds();
    EXPECT_EQ(s.textAt(10, 15), c.line) << s.screenText();
    EXPECT_EQ(s.textAt(11, 15), "Choose another with --work-dir DIR (or KINROW_WORK_DIR).");
    EXPECT_EQ(s.textAt(13, 15), "Press <R>e-enter or <Q>uit");
  }
}

TEST(DataSetCheck, NeedsNothingButReading) {
  struct Case {
    const char* name;
    bool individuals;   // INDIV2.DAT is there
    std::string bytes;  // and holds this
    const char* message;
  };
  const Case cases[] = {
      {"missing INDIV2.DAT is not made", false, "", "PAF data not found in C:\\PAF\\"},
      {"empty INDIV2.DAT stays", true, "", "PAF data not found in C:\\PAF\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.fs.addDirectory(DataDir);
    if (c.individuals) s.fs.putFile(DataDir + "/INDIV2.DAT", c.bytes);
    s.type("C:\\PAF\r");
    s.runUntilInputEnds();
    EXPECT_EQ(s.textAt(9, 15), c.message) << s.screenText();
    EXPECT_EQ(s.fs.hasFile(DataDir + "/INDIV2.DAT"), c.individuals);
    EXPECT_EQ(changesIn(s.fs, DataDir), std::vector<std::string>{});
  }
}

TEST(DataSetCheck, AnINDIV2ThatCannotBeReadIsReportedWithThePathMessage) {
  Scenario s;
  putFamily(s);
  s.fs.setFault([](const Operation& op) {
    return op.kind == OpKind::OpenRecord && op.path.ends_with("INDIV2.DAT") ? IoStatus::Other : IoStatus::Ok;
  });
  s.type("C:\\PAF\r");
  s.runUntilInputEnds();
  EXPECT_NE(s.findRow("Path C:\\PAF\\ not found"), 0) << s.screenText();
}

TEST(NothingLeftBehind, EraseTakesAnUnfinishedIndexWithTheIndex) {
  Scenario s;
  putFamily(s);
  s.fs.putFile(DataDir + "/kinrow.idx", std::string("\0\0\0\0\0\0\xf0\x3f\0\0\x80\x3f", 12));
  s.fs.putFile(DataDir + "/KINROW.TMP", std::string(120, 'x'));  // an ended build's, in any case
  // The Ahnentafel chart to the screen, then Q at the EndMenu and E.
  s.type(
      "C:\\PAF\re"
      "an"
      "n"
      "qE");
  s.runToEnd();
  EXPECT_FALSE(s.fs.hasFile(DataDir + "/kinrow.idx"));
  EXPECT_FALSE(s.fs.hasFile(DataDir + "/kinrow.tmp"));
}

TEST(NothingLeftBehind, TheFileOfABuildIsHeldForTheSignalsUntilItIsInPlace) {
  Scenario s;
  putFamily(s);
  bool heldWhileWritten = true;
  int writes = 0;
  s.fs.setFault([&](const Operation& op) {
    if (op.kind == OpKind::Write && op.path.ends_with("kinrow.tmp")) {
      ++writes;
      if (s.fs.heldTemporaries().count("C:\\PAF\\kinrow.tmp") == 0) heldWhileWritten = false;
    }
    return IoStatus::Ok;
  });
  s.type("C:\\PAF\r\r2\rq");
  s.runToEnd();
  EXPECT_GT(writes, 0);
  EXPECT_TRUE(heldWhileWritten);
  EXPECT_TRUE(s.fs.heldTemporaries().empty()) << "the index in place is no longer held";
  // The index's temporary, and that of the record of its data set.
  EXPECT_EQ(s.fs.everHeldTemporaries().size(), 2u);
  EXPECT_TRUE(s.fs.hasFile(DataDir + "/kinrow.idx"));
  EXPECT_TRUE(s.fs.hasFile(DataDir + "/kinrow.idx.src"));
}

TEST(PlainReasons, TheSystemsWordsFollowTheMessage) {
  struct Case {
    const char* reason;
    bool printer;  // the printer refuses; else the chart file's write
    const char* message;
  };
  const Case cases[] = {
      {"No space left on device", false, "Unknown Error Encountered.  Program Terminating."},
      {"Permission denied", false, "Unknown Error Encountered.  Program Terminating."},
      {"lp: no default destination", true, "Device I/O error.  Printer not on line or out of paper."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    Scenario s;
    putFamily(s);
    if (c.printer) {
      s.printer.failWrite(0, IoStatus::DeviceFault);
      s.printer.setFailureReason(c.reason);
    } else {
      s.fs.setFailureReason(c.reason);
      s.fs.setFault([](const Operation& op) {
        // A write of the chart file's text, under whatever name it is written.
        return op.kind == OpKind::WriteText && op.path.find("AHNENTAF.TXT") != std::string::npos ? IoStatus::Other
                                                                                           : IoStatus::Ok;
      });
    }
    // Index over two generations, the Ahnentafel chart to disk or printer.
    s.type(std::string("C:\\PAF\r\r2\r"
                       "an") +
           (c.printer ? "p" : "d"));
    s.runUntilInputEnds();
    const int row = s.findRow(c.message);
    ASSERT_NE(row, 0) << s.screenText();
    EXPECT_EQ(s.textAt(row + 1, 1), c.reason) << s.screenText();
    EXPECT_EQ(s.textAt(row + 2, 1), "");
    EXPECT_EQ(s.textAt(row + 3, 1), "Enter <A>bort, or <R>etry");
  }
}

TEST(PlainReasons, AControlByteInTheReasonIsShownAsABlank) {
  Scenario s;
  putFamily(s);
  s.printer.failWrite(0, IoStatus::DeviceFault);
  s.printer.setFailureReason("lp:\x1b[2J gone");
  s.type(
      "C:\\PAF\r\r2\r"
      "an"
      "p");
  s.runUntilInputEnds();
  EXPECT_NE(s.findRow("lp: [2J gone"), 0) << s.screenText();
}

}  // namespace
}  // namespace kinrow::test

namespace kinrow::test {
namespace {

// A DataPath typed with "/" names the chart file with "/" on the screen.
TEST(DataPathShown, TheChartFileIsAnnouncedWithTheSeparatorTyped) {
  Scenario s;
  putFamily(s);
  s.type(
      "C:/PAF\r\r2\r"
      "dn"
      "2\ry"
      "1\ry"
      "d");
  s.runUntilInputEnds();  // at the title prompt
  EXPECT_NE(s.findRow("Disk File will be C:/PAF/DESCDAT.TXT"), 0) << s.screenText();
  EXPECT_TRUE(chartFileBegun(s.fs, DataDir + "/DESCDAT.TXT"));
}

}  // namespace
}  // namespace kinrow::test

namespace kinrow::test {
namespace {

// A work directory named that is not there yet is made, with its parents.
TEST(WorkDirectory, ThatDoesNotExistIsMadeWithItsParents) {
  Scenario s;
  putFamily(s);
  s.fs.addDirectory("D:/HOME");
  s.options.workDirectory = "D:\\HOME\\kw\\charts";
  s.type("C:\\PAF\r\r2\r" "an" "d");
  s.runUntilInputEnds();
  EXPECT_TRUE(s.fs.hasFile("D:/HOME/kw/charts/kinrow.idx")) << s.screenText();
  EXPECT_NE(s.fs.text("D:/HOME/kw/charts/AHNENTAF.TXT").find("SMITH, John"), std::string::npos);
  EXPECT_EQ(changesIn(s.fs, DataDir), std::vector<std::string>{});
}

// A read-only data set with no work directory given keeps its index and
// chart files in a directory of the user's own, one for each data set,
// named from its absolute directory; the screens name the files there.
TEST(DefaultWorkDirectory, TakesTheFilesOfAReadOnlyDataSet) {
  Scenario s;
  putFamily(s);
  s.fs.protectDirectory(DataDir);
  s.fs.addDirectory("/home/anne");
  s.options.defaultWorkRoot = "/home/anne/.cache/kinrow/";
  s.options.currentDirectory = "/home/anne";
  s.type(
      "C:\\PAF\r\r2\r"
      "an"
      "d"
      "s");
  s.runUntilInputEnds();
  const std::string own = "/home/anne/.cache/kinrow/C:_PAF/";
  EXPECT_TRUE(s.fs.hasFile(own + "kinrow.idx")) << s.screenText();
  EXPECT_NE(s.fs.text(own + "AHNENTAF.TXT").find("SMITH, John"), std::string::npos);
  EXPECT_EQ(changesIn(s.fs, DataDir), std::vector<std::string>{});
  // The same data set again: its index is offered from there, and named.
  EXPECT_NE(s.findRow("in " + own + "kinrow.idx"), 0) << s.screenText();
}

TEST(DefaultWorkDirectory, IsNamedFromTheAbsoluteDirectoryAndOnlyForReadOnlyDataSets) {
  struct Case {
    const char* typed;
    const char* made;  // empty: no default directory is used
    bool readOnly;
  };
  const Case cases[] = {
      {"/media/cd/my_family\r", "/home/anne/.cache/kinrow/media_cd_my%5Ffamily/", true},
      {"family\r", "/home/anne/.cache/kinrow/home_anne_family/", true},
      {"/media/cd/my_family\r", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Scenario s;
    PafBuilder b;
    b.person('F', "Smith", "Eve");
    const std::string typed = c.typed;
    // A relative name is the file system's as it is; the default
    // directory's name is made from the current directory and it.
    const std::string directory = typed.substr(0, typed.size() - 1);
    b.writeTo(s.fs, directory);
    if (c.readOnly) s.fs.protectDirectory(directory);
    s.fs.addDirectory("/home/anne");
    s.options.defaultWorkRoot = "/home/anne/.cache/kinrow/";
    s.options.currentDirectory = "/home/anne";
    s.type(typed + "\r1\r");
    s.runUntilInputEnds();
    if (*c.made != '\0') {
      EXPECT_TRUE(s.fs.hasFile(std::string(c.made) + "kinrow.idx")) << s.screenText();
      EXPECT_EQ(changesIn(s.fs, directory), std::vector<std::string>{});
    } else {
      EXPECT_TRUE(s.fs.hasFile(directory + "/kinrow.idx")) << s.screenText();
      EXPECT_FALSE(s.fs.hasDirectory("/home/anne/.cache"));
    }
  }
}

}  // namespace
}  // namespace kinrow::test
