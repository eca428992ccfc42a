// The descendant chart run once both ends are chosen: the line check and its
// message, the output prompt, the title, the printer set-up, the walk over
// the index and both ends of the run.
#include "charts/descendant/descendant_chart.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <regex>
#include <set>

#include "charts/descendant/descendant_fixture.h"
#include "charts/finish_chart.h"
#include "text/number_text.h"

namespace kinrow::test {
namespace {

struct ChartFixture : SessionFixture {
  ChartFixture(const PafBuilder& paf, const std::vector<AncestorIndexEntry>& index) {
    paf.writeTo(fs, DataDir);
    putIndex(fs, index);
    useDataPath(DataPath);
  }
  explicit ChartFixture(const DescentLine& line) : ChartFixture(line.paf, line.index) {}

  Step run(double ancestorRin, double descendantRin) {
    return runDescendantChartBetween(session, ancestorRin, descendantRin);
  }
  std::string chartFile() const { return fs.text(DataDir + "/DESCDAT.TXT"); }
};

// What the chart itself wrote, before the trailer of the chart's end.
std::string beforeTrailer(const std::string& text) {
  const std::size_t at = text.find(TrailerLine);
  return at == std::string::npos ? text : text.substr(0, at);
}

// The name lines of a chart file, in order.
std::vector<std::string> nameLines(const std::string& file) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = file.substr(start, end - start);
    if (line.find("> ") != std::string::npos || line.find("Spouse:") != std::string::npos) names.push_back(line);
  }
  return names;
}

TEST(DescendantChart, TwoGenerationsFromFatherOrMother) {
  const std::string title = blanks(43) + "Line";
  const std::string father = "     1> Adam1   FAM1";
  const std::string mother = "     1> Eve1   MAT1";
  const std::string adamBorn = fileEventLine(8, "Born: 2 Jan 1870", "");
  const std::string eveBorn = fileEventLine(8, "Born: 4 Mar 1872", "");
  const std::string married = fileEventLine(8, "Marr: 6 May 1895", "Town1");
  const std::string base = "     2> Bob   BASE";
  struct Case {
    int ancestor;
    std::vector<std::string> entries;
    std::string sentence;
  };
  const Case cases[] = {
      {2,
       {father, adamBorn, "\r" + blanks(9) + "Spouse:  Eve1   MAT1", eveBorn, married, "", base, ""},
       "Adam1   FAM1 is the father of Bob   BASE"},
      {3,
       {mother, eveBorn, "\r" + blanks(9) + "Spouse:  Adam1   FAM1", adamBorn, married, "", base, ""},
       "Eve1   MAT1 is the mother of Bob   BASE"},
  };
  for (const Case& c : cases) {
    DescentLine line(2);
    ChartFixture f(line);
    f.type("bLine\rx");
    EXPECT_EQ(f.run(c.ancestor, line.line[0]), Step::EndMenu);
    EXPECT_EQ(f.console.keysLeft(), 0u);

    std::vector<std::string> file = {title, " "};
    file.insert(file.end(), c.entries.begin(), c.entries.end());
    file.insert(file.end(), {"", "      " + c.sentence, ""});
    EXPECT_EQ(beforeTrailer(f.chartFile()), crlfLines(file));

    std::vector<std::string> printed = {"", "", title, ""};
    printed.insert(printed.end(), c.entries.begin(), c.entries.end());
    printed.insert(printed.end(), {"", "      " + c.sentence, ""});
    EXPECT_EQ(beforeTrailer(f.capture.bytes()), "\x1bM" + crlfLines(printed));
    EXPECT_EQ(f.fs.openFiles(), 0);

    // The screen: the entries after a cleared screen, the sentence at column 6.
    EXPECT_EQ(f.row(2).substr(0, 5), " 1 > ");
    const int sentenceRow = f.findRow(c.sentence);
    ASSERT_GT(sentenceRow, 0) << f.screenText();
    EXPECT_EQ(f.row(sentenceRow).substr(0, 5 + c.sentence.size()), blanks(5) + c.sentence);
    EXPECT_EQ(f.row(sentenceRow - 1), blanks(80));
  }
}

TEST(DescendantChart, PromptsAndPrinterSetUp) {
  DescentLine line(2);
  ChartFixture f(line);
  f.console.keepSnapshots(true);
  f.type("xBLine\rk");  // x is no answer
  f.run(2, 1);
  ASSERT_GE(f.console.snapshots().size(), 3u);
  // At the printer question: the standby banner over row 10, the output
  // prompt, the announced file name, the title.
  const std::string shown = f.console.snapshots().back();
  EXPECT_NE(shown.find(blanks(15) + "         ***  STANDBY  ***"), std::string::npos) << shown;
  EXPECT_NE(shown.find("      Send output to <D>isk file, <P>rinter, <Both, or <N>either ?"), std::string::npos) << shown;
  EXPECT_NE(shown.find(blanks(14) + "Disk File will be C:\\PAF\\DESCDAT.TXT"), std::string::npos) << shown;
  EXPECT_NE(shown.find(blanks(14) + "Enter Title of Chart : Line"), std::string::npos) << shown;
  EXPECT_NE(shown.find(blanks(14) + "Press any key when printer is ready"), std::string::npos) << shown;
  EXPECT_EQ(f.state.printerUsed, "");  // cleared by the trailer
  EXPECT_EQ(f.printer.width(), 93);
  EXPECT_TRUE(f.fs.hasFile(DataDir + "/DESCDAT.TXT"));
}

TEST(DescendantChart, FiveAndThirteenGenerations) {
  struct Case {
    int levels;
    std::string sentence;
  };
  const Case cases[] = {
      {5, "Eve4   MAT4 is the  2 ggrandmother of Bob   BASE"},
      {13, "Eve12   MAT12 is the  10 ggrandmother of Bob   BASE"},
  };
  for (const Case& c : cases) {
    DescentLine line(c.levels);
    ChartFixture f(line);
    f.state.printRinNumbers = "YES";
    f.type("dT\r");
    EXPECT_EQ(f.run(line.line.back(), line.line[0]), Step::EndMenu);
    const std::string file = beforeTrailer(f.chartFile());
    EXPECT_NE(file.find("\r\n\r\n      " + c.sentence + "\r\n"), std::string::npos) << file;

    // Each generation: the person on the line, then the spouse, down to
    // the base individual.
    std::vector<std::string> expected;
    for (int g = 1; g <= c.levels; ++g) {
      const int k = c.levels - g;
      const std::size_t indent = g >= 10 ? 9 : 8;
      const auto& paf = line.paf;
      auto name = [&paf](int rin) {
        const PersonDetails& p = const_cast<PafBuilder&>(paf).details(rin);
        std::string surname = p.surname;
        for (char& ch : surname) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return p.given1 + "   " + surname + "  (" + std::to_string(rin) + ")";
      };
      expected.push_back(blanks(5) + std::to_string(g) + "> " + name(line.line[k]));
      if (k > 0) expected.push_back((g == 1 ? "\r" : "") + blanks(indent + 1) + "Spouse:  " + name(line.spouse[k]));
    }
    EXPECT_EQ(nameLines(file), expected);
    if (c.levels == 13) {
      // Events move one column from generation 10 on.
      EXPECT_NE(file.find("     9> Eve4   MAT4  (9)\r\n" + blanks(11) + "Born: 4 Mar 1782"), std::string::npos);
      EXPECT_NE(file.find("     10> Adam3   FAM3  (6)\r\n" + blanks(12) + "Born: 2 Jan 1810"), std::string::npos);
    }
  }
}

TEST(DescendantChart, AnAncestorTwiceInTheIndexIsFollowedWhereHisNumberPasses) {
  // Grandparents G and W are the parents of both parents of the base.
  PafBuilder paf;
  const int base = paf.person('M', "Base", "Bob");
  const int f = paf.person('M', "Fa", "Fred");
  const int m = paf.person('F', "Mo", "Mia");
  const int g = paf.person('M', "Gr", "Gus");
  const int w = paf.person('F', "Gw", "Wil");
  paf.family(g, w, {f, m});
  paf.family(f, m, {base});
  const std::vector<AncestorIndexEntry> index = {{1, float(base)}, {2, float(f)}, {3, float(m)}, {4, float(g)},
                                                 {5, float(w)},    {6, float(g)}, {7, float(w)}};
  struct Case {
    int descendant;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      // Number 6 is tried first and halves to the mother's 3.
      {m, {"     1> Gus   GR", "\r" + blanks(9) + "Spouse:  Wil   GW", "     2> Mia   MO", blanks(9) + "Spouse:  Fred   FA"}},
      // Number 6 fails for the father's 2; number 4 passes.
      {f, {"     1> Gus   GR", "\r" + blanks(9) + "Spouse:  Wil   GW", "     2> Fred   FA", blanks(9) + "Spouse:  Mia   MO"}},
  };
  for (const Case& c : cases) {
    ChartFixture fx(paf, index);
    fx.type("dT\r");
    EXPECT_EQ(fx.run(g, c.descendant), Step::EndMenu);
    const std::string file = beforeTrailer(fx.chartFile());
    EXPECT_EQ(nameLines(file), c.names);
    EXPECT_NE(file.find("Gus   GR is the father of " + c.names[2].substr(8)), std::string::npos) << file;
  }
}

TEST(DescendantChart, NotInTheDescentLineEndsAtReenterOrQuit) {
  struct Case {
    double ancestor, descendant;
    std::string keys;
    Step next;
  };
  const Case cases[] = {
      {1, 1, "r", Step::MainMenu},  // the same individual, once in the index
      {1, 2, "xQ", Step::EndMenu},  // the base is no ancestor of his father
      {99, 1, "R", Step::MainMenu},
  };
  for (const Case& c : cases) {
    DescentLine line(2);
    ChartFixture f(line);
    f.state.printerUsed = "Y";
    f.type(c.keys);
    EXPECT_EQ(f.run(c.ancestor, c.descendant), c.next);
    EXPECT_EQ(f.console.keysLeft(), 0u);
    const int r = f.findRow("Either RIN");
    ASSERT_GT(r, 10) << f.screenText();
    const std::string message = "    Either RIN " + printNumberText(c.descendant) + " and RIN " +
                                printNumberText(c.ancestor) + "is not in the index descent line.";
    EXPECT_EQ(f.row(r).substr(0, message.size()), message);
    EXPECT_EQ(f.colourAt(r, 5), NormalColour);
    EXPECT_EQ(f.colourAt(r, 16), HighlightColour);
    EXPECT_EQ(f.colourAt(r, 17), HighlightColour);
    EXPECT_EQ(f.colourAt(r, 19), NormalColour);
    EXPECT_EQ(f.row(r + 1), blanks(80));
    EXPECT_EQ(f.row(r + 2).substr(0, 44), blanks(22) + "<R>e-enter or <Q>uit ?");
    EXPECT_EQ(f.colourAt(r + 2, 24), HighlightColour);
    EXPECT_FALSE(f.fs.hasFile(DataDir + "/DESCDAT.TXT"));
    EXPECT_EQ(f.fs.openFiles(), 0);
    EXPECT_EQ(f.state.printerUsed, "Y");
    EXPECT_EQ(f.capture.bytes(), "");
  }
}

TEST(DescendantChart, TheBaseIndividualsSpouseComesFromTheMarriage) {
  DescentLine line(3, true);
  ChartFixture f(line);
  f.type("dT\r");
  EXPECT_EQ(f.run(line.line[2], line.line[0]), Step::EndMenu);
  const std::string file = beforeTrailer(f.chartFile());
  const std::string end = "     3> Bob   BASE\r\n\r\n" + blanks(9) + "Spouse:  Wendy   WED\r\n" +
                          fileEventLine(8, "Marr: 8 Jul 1950", "") + "\r\n\r\n\r\n" +
                          "      Eve2   MAT2 is the grandmother of Bob   BASE\r\n\r\n";
  ASSERT_GE(file.size(), end.size());
  EXPECT_EQ(file.substr(file.size() - end.size()), end) << file;
}

TEST(DescendantChart, ASpouseMissingFromTheIndexRunsTheScanOut) {
  DescentLine line(3);
  // The spouse of the grandmother's child on the line (Eve1, number 3) is
  // not in the index.
  std::vector<AncestorIndexEntry> index;
  for (const AncestorIndexEntry& e : line.index)
    if (e.ahnentafelNumber != 3) index.push_back(e);
  ChartFixture f(line.paf, index);
  f.type("bT\rxq");
  EXPECT_EQ(f.run(line.line[2], line.line[0]), Step::EndMenu);
  EXPECT_EQ(f.console.keysLeft(), 0u);
  const std::string file = f.chartFile();
  EXPECT_EQ(nameLines(file), (std::vector<std::string>{"     1> Eve2   MAT2", "\r" + blanks(9) + "Spouse:  Adam2   FAM2",
                                                       "     2> Adam1   FAM1"}));
  EXPECT_EQ(file.find(" is the "), std::string::npos);
  EXPECT_EQ(file.find(TrailerLine), std::string::npos);
  EXPECT_EQ(f.capture.bytes().find(TrailerLine), std::string::npos);
  EXPECT_EQ(f.state.printerUsed, "Y");
  EXPECT_EQ(f.fs.openFiles(), 0);
  EXPECT_GT(f.findRow("<R>e-enter or <Q>uit ?"), 0);
}

TEST(DescendantChart, TheLastMarriageDateCarriesIntoTheNextChart) {
  DescentLine line(3);
  std::vector<AncestorIndexEntry> index;
  for (const AncestorIndexEntry& e : line.index)
    if (e.ahnentafelNumber != 3) index.push_back(e);
  ChartFixture f(line.paf, index);
  f.type("nr");
  EXPECT_EQ(f.run(line.line[2], line.line[0]), Step::MainMenu);
  EXPECT_EQ(f.state.lastMarriage.dateText, " 6 May 1895");  // read at Adam1's entry
  f.type("r");
  EXPECT_EQ(f.run(line.line[2], line.line[2]), Step::MainMenu);  // only the check
  f.type("dT\rr");
  EXPECT_EQ(f.run(2, 1), Step::MainMenu);  // the index lacks number 3: runs out again
  const std::string file = f.chartFile();
  // The first entry of this chart ends with an empty line for the date left
  // from the first chart.
  EXPECT_EQ(file, crlfLines({blanks(45) + "T", " ", "     1> Adam1   FAM1", fileEventLine(8, "Born: 2 Jan 1870", ""), ""}));
}

TEST(DescendantChart, PrinterPagesBreakOnlyBetweenGenerations) {
  DescentLine line(13);
  ChartFixture f(line);
  f.type("pT\rx");
  EXPECT_EQ(f.run(line.line.back(), line.line[0]), Step::EndMenu);
  const std::string printed = beforeTrailer(f.capture.bytes());
  // Heading 5 lines, the first generation 6, each later one 7: the count
  // passes 52 after generation 7.
  const std::size_t feed = printed.find('\f');
  ASSERT_NE(feed, std::string::npos);
  EXPECT_EQ(printed.find('\f', feed + 1), std::string::npos);
  EXPECT_EQ(printed.substr(feed, 19), "\f\r\n\r\n\r\n\r\n\r\n     8> ");
  std::size_t linesBefore = 0;
  for (std::size_t at = printed.find("\r\n"); at < feed; at = printed.find("\r\n", at + 2)) ++linesBefore;
  EXPECT_EQ(linesBefore, 52u);
  EXPECT_FALSE(f.fs.hasFile(DataDir + "/DESCDAT.TXT"));

  // Five generations stay on one page.
  DescentLine shorter(5);
  ChartFixture g(shorter);
  g.type("pT\rx");
  g.run(shorter.line.back(), shorter.line[0]);
  EXPECT_EQ(beforeTrailer(g.capture.bytes()).find('\f'), std::string::npos);
}

TEST(DescendantChart, EachChartWritesWhereItsOwnKeySays) {
  DescentLine line(2);
  ChartFixture f(line);
  f.type("dFirst\r");
  f.run(2, 1);
  const std::string first = f.chartFile();
  EXPECT_NE(first.find("First"), std::string::npos);
  EXPECT_EQ(f.capture.bytes(), "");

  f.type("pSecond\rx");
  f.run(3, 1);
  EXPECT_EQ(f.chartFile(), first);
  EXPECT_NE(f.capture.bytes().find("Second"), std::string::npos);
  EXPECT_NE(f.capture.bytes().find("mother of"), std::string::npos);
  const std::size_t printedBytes = f.capture.bytes().size();

  // Neither: no title is asked, the chart is on the screen only.
  f.type("N");
  EXPECT_EQ(f.run(2, 1), Step::EndMenu);
  EXPECT_EQ(f.console.keysLeft(), 0u);
  EXPECT_EQ(f.chartFile(), first);
  EXPECT_EQ(f.capture.bytes().size(), printedBytes);
  EXPECT_FALSE(f.state.outputs.disk);
  EXPECT_FALSE(f.state.outputs.printer);
  EXPECT_GT(f.findRow("Adam1   FAM1 is the father of Bob   BASE"), 0);
}

TEST(DescendantChart, TitlesAreCentredOnNinetyColumns) {
  struct Case {
    std::size_t length, blanksInFront;
  };
  const Case cases[] = {{0, 45}, {1, 45}, {4, 43}, {5, 43}, {89, 1}, {90, 0}, {91, 0}, {92, 0}, {200, 0}};
  for (const Case& c : cases) {
    const std::string title(c.length, 'T');
    EXPECT_EQ(centredTitle(title), blanks(c.blanksInFront) + title) << c.length;
  }
  DescentLine line(2);
  ChartFixture f(line);
  f.type("d" + std::string(91, 'W') + "\r");
  f.run(2, 1);
  EXPECT_EQ(f.chartFile().substr(0, 96), std::string(91, 'W') + "\r\n \r\n");
}

TEST(DescendantChart, DamagedIndexNumbersEndTheWalk) {
  DescentLine line(2);
  // A fractional number halves to the base's 1 but its spouse's number is
  // nowhere: the scan runs out.
  ChartFixture f(line.paf, {{1, 1}, {2.5, 2}, {3, 3}});
  f.type("nq");
  EXPECT_EQ(f.run(2, 1), Step::EndMenu);
  EXPECT_GT(f.findRow("<R>e-enter or <Q>uit ?"), 0);

  // A RIN that is no number reaches error recovery instead of a record read.
  ChartFixture g(line.paf, {{1, 1}, {2, 2}, {3, std::numeric_limits<float>::quiet_NaN()}});
  g.type("na");
  EXPECT_THROW(g.run(2, 1), QuitProgram);
  EXPECT_GT(g.findRow("Unknown Error Encountered."), 0);
}

// The location numbers error recovery showed, in order.
std::vector<int> shownLocations(const std::string& transcript) {
  std::vector<int> numbers;
  const std::regex shown(" (\\d+) Device I/O error\\.");
  for (std::sregex_iterator it(transcript.begin(), transcript.end(), shown), end; it != end; ++it)
    numbers.push_back(std::stoi((*it)[1].str()));
  return numbers;
}

// Steps of one kind share a number, steps of different kinds never do.
void expectOneNumberPerStep(const std::vector<std::string>& steps, const std::vector<int>& numbers) {
  ASSERT_GE(numbers.size(), steps.size());
  std::map<std::string, int> numberOf;
  std::map<int, std::string> stepOf;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto [step, newStep] = numberOf.emplace(steps[i], numbers[i]);
    EXPECT_EQ(step->second, numbers[i]) << steps[i] << " at failure " << i;
    const auto [number, newNumber] = stepOf.emplace(numbers[i], steps[i]);
    EXPECT_EQ(number->second, steps[i]) << numbers[i] << " at failure " << i;
  }
}

TEST(DescendantChart, EveryOutputStepHasALocationOfItsOwn) {
  // Every line to the chart file and the printer fails once as a device
  // fault and is retried.
  DescentLine line(2);
  ChartFixture f(line);
  f.console.keepTranscript(true);
  f.fs.setFault([](const Operation& op) { return op.kind == OpKind::WriteText ? IoStatus::DeviceFault : IoStatus::Ok; });
  f.capture.setFault([](int, std::string_view) { return IoStatus::DeviceFault; });
  f.type("bT\rx" + std::string(60, 'r'));
  EXPECT_EQ(f.run(2, 1), Step::EndMenu);
  const std::vector<std::string> steps = {
      "file title", "file blank after title",
      "printer ESC M", "printer first empty line", "printer second empty line", "printer title",
      "printer empty line after title",
      // Adam1, then his spouse Eve1 with their marriage; then Bob.
      "file name line", "printer name line", "file event line", "printer event line",
      "file name line", "printer name line", "file event line", "printer event line",
      "file event line", "printer event line", "file line closing a marriage", "printer line closing a marriage",
      "file name line", "printer name line", "file line closing a marriage", "printer line closing a marriage",
      "file empty line before the statement", "file statement",
      "printer empty line before the statement", "printer statement"};
  expectOneNumberPerStep(steps, shownLocations(f.console.transcript()));
}

TEST(DescendantChart, APageBreakAndTheLinesAfterItHaveLocationsOfTheirOwn) {
  DescentLine line(13);
  ChartFixture f(line);
  f.console.keepTranscript(true);
  std::vector<std::string> writes;
  f.capture.setFault([&writes](int, std::string_view bytes) {
    writes.emplace_back(bytes);
    return IoStatus::DeviceFault;
  });
  f.type("pT\rx" + std::string(400, 'r'));
  EXPECT_EQ(f.run(line.line.back(), line.line[0]), Step::EndMenu);
  const std::vector<int> numbers = shownLocations(f.console.transcript());
  ASSERT_EQ(numbers.size(), writes.size());
  const auto feed = std::find(writes.begin(), writes.end(), "\f\r\n");
  ASSERT_NE(feed, writes.end());
  const std::size_t at = static_cast<std::size_t>(feed - writes.begin());
  ASSERT_LT(at + 5, writes.size());
  // The generation before the break ends with the line closing its
  // marriage; the next one starts with its name line.
  expectOneNumberPerStep({"line closing a marriage", "form feed", "empty line after a form feed",
                          "empty line after a form feed", "empty line after a form feed",
                          "empty line after a form feed", "name line"},
                         std::vector<int>(numbers.begin() + static_cast<long>(at) - 1,
                                          numbers.begin() + static_cast<long>(at) + 6));
}

TEST(DescendantChart, TheThreeIndexPassesHaveLocationsOfTheirOwn) {
  // One index read fails as a device fault and reads as zero bytes: the
  // first of the search for the descendant, of the search for the ancestor
  // (from the last record up) and of the walk.
  DescentLine line(2);
  std::set<int> numbers;
  for (const int failing : {0, 1, 3}) {
    ChartFixture f(line);
    f.console.keepTranscript(true);
    int reads = 0;
    f.fs.setFault([&reads, failing](const Operation& op) {
      if (op.kind != OpKind::Read || op.path.find("kinrow.idx") == std::string::npos) return IoStatus::Ok;
      return reads++ == failing ? IoStatus::DeviceFault : IoStatus::Ok;
    });
    f.type("rnrq");
    f.run(2, 1);
    const std::vector<int> shown = shownLocations(f.console.transcript());
    ASSERT_EQ(shown.size(), 1u) << failing;
    numbers.insert(shown[0]);
  }
  EXPECT_EQ(numbers.size(), 3u);
}

}  // namespace
}  // namespace kinrow::test
