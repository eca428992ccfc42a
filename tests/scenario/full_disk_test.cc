// A chart file on a disk that fills up: the cut file is removed before the
// message (which gives the system's reason), and Retry once there is room
// writes the whole file again from its start; Abort leaves no file.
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

std::string cleanChart(const Chart& c) {
  Scenario s;
  eveToHerGrandfather().writeTo(s.fs, Dir);
  s.type(Build + c.keys + "QK");
  s.runToEnd();
  return s.fs.text(Dir + c.file);
}

TEST(FullDisk, RetryWritesTheWholeChartFileAgainAndAbortLeavesNone) {
  for (const Chart& c : Charts) {
    const std::string clean = cleanChart(c);
    ASSERT_FALSE(clean.empty()) << c.what;
    // The disk is full at each write of the chart file in turn (the second
    // pass writes it whole), and at its close.
    for (OpKind kind : {OpKind::WriteText, OpKind::CloseText}) {
      for (const char* answer : {"R", "A"}) {
        SCOPED_TRACE(std::string(c.what) + (kind == OpKind::WriteText ? " write " : " close ") + answer);
        Scenario s;
        s.console.keepTranscript(true);
        eveToHerGrandfather().writeTo(s.fs, Dir);
        s.fs.setFailureReason("No space left on device");
        s.fs.setTextFailuresAreFullDisks(true);
        bool failed = false;
        // At the first operation after the failure on any other file, or
        // the chart file made anew (its own close and removal come first).
        std::optional<bool> cutFileAfter;
        s.fs.setFault([&](const Operation& op) {
          if (failed && !cutFileAfter && (op.path != Dir + c.file || op.kind == OpKind::CreateText))
            cutFileAfter = s.fs.hasFile(Dir + c.file);
          if (failed || op.kind != kind || op.path != Dir + c.file) return IoStatus::Ok;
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
        // Gone before the message, so the user never finds it cut.
        EXPECT_EQ(cutFileAfter, std::optional<bool>(false));
        if (answer[0] == 'R') {
          EXPECT_EQ(s.fs.text(Dir + c.file), clean);
        } else {
          EXPECT_FALSE(s.fs.hasFile(Dir + c.file)) << "Abort leaves no cut chart file";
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
    if (failures == 2 || op.kind != OpKind::CloseText || op.path != Dir + "/AHNENTAF.TXT") return IoStatus::Ok;
    ++failures;
    return IoStatus::Other;
  });
  s.type(Build + "AYD" + "RR" + "QK");
  s.runToEnd();
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(s.fs.text(Dir + "/AHNENTAF.TXT"), clean);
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
    if (failed || op.kind != OpKind::WriteText || op.path != Dir + "/AHNENTAF.TXT") return IoStatus::Ok;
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
  EXPECT_FALSE(s.fs.hasFile(Dir + "/AHNENTAF.TXT")) << "a chart file whose write failed is not left cut";
}

}  // namespace
}  // namespace kinrow::test
