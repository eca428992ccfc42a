// Failures in the last steps of a run: the printer reset of the EndMenu and
// the erasing of the index. Each failing step reports a location number of
// its own, and the run goes on or ends as error recovery says.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "charts/descendant/descendant_fixture.h"
#include "text/number_text.h"
#include "support/scenario.h"

namespace kinrow::test {
namespace {

// The location number error recovery printed on the row above `message`,
// on the first screen the program waited on that showed it; empty when none
// did.
std::string locationAbove(const Scenario& s, const std::string& message) {
  for (const std::string& screen : s.console.snapshots()) {
    const std::size_t at = screen.find("\n" + message);
    if (at == std::string::npos) continue;
    const std::size_t start = screen.rfind('\n', at - 1);
    return screen.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
  }
  return "";
}

// Whether the program waited on a screen that showed `text` after one that
// showed `before`.
bool shownAfter(const Scenario& s, const std::string& before, const std::string& text) {
  bool seen = false;
  for (const std::string& screen : s.console.snapshots()) {
    if (screen.find(before) != std::string::npos) seen = true;
    if (seen && screen.find(text) != std::string::npos) return true;
  }
  return false;
}

// A descendant chart sent to the printer whose scan runs out (Eve2's
// husband is missing from the index), so it ends at its R/Q prompt with the
// printer still marked as used; Q there leads to the EndMenu.
void putRunOutLine(Scenario& s) {
  DescentLine line(3);
  std::vector<AncestorIndexEntry> index;
  for (const AncestorIndexEntry& e : line.index)
    if (e.ahnentafelNumber != 4) index.push_back(e);
  line.paf.writeTo(s.fs, DataDir);
  putIndex(s.fs, index);
}
constexpr const char* ToEndMenuWithPrinterUsed = "C:\\PAF\re" "dn" "5\ry" "1\ry" "pT\rx" "q";

TEST(EndOfRunFaults, PrinterResetAndJobHandOverReportDistinctLocations) {
  const std::string deviceMessage = "Device I/O error.  Printer not on line or out of paper.";

  // The reset's two bytes refused: Retry goes on without them.
  Scenario reset;
  putRunOutLine(reset);
  reset.printer.setFault(
      [](int, std::string_view bytes) { return bytes == "\x1b" "P" ? IoStatus::DeviceFault : IoStatus::Ok; });
  reset.console.keepSnapshots(true);
  reset.type(ToEndMenuWithPrinterUsed);
  reset.type("r" "qk");
  reset.runToEnd();
  EXPECT_EQ(reset.printer.bytes().find("\x1b" "P"), std::string::npos);
  const std::string resetLocation = locationAbove(reset, deviceMessage);

  // The reset accepted, the job refused when it is handed over.
  Scenario job;
  putRunOutLine(job);
  // Only the EndMenu's hand-over: the one as the program ends has nothing
  // left to hand over.
  job.printer.setJobFault([&job](int n) {
    const std::string& bytes = job.printer.bytes();
    return n == 0 && bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\x1b" "P") == 0 ? IoStatus::DeviceFault
                                                                                      : IoStatus::Ok;
  });
  job.console.keepSnapshots(true);
  job.type(ToEndMenuWithPrinterUsed);
  job.type("r" "qk");
  job.runToEnd();
  const std::string jobLocation = locationAbove(job, deviceMessage);

  ASSERT_FALSE(resetLocation.empty()) << reset.screenText();
  ASSERT_FALSE(jobLocation.empty()) << job.screenText();
  EXPECT_NE(resetLocation, jobLocation) << "two steps of the EndMenu share one location number";
  // After Retry the EndMenu is shown as usual.
  EXPECT_TRUE(shownAfter(reset, deviceMessage, "<N>ew Data Base"));
  EXPECT_TRUE(shownAfter(job, deviceMessage, "<N>ew Data Base"));
}

TEST(EndOfRunFaults, EachStepOfErasingTheIndexHasItsOwnLocation) {
  // An Ahnentafel chart to the screen only, then Q at the EndMenu and E,
  // with the unfinished file of an ended build beside the index.
  const std::string keys = "C:\\PAF\re" "an" "n" "qE";
  std::set<std::string> locations;
  for (const char* failing : {"kinrow.idx", "kinrow.tmp"}) {
    Scenario s;
    DescentLine line(2);
    line.paf.writeTo(s.fs, DataDir);
    putIndex(s.fs, line.index);
    s.fs.putFile(std::string(DataDir) + "/kinrow.tmp", std::string(24, '\0'));
    // Only the removal that follows the E fails.
    s.fs.setFault([&s, failing, &keys](const Operation& op) {
      const bool erasing = s.console.keysTaken() >= static_cast<int>(keys.size());
      return erasing && op.kind == OpKind::Remove && op.path.ends_with(failing) ? IoStatus::Other : IoStatus::Ok;
    });
    s.console.keepSnapshots(true);
    s.type(keys);
    s.type("a");  // Abort at the error prompt
    s.runToEnd(ExitAborted);
    const std::string location = locationAbove(s, "Unknown Error Encountered.  Program Terminating.");
    ASSERT_FALSE(location.empty()) << s.screenText();
    locations.insert(location);
  }
  // The close of an index left open is a step of its own too.
  locations.insert(numberText(locationNumber(Loc::EraseIndexClose)));
  EXPECT_EQ(locations.size(), 3u);
}

}  // namespace
}  // namespace kinrow::test

namespace kinrow::test {
namespace {

constexpr const char* ToPrinterSetUp = "C:\\PAF\re" "dn" "5\ry" "1\ry" "pT\rx";

TEST(PrinterJobs, AnUnreachablePrinterIsAskedAgainOnEveryRetryBeforeTheChartPrints) {
  const std::string reason = "no default printer (lpstat -d: no system default destination)";
  Scenario s;
  putRunOutLine(s);
  s.printer.setProbeFault([](int n) { return n < 3 ? IoStatus::DeviceFault : IoStatus::Ok; });
  s.printer.setFailureReason(reason);
  s.console.keepSnapshots(true);
  s.type(ToPrinterSetUp);
  s.type("rrr");  // three times off line at the set-up, then on line
  s.type("q" "qk");
  s.runToEnd();
  EXPECT_EQ(s.printer.probes(), 4);
  // Nothing was lost: the chart's printer output is whole, set-up first.
  EXPECT_EQ(s.printer.bytes().rfind("\x1b" "M\r\n\r\n", 0), 0u) << s.printer.bytes();
  // Each attempt showed the device message with its reason below it, and
  // all three came before the chart (which clears the screen).
  const std::string shown = "Device I/O error.  Printer not on line or out of paper.\n" + reason + "\n";
  std::size_t most = 0;
  for (const std::string& screen : s.console.snapshots()) {
    std::size_t count = 0;
    for (std::size_t at = screen.find(shown); at != std::string::npos; at = screen.find(shown, at + 1)) ++count;
    most = std::max(most, count);
  }
  EXPECT_EQ(most, 3u);
}

TEST(PrinterJobs, AJobThatFailsAsTheProgramEndsGivesItsOwnExitStatus) {
  Scenario s;
  putRunOutLine(s);
  s.printer.setJobFault([](int) { return IoStatus::DeviceFault; });
  // R at the chart's R/Q prompt keeps the job open; Q at the MainMenu ends
  // the program at once, which hands the job over.
  s.type(ToPrinterSetUp);
  s.type("r" "q");
  s.runToEnd(ExitPrinterJobFailed);
  EXPECT_EQ(s.printer.jobsEnded(), 1);
  EXPECT_NE(s.printer.bytes(), "");
}

}  // namespace
}  // namespace kinrow::test

namespace kinrow::test {
namespace {

// A finished chart's job the destination refuses (a spooler that rejects
// it, a printer command that fails) is not lost: each Retry hands the whole
// job over again until it is taken, and the run goes on to the EndMenu.
TEST(PrinterJobs, RetryHandsARefusedJobOverAgainUntilItIsTaken) {
  const std::string deviceMessage = "Device I/O error.  Printer not on line or out of paper.";
  for (const int refusals : {1, 2}) {
    Scenario s;
    DescentLine line(3);
    line.paf.writeTo(s.fs, DataDir);
    putIndex(s.fs, line.index);
    s.printer.setJobFault([refusals](int n) { return n < refusals ? IoStatus::DeviceFault : IoStatus::Ok; });
    s.printer.setFailureReason("lp: destination is not accepting jobs (ended with status 1)");
    s.console.keepSnapshots(true);
    s.type("C:\\PAF\re" "dn" "5\ry" "1\ry" "pT\rx");
    s.type(std::string(static_cast<std::size_t>(refusals), 'r'));
    s.type("qk");
    s.runToEnd();
    // Each refusal, the hand-over that took the job, and the program's end,
    // which has nothing left to hand over.
    EXPECT_EQ(s.printer.jobsEnded(), refusals + 2) << s.screenText();
    // The test's printer keeps whatever it was sent: the job, once for the
    // first hand-over and once again for each Retry, the same bytes each time.
    const std::string& sent = s.printer.bytes();
    const std::size_t one = sent.size() / static_cast<std::size_t>(refusals + 1);
    ASSERT_GT(one, 0u);
    ASSERT_EQ(sent.size(), one * static_cast<std::size_t>(refusals + 1));
    for (int copy = 1; copy <= refusals; ++copy) {
      EXPECT_EQ(sent.substr(one * static_cast<std::size_t>(copy), one), sent.substr(0, one)) << copy;
    }
    EXPECT_EQ(sent.rfind("\x1b" "M", 0), 0u) << "a job begins with the chart's printer set-up";
    EXPECT_EQ(sent.substr(one - 6, 6), std::string("\x12\x1b" "l\0\x1b" "2", 6)) << "and ends with its reset";
    EXPECT_TRUE(shownAfter(s, deviceMessage, "<N>ew Data Base")) << s.screenText();
    // The spooler shows whose line the job is.
    EXPECT_EQ(s.printer.title(), "Descendant line chart of MAT2, Eve2 (5) to BASE, Bob (1)");
  }
}

}  // namespace
}  // namespace kinrow::test
