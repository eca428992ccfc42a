// The dialogue's chart files take the place of the files of their names
// only when the chart ends: until then the text is written under a
// temporary beside the file. What the file system holds at any moment of a
// run is what a kill at that moment would leave, so it is looked at before
// every operation: the chart file is always the older one or the new one,
// whole, and every temporary is one the ending signals remove.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "support/small_families.h"
#include "support/text_lines.h"

namespace kinrow::test {
namespace {

const std::string Dir = "C:/PAF";
const std::string Build = "C:\\PAF\r\r4\r";
const std::string Older = "the chart of an earlier run\r\n";

struct Chart {
  const char* what;
  std::string file;
  std::string keys;
};
const Chart Charts[] = {
    {"Ahnentafel", Dir + "/AHNENTAF.TXT", "AYD"},
    {"descendant", Dir + "/DESCDAT.TXT", "DY4\rY1\rYDFamily line\r"},
};

// The files beside `file` whose names begin with its own: its temporaries.
std::vector<std::string> temporariesOf(const MemoryFileSystem& fs, const std::string& file) {
  std::vector<std::string> found;
  for (const std::string& name : fs.fileNames())
    if (name != file && name.rfind(file, 0) == 0) found.push_back(name);
  return found;
}

bool heldAgainstSignals(const MemoryFileSystem& fs, const std::string& stored) {
  return std::any_of(fs.heldTemporaries().begin(), fs.heldTemporaries().end(), [&](std::string held) {
    std::replace(held.begin(), held.end(), '\\', '/');
    return held == stored;
  });
}

std::string cleanChart(const Chart& c) {
  Scenario s;
  eveToHerGrandfather().writeTo(s.fs, Dir);
  s.type(Build + c.keys + "QK");
  s.runToEnd();
  return s.fs.text(c.file);
}

TEST(ChartFileInPlace, AKillAtAnyPointLeavesTheOlderFileOrTheNewOneWhole) {
  for (const Chart& c : Charts) {
    const std::string clean = cleanChart(c);
    ASSERT_NE(clean.find("Created by KINROW"), std::string::npos) << c.what;
    for (const bool older : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (older ? " over an older chart file" : ", no chart file before"));
      Scenario s;
      eveToHerGrandfather().writeTo(s.fs, Dir);
      if (older) s.fs.putFile(c.file, Older);
      std::vector<std::string> broken;
      std::size_t sawTemporary = 0;
      s.fs.setFault([&](const Operation& op) {
        const std::string at = "before operation " + std::to_string(op.sequence) + ": ";
        if (s.fs.hasFile(c.file)) {
          const std::string now = s.fs.text(c.file);
          if (now != clean && !(older && now == Older)) broken.push_back(at + "the chart file is cut: " + now);
        } else if (older) {
          broken.push_back(at + "the older chart file is gone");
        }
        for (const std::string& temporary : temporariesOf(s.fs, c.file)) {
          ++sawTemporary;
          if (!heldAgainstSignals(s.fs, temporary)) broken.push_back(at + temporary + " would outlive a signal");
        }
        return IoStatus::Ok;
      });
      s.type(Build + c.keys + "QK");
      s.runToEnd();
      for (const std::string& problem : broken) ADD_FAILURE() << problem;
      EXPECT_GT(sawTemporary, 0u) << "the chart was never written under a temporary";
      EXPECT_EQ(s.fs.text(c.file), clean);
      EXPECT_TRUE(temporariesOf(s.fs, c.file).empty());
      EXPECT_TRUE(s.fs.heldTemporaries().empty());
    }
  }
}

// A chart that is stopped (Abort after a failed read of the data set half
// way through the chart) keeps what was written: it takes the older file's
// place, in whole lines.
TEST(ChartFileInPlace, AStoppedChartKeepsWhatWasWrittenInPlaceOfTheOlderFile) {
  for (const Chart& c : Charts) {
    SCOPED_TRACE(c.what);
    const std::string clean = cleanChart(c);
    Scenario s;
    eveToHerGrandfather().writeTo(s.fs, Dir);
    s.fs.putFile(c.file, Older);
    s.fs.setFailureReason("Input/output error");
    int linesWritten = 0;
    bool failed = false;
    s.fs.setFault([&](const Operation& op) {
      if (op.kind == OpKind::WriteText && op.path.rfind(c.file, 0) == 0) ++linesWritten;
      if (failed || linesWritten < 4 || op.kind != OpKind::Read || op.path.find("INDIV2.DAT") == std::string::npos)
        return IoStatus::Ok;
      failed = true;
      return IoStatus::Other;
    });
    s.type(Build + c.keys + "A");
    s.runToEnd(ExitAborted);
    ASSERT_TRUE(failed);
    const std::string kept = s.fs.text(c.file);
    EXPECT_NE(kept, Older);
    EXPECT_LT(kept.size(), clean.size());
    EXPECT_GE(linesOf(kept).size(), 3u) << kept;
    EXPECT_TRUE(kept.ends_with("\r\n")) << kept;
    EXPECT_EQ(clean.substr(0, kept.size()), kept) << "what was written is the start of the chart";
    EXPECT_TRUE(temporariesOf(s.fs, c.file).empty());
  }
}

// The keys running out while the descendant chart waits: at its title
// (nothing written yet) the older file stays; at the printer's prompt,
// after the title went to the file, the title is what the file keeps.
TEST(ChartFileInPlace, TheKeysRunningOutMidChartKeepWhatWasWrittenOrTheOlderFile) {
  const Chart& descendant = Charts[1];
  const std::string clean = cleanChart(descendant);
  struct Case {
    const char* what;
    std::string keys;
    bool keepsOlder;
  };
  const Case cases[] = {
      {"at the title", "DY4\rY1\rYD", true},
      {"at the printer's prompt", "DY4\rY1\rYBFamily line\r", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    eveToHerGrandfather().writeTo(s.fs, Dir);
    s.fs.putFile(descendant.file, Older);
    s.type(Build + c.keys);
    s.runUntilInputEnds();
    const std::string kept = s.fs.text(descendant.file);
    if (c.keepsOlder) {
      EXPECT_EQ(kept, Older);
    } else {
      EXPECT_NE(kept.find("Family line"), std::string::npos) << kept;
      EXPECT_EQ(clean.substr(0, kept.size()), kept);
    }
    EXPECT_TRUE(temporariesOf(s.fs, descendant.file).empty());
  }
}

}  // namespace
}  // namespace kinrow::test
