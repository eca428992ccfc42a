// A chart file on a disk that fills up: the cut text is given up before the
// message (which gives the system's reason), and Retry once there is room
// writes the whole file again from its start; Abort leaves the chart file
// of an earlier run as it was, or none.
#include <gtest/gtest.h>

#include <optional>

#include "support/paf_builder.h"
#include "support/scenario.h"
#include "support/small_families.h"

namespace kinrow::test {
namespace {

const std::string Dir = "C:/PAF";

// The index, then the chart: the Ahnentafel chart to the disk, or the
// descendant chart from Adam (4) to Eve (1) to the disk with a title.
const std::string Build = "C:\\PAF\r\r4\r";
struct Chart {
  const char* what;
  const char* file;
  std::string keys;
};
const Chart Charts[] = {
    {"Ahnentafel", "/AHNENTAF.TXT", "AYD"},
    {"descendant", "/DESCDAT.TXT", "DY4\rY1\rYDFamily line\r"},
};

// An operation on the chart file's text: the file itself or the temporary
// it is written under, whose name begins with the file's.
bool onChartText(const Operation& op, const std::string& file) { return op.path.rfind(file, 0) == 0; }

// What is under the chart file's name, and whether anything else begun
// with that name (its temporary) is there too.
struct Left {
  std::optional<std::string> file;
  bool more = false;
  friend bool operator==(const Left&, const Left&) = default;
};
Left leftAt(const MemoryFileSystem& fs, const std::string& file) {
  Left left;
  if (fs.hasFile(file)) left.file = fs.text(file);
  for (const std::string& name : fs.fileNames()) left.more = left.more || (name != file && name.rfind(file, 0) == 0);
  return left;
}

std::string cleanChart(const Chart& c) {
  Scenario s;
  eveToHerGrandfather().writeTo(s.fs, Dir);
  s.type(Build + c.keys + "QK");
  s.runToEnd();
  return s.fs.text(Dir + c.file);
}

TEST(FullDisk, RetryWritesTheWholeChartFileAgainAndAbortLeavesTheOldOne) {
  const std::string older = "the chart of an earlier run\r\n";
  for (const Chart& c : Charts) {
    const std::string clean = cleanChart(c);
    const std::string file = Dir + c.file;
    ASSERT_FALSE(clean.empty()) << c.what;
    // The disk is full at each write of the chart file in turn (the second
    // pass writes it whole), and at its close; with a chart file of an
    // earlier run there or none.
    for (OpKind kind : {OpKind::WriteText, OpKind::CloseText}) {
      for (const char* answer : {"R", "A"}) {
        for (const bool earlier : {false, true}) {
          SCOPED_TRACE(std::string(c.what) + (kind == OpKind::WriteText ? " write " : " close ") + answer +
                       (earlier ? " over an earlier chart" : ""));
          Scenario s;
          s.console.keepTranscript(true);
          eveToHerGrandfather().writeTo(s.fs, Dir);
          if (earlier) s.fs.putFile(file, older);
          const Left before = leftAt(s.fs, file);
          s.fs.setFailureReason("No space left on device");
          s.fs.setTextFailuresAreFullDisks(true);
          bool failed = false;
          // At the first operation after the failure on any other file, or
          // the chart file begun anew (what was cut goes first).
          std::optional<Left> afterFailure;
          s.fs.setFault([&](const Operation& op) {
            if (failed && !afterFailure && (!onChartText(op, file) || op.kind == OpKind::CreateText))
              afterFailure = leftAt(s.fs, file);
            if (failed || op.kind != kind || !onChartText(op, file)) return IoStatus::Ok;
            failed = true;
            return IoStatus::Other;
          });
          s.type(Build + c.keys + answer + (answer[0] == 'R' ? "QK" : ""));
          s.runToEnd(answer[0] == 'R' ? ExitNormal : ExitAborted);
          ASSERT_TRUE(failed);
          const std::string& shown = s.console.transcript();
          EXPECT_NE(shown.find("Unknown Error Encountered.  Program Terminating."), std::string::npos) << shown;
          EXPECT_NE(shown.find("No space left on device"), std::string::npos) << shown;
          EXPECT_NE(shown.find("Retry writes the chart file again from its start."), std::string::npos) << shown;
          EXPECT_EQ(shown.find(" 199 "), std::string::npos) << shown;
          // Before the message the cut text is gone and the file of that
          // name is as it was, so the user never finds it cut.
          EXPECT_EQ(afterFailure, std::optional<Left>(before));
          if (answer[0] == 'R') {
            EXPECT_EQ(leftAt(s.fs, file), (Left{clean, false}));
          } else {
            EXPECT_EQ(leftAt(s.fs, file), before) << "Abort leaves no cut chart file";
          }
        }
      }
    }
  }
}

TEST(FullDisk, AFullDiskAgainAtTheRewriteAsksAgain) {
  const std::string clean = cleanChart(Charts[0]);
  Scenario s;
  s.console.keepTranscript(true);
  eveToHerGrandfather().writeTo(s.fs, Dir);
  s.fs.setFailureReason("No space left on device");
  s.fs.setTextFailuresAreFullDisks(true);
  int failures = 0;
  s.fs.setFault([&](const Operation& op) {
    if (failures == 2 || op.kind != OpKind::CloseText || !onChartText(op, Dir + "/AHNENTAF.TXT")) return IoStatus::Ok;
    ++failures;
    return IoStatus::Other;
  });
  s.type(Build + "AYD" + "RR" + "QK");
  s.runToEnd();
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(leftAt(s.fs, Dir + "/AHNENTAF.TXT"), (Left{clean, false}));
}

// A failure that is not a full disk keeps the way of every other failure:
// Retry is a failure of its own until Abort, now with the reason shown; the
// cut file goes all the same.
TEST(FullDisk, AnyOtherFailureOfTheChartFileStillEndsTheRunWithItsReason) {
  Scenario s;
  s.console.keepTranscript(true);
  eveToHerGrandfather().writeTo(s.fs, Dir);
  s.fs.setFailureReason("Input/output error");
  bool failed = false;
  s.fs.setFault([&](const Operation& op) {
    if (failed || op.kind != OpKind::WriteText || !onChartText(op, Dir + "/AHNENTAF.TXT")) return IoStatus::Ok;
    failed = true;
    return IoStatus::Other;
  });
  s.type(Build + "AYD" + "RA");
  s.runToEnd(ExitAborted);
  const std::string& shown = s.console.transcript();
  const std::size_t retry = shown.find(" 199 ");
  ASSERT_NE(retry, std::string::npos) << shown;
  EXPECT_NE(shown.find("Input/output error", retry), std::string::npos) << "the retry's message gives the reason too";
  EXPECT_EQ(shown.find("Retry writes the chart file again"), std::string::npos);
  EXPECT_EQ(leftAt(s.fs, Dir + "/AHNENTAF.TXT"), Left{}) << "a chart file whose write failed is not left cut";
}

}  // namespace
}  // namespace kinrow::test
