// Damaged and hostile data sets, each taken through a whole run of the
// program: the data set check, an index build, the Ahnentafel chart, the
// index offered again, a descendant chart with a name search. Every run is
// small by construction and ends when its key script runs out; every run
// also checks (scenario.h) that the PAF files keep their bytes, are opened
// read-only and that no file is left open.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "charts/finish_chart.h"
#include "index/ancestor_index.h"
#include "terminal/terminal_renderer.h"
#include "support/paf_builder.h"
#include "support/scenario.h"
#include "support/index_file.h"

namespace kinrow::test {
namespace {

const std::string Dir = "C:/PAF";
const std::string Chart = Dir + "/AHNENTAF.TXT";
const std::string Index = Dir + "/kinrow.idx";

// Eve Smith (1), her parents John Smith (2) and Mary Brown (3), John's
// father Adam Smith (4). Pieces: Smith 2, Eve 3, John 4, Brown 5, Mary 6,
// Adam 7.
PafBuilder family() {
  PafBuilder b;
  PersonDetails eve;
  eve.sex = 'F';
  eve.surname = "Smith";
  eve.given1 = "Eve";
  eve.birthDate = pafDate(1880, 5, 2);
  const int e = b.person(eve);
  const int john = b.person('M', "Smith", "John");
  const int mary = b.person('F', "Brown", "Mary");
  const int adam = b.person('M', "Smith", "Adam");
  b.family(john, mary, {e}, pafDate(1878, 6, 1));
  b.family(adam, 0, {john});
  return b;
}

// Base RIN 1 over four generations; the Ahnentafel chart with RINs to the
// disk; the same data set again with the existing index; a descendant chart
// from a name search for Smith to RIN 1, to the disk; the end, keeping the
// index.
const std::string StandardScript = "C:\\PAF\r1\r4\rAYD" "SE" "DN\rsmith\r\rY1\rYDT\r" "QK";


std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

struct HostileCase {
  const char* name;
  // Damages the built files; may also put or take away files in `s`.
  std::function<void(PafFiles&)> damage;
  std::function<void(Scenario&)> arrange;
  std::string script;
  // What the run must show; `status` is its exit status.
  std::function<void(Scenario&, int status)> expect;
};

void putHighestRin(PafFiles& f, const std::string& text) {
  std::string padded = text;
  padded.resize(10, ' ');
  std::copy(padded.begin(), padded.end(), f.individuals.begin() + 1);
}

void putPiece(PafFiles& f, int piece, const std::string& text) {
  std::string padded = text;
  padded.resize(PieceTextLength, ' ');
  std::copy(padded.begin(), padded.end(), f.names.begin() + piece * 21 + 2);
}

void expectCompleteChart(Scenario& s) {
  ASSERT_TRUE(s.fs.hasFile(Chart)) << s.screenText();
  EXPECT_NE(s.fs.text(Chart).find(TrailerLine), std::string::npos) << s.fs.text(Chart);
}

void expectFailureAt(Scenario& s, int status, const std::string& location) {
  EXPECT_EQ(status, ExitAborted) << s.screenText();
  EXPECT_NE(s.console.transcript().find(" " + location + " "), std::string::npos) << s.console.transcript();
  EXPECT_NE(s.console.transcript().find("Unknown Error Encountered.  Program Terminating."), std::string::npos);
}

const HostileCase Cases[] = {
    {"NameTreeInACircle",
     [](PafFiles& f) {
       // The entry node's links lead back to itself.
       putInt16(f.names, 21 + 0, 1);
       putInt16(f.names, 21 + 19, 1);
     },
     nullptr, StandardScript,
     [](Scenario& s, int) {
       // The lookup gives up instead of walking the circle for ever; the
       // chart that needs no lookup is whole.
       expectCompleteChart(s);
       EXPECT_NE(s.console.transcript().find("SMITH,  not found."), std::string::npos) << s.console.transcript();
     }},
    {"NamesCutInsideARecord",
     [](PafFiles& f) { f.names.resize(5 * 21 + 4); },  // "Br" of Brown is all that is left of pieces 5 on
     nullptr, StandardScript,
     [](Scenario& s, int) {
       // The missing part of a record reads as zero bytes: Brown is cut to
       // BR, Mary and Adam have no given name.
       expectCompleteChart(s);
       const std::string chart = s.fs.text(Chart);
       EXPECT_NE(chart.find("BR (3)"), std::string::npos) << chart;
       EXPECT_NE(chart.find("SMITH (4)"), std::string::npos) << chart;
       EXPECT_NE(chart.find("SMITH, Eve (1)"), std::string::npos) << chart;
     }},
    {"NamesMissing", nullptr, [](Scenario& s) { ASSERT_EQ(s.fs.remove(Dir + "/NAME2.DAT"), IoStatus::Ok); },
     "C:\\PAF\r1\r4\rAYDA",
     [](Scenario& s, int status) {
       // The index needs no names and is built; the chart's open of
       // NAME2.DAT fails and is reported; A ends the run.
       EXPECT_EQ(s.fs.bytes(Index).size(), 4u * 12);
       expectFailureAt(s, status, "602");
       EXPECT_FALSE(s.fs.hasFile(Chart));
     }},
    {"MarriagesMissing", nullptr, [](Scenario& s) { ASSERT_EQ(s.fs.remove(Dir + "/MARR2.DAT"), IoStatus::Ok); },
     StandardScript,
     [](Scenario& s, int status) {
       expectFailureAt(s, status, "311");
       EXPECT_FALSE(s.fs.hasFile(Index)) << "a build that failed left an index";
     }},
    {"IndividualsASinglePartialRecord",
     [](PafFiles& f) {
       putHighestRin(f, "4");
       f.individuals.resize(50);
     },
     nullptr, StandardScript,
     [](Scenario& s, int) {
       // RIN 1 lies past the end and reads as zero bytes: no name, no
       // parents, so the index is the base entry alone.
       EXPECT_EQ(s.fs.bytes(Index).size(), 12u);
       expectCompleteChart(s);
       EXPECT_NE(s.fs.text(Chart).find("________ (1)"), std::string::npos) << s.fs.text(Chart);
     }},
    {"HighestRinFarBeyondTheFile", [](PafFiles& f) { putHighestRin(f, "65535"); }, nullptr,
     "C:\\PAF\r1\r1\rDN\rsmith\r\rNCNCNC",
     [](Scenario& s, int) {
       // The scan ends with the last record of the file: the three Smiths
       // are offered, then nothing more is found.
       EXPECT_EQ(count(s.console.transcript(), "Is this the individual you want"), 3u);
       EXPECT_NE(s.console.transcript().find("SMITH,  not found."), std::string::npos) << s.console.transcript();
     }},
    {"HighestRinZero", [](PafFiles& f) { putHighestRin(f, "0"); }, nullptr, "C:\\PAF\r1\r1\rDN1\r \r\rsmith\r\r",
     [](Scenario& s, int) {
       // No RIN is in range and the scan has nothing to look at.
       EXPECT_NE(s.console.transcript().find("RIN out of range"), std::string::npos) << s.console.transcript();
       EXPECT_NE(s.console.transcript().find("SMITH,  not found."), std::string::npos) << s.console.transcript();
     }},
    {"ParentFamilyPastTheEndOfMarriages", [](PafFiles& f) { putInt16(f.individuals, 92 + 78, 500); }, nullptr,
     StandardScript,
     [](Scenario& s, int) {
       // A marriage past the end reads as zero bytes: no parents.
       EXPECT_EQ(s.fs.bytes(Index).size(), 12u);
       expectCompleteChart(s);
     }},
    {"ParentFamilyNegative", [](PafFiles& f) { putInt16(f.individuals, 92 + 78, -5); }, nullptr, StandardScript,
     [](Scenario& s, int status) {
       // A record number below 1 is refused and reported at the build's
       // read of MARR2.DAT; the build leaves no index.
       expectFailureAt(s, status, "323");
       EXPECT_FALSE(s.fs.hasFile(Index));
     }},
    {"HusbandAndWifePastTheEndOfIndividuals",
     [](PafFiles& f) {
       putInt16(f.marriages, 28 + 0, 40000);
       putInt16(f.marriages, 28 + 2, 65535);
     },
     nullptr, StandardScript,
     [](Scenario& s, int) {
       // Read unsigned, they are RINs 40000 and 65535, past the end of the
       // file: entries with no name and no parents.
       expectCompleteChart(s);
       const std::string chart = s.fs.text(Chart);
       EXPECT_NE(chart.find("________ (40000)"), std::string::npos) << chart;
       EXPECT_NE(chart.find("________ (65535)"), std::string::npos) << chart;
       EXPECT_EQ(s.fs.bytes(Index).size(), 3u * 12);
     }},
    {"APersonWhoIsHisOwnFather",
     [](PafFiles& f) {
       putInt16(f.individuals, 4 * 92 + 78, 2);  // Adam's parents are the family Adam heads
     },
     nullptr, StandardScript,
     [](Scenario& s, int) {
       // Numbers 1, 2, 3, 4 and Adam again as 8: the generation limit ends
       // the circle.
       EXPECT_EQ(s.fs.bytes(Index).size(), 5u * 12);
       expectCompleteChart(s);
       EXPECT_EQ(count(s.fs.text(Chart), "SMITH, Adam (4)"), 2u) << s.fs.text(Chart);
     }},
    {"HusbandAndWifeTheSamePerson", [](PafFiles& f) { putInt16(f.marriages, 28 + 2, 2); }, nullptr, StandardScript,
     [](Scenario& s, int) {
       // John is both father (2) and mother (3), each with his own copy of
       // his ancestors (4 and 6).
       EXPECT_EQ(s.fs.bytes(Index).size(), 5u * 12);
       expectCompleteChart(s);
       EXPECT_EQ(count(s.fs.text(Chart), "SMITH, John (2)"), 2u) << s.fs.text(Chart);
     }},
    {"ControlBytesAndHighCodesInPieces",
     [](PafFiles& f) {
       putPiece(f, 3, "\x1b]0;own\x07\x9b" "2J\x1b[5mE");  // Eve
       putPiece(f, 6, std::string("\x01\x7f\x80\xff\x00M", 6));  // Mary
     },
     nullptr, "C:\\PAF\r1\r4\rAYD" "SE" "DN\rsmith\r\r",
     [](Scenario& s, int) {
       // A control byte that came from the data reaches neither the chart
       // file (as "?"; codes from 128 up are characters and stay) nor the
       // terminal: the candidate screen shows them as glyphs.
       expectCompleteChart(s);
       EXPECT_NE(s.fs.text(Chart).find("SMITH, ?]0;own?\x9b" "2J?[5mE (1)"), std::string::npos) << s.fs.text(Chart);
       EXPECT_EQ(s.fs.text(Chart).find('\x1b'), std::string::npos);
       ASSERT_NE(s.screenText().find("\x1b]0;own"), std::string::npos) << s.screenText();
       TerminalRenderer renderer;
       const std::string shown = renderer.render(s.console.screen());
       EXPECT_EQ(shown.find('\x07'), std::string::npos);
       EXPECT_EQ(shown.find("\x1b]"), std::string::npos);
       EXPECT_EQ(shown.find("\x1b[5m"), std::string::npos);
       EXPECT_EQ(shown.find('\x9b'), std::string::npos);
     }},
    {"DatesWithMonthsPast12AndYear4095",
     [](PafFiles& f) {
       const PafDate month13 = pafDate(1880, 13, 5);
       const PafDate year4095 = pafDate(4095, 1, 1);
       std::copy(month13.begin(), month13.end(), f.individuals.begin() + 92 + 11);
       std::copy(year4095.begin(), year4095.end(), f.individuals.begin() + 92 + 35);
     },
     nullptr, StandardScript,
     [](Scenario& s, int) {
       // A month past 12 prints no month; the year 4095 prints as any year.
       expectCompleteChart(s);
       const std::string chart = s.fs.text(Chart);
       EXPECT_NE(chart.find(" 5 1880"), std::string::npos) << chart;
       EXPECT_NE(chart.find("1 Jan 4095"), std::string::npos) << chart;
     }},
    {"EveryByte0xFF",
     [](PafFiles& f) {
       f.individuals.assign(3 * 92, 0xff);
       f.marriages.assign(3 * 28, 0xff);
       f.names.assign(3 * 21, 0xff);
     },
     nullptr, StandardScript,
     [](Scenario& s, int status) {
       // parentFamily -1 is refused at the build's read of MARR2.DAT.
       expectFailureAt(s, status, "323");
     }},
    {"IndexLengthNotAMultipleOf12", nullptr,
     [](Scenario& s) { s.fs.putFile(Index, indexFileBytes({{1, 1}, {2, 2}}) + "xyzzy"); }, "C:\\PAF\rEAYD" "QK",
     [](Scenario& s, int) {
       // The partial record at the end is not an entry.
       expectCompleteChart(s);
       const std::string chart = s.fs.text(Chart);
       EXPECT_NE(chart.find("SMITH, Eve (1)"), std::string::npos) << chart;
       EXPECT_NE(chart.find("SMITH, John (2)"), std::string::npos) << chart;
       EXPECT_EQ(s.fs.bytes(Index).size(), 29u);
     }},
    {"IndexWithNaNInfiniteAndNegativeNumbersAndRins", nullptr,
     [](Scenario& s) {
       const double nan = std::numeric_limits<double>::quiet_NaN();
       const double inf = std::numeric_limits<double>::infinity();
       const float fnan = std::numeric_limits<float>::quiet_NaN();
       s.fs.putFile(Index, indexFileBytes({{1, 1}, {nan, 2}, {inf, 3}, {-4, 4}, {2, -2}, {3, fnan}, {5, 1e30f}}));
     },
     "C:\\PAF\rEAYD" "SE" "DN2\rY1\rY" "QK",
     [](Scenario& s, int) {
       // Entries whose number or RIN is no whole number in range print
       // nothing; John is in no sound entry, so the descendant chart's line
       // check fails.
       expectCompleteChart(s);
       const std::string chart = s.fs.text(Chart);
       EXPECT_NE(chart.find("SMITH, Eve (1)"), std::string::npos) << chart;
       EXPECT_EQ(chart.find("John"), std::string::npos) << chart;
       EXPECT_EQ(chart.find("Mary"), std::string::npos) << chart;
       EXPECT_EQ(chart.find("Adam"), std::string::npos) << chart;
       EXPECT_FALSE(s.fs.hasFile(Dir + "/DESCDAT.TXT"));
     }},
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileData : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileData, RunsThroughTheWholeProgram) {
  const HostileCase& c = GetParam();
  Scenario s;
  s.console.keepTranscript(true);
  PafFiles files = family().build();
  if (c.damage) c.damage(files);
  PafBuilder::writeFiles(files, s.fs, Dir);
  if (c.arrange) c.arrange(s);
  s.type(c.script);
  const int status = s.run();
  EXPECT_TRUE(status == ExitNormal || status == ExitAborted || status == ExitInputEnded) << status;
  c.expect(s, status);
}

INSTANTIATE_TEST_SUITE_P(DataSets, HostileData, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kinrow::test
