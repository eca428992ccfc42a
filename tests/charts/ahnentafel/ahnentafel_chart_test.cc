// The Ahnentafel chart run on a small family: the chart file, the printer's
// bytes and the screen, the output prompt's switches, the generations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "charts/ahnentafel/ahnentafel_fixture.h"

namespace kinrow::test {
namespace {

// John Smith and Mary Jones, his parents William Smith and Ann Brown, and
// William's parents Thomas Smith and Sarah Green.
void smithFamily(AhnentafelFixture& f) {
  PafBuilder& p = f.paf;
  PersonDetails john = personDetails('M', "Smith", "John", "Henry");
  john.birthDate = pafDate(1850, 1, 5);
  john.birthPlace = place("Springfield", "Sangamon", "Illinois");
  john.deathDate = pafDate(1920, 3, 7);
  john.deathPlace = place("Springfield", "Sangamon", "Illinois");
  const int johnRin = p.person(john);
  PersonDetails mary = personDetails('F', "Jones", "Mary");
  mary.birthDate = pafDate(1852, 0, 0, Qualifier::About);
  mary.birthPlace = place("Boston", "Suffolk", "Massachusetts", "USA");
  const int maryRin = p.person(mary);
  PersonDetails william = personDetails('M', "Smith", "William");
  william.christeningDate = pafDate(1820, 6, 1);
  william.christeningPlace = place("Dover", "Kent", "England");
  william.burialDate = pafDate(1890, 11, 30);
  william.burialPlace = place("Dover", "Kent", "England");
  const int williamRin = p.person(william);
  const int annRin = p.person('F', "Brown", "Ann");
  PersonDetails thomas = personDetails('M', "Smith", "Thomas");
  thomas.birthDate = pafDate(1790);
  const int thomasRin = p.person(thomas);
  const int sarahRin = p.person('F', "Green", "Sarah");
  p.family(johnRin, maryRin);
  p.family(williamRin, annRin, {johnRin});
  p.family(thomasRin, sarahRin, {williamRin});
  f.add(1, johnRin);
  f.add(2, williamRin);
  f.add(3, annRin);
  f.add(4, thomasRin);
  f.add(5, sarahRin);
}

// Lines joined with CR LF, each ended by it. (Thomas Smith's line ends in
// a blank: a birth date with no place.)
std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\r\n";
    else out += c;
  }
  return out;
}

const std::string Banner1 = std::string(48, '+') + " Generation  1   " + std::string(48, '+');
const std::string Banner2 = std::string(48, '+') + " Generation  2   " + std::string(48, '+');
const std::string Banner3 = std::string(48, '+') + " Generation  3   " + std::string(48, '+');
const std::string End = std::string(52, '+') + " THE END " + std::string(52, '+');
const std::string Title = std::string(47, ' ') + "AHNENTAFEL CHART";
const std::string Trailer = "     Created by KINROW.EXE - charts from PAF data, read-only";

std::string withRins() {
  return crlf(R"(                                               AHNENTAFEL CHART

++++++++++++++++++++++++++++++++++++++++++++++++ Generation  1   ++++++++++++++++++++++++++++++++++++++++++++++++
 1  SMITH, John Henry (1) b: 5 Jan 1850 Springfield, Sangamon, Illinois
                     d: 7 Mar 1920 Springfield, Sangamon, Illinois
    Spouse: JONES, Mary (2)  b: Abt 1852 Boston, Suffolk, Massachusetts

++++++++++++++++++++++++++++++++++++++++++++++++ Generation  2   ++++++++++++++++++++++++++++++++++++++++++++++++
 2  SMITH, William (3) ch: 1 Jun 1820 Dover, Kent, England
                     bu: 30 Nov 1890 Dover, Kent, England
 3  BROWN, Ann (4)

++++++++++++++++++++++++++++++++++++++++++++++++ Generation  3   ++++++++++++++++++++++++++++++++++++++++++++++++
 4  SMITH, Thomas (5) b: 1790 
 5  GREEN, Sarah (6)

++++++++++++++++++++++++++++++++++++++++++++++++++++ THE END ++++++++++++++++++++++++++++++++++++++++++++++++++++

     Created by KINROW.EXE - charts from PAF data, read-only
)");
}

std::string withoutRins() {
  return crlf(R"(                                               AHNENTAFEL CHART

++++++++++++++++++++++++++++++++++++++++++++++++ Generation  1   ++++++++++++++++++++++++++++++++++++++++++++++++
 1  SMITH, John Henry b: 5 Jan 1850 Springfield, Sangamon, Illinois
                     d: 7 Mar 1920 Springfield, Sangamon, Illinois
    Spouse: JONES, Mary  b: Abt 1852 Boston, Suffolk, Massachusetts

++++++++++++++++++++++++++++++++++++++++++++++++ Generation  2   ++++++++++++++++++++++++++++++++++++++++++++++++
 2  SMITH, William ch: 1 Jun 1820 Dover, Kent, England
                     bu: 30 Nov 1890 Dover, Kent, England
 3  BROWN, Ann

++++++++++++++++++++++++++++++++++++++++++++++++ Generation  3   ++++++++++++++++++++++++++++++++++++++++++++++++
 4  SMITH, Thomas b: 1790 
 5  GREEN, Sarah

++++++++++++++++++++++++++++++++++++++++++++++++++++ THE END ++++++++++++++++++++++++++++++++++++++++++++++++++++

     Created by KINROW.EXE - charts from PAF data, read-only
)");
}

// The screen as the chart's lines leave it: each line wrapped at 80
// columns, the last rows standing above the cursor.
void expectScreenShows(const AhnentafelFixture& f, const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    std::size_t at = 0;
    do {
      rows.push_back(line.substr(at, 80));
      at += 80;
    } while (at < line.size());
  }
  const int above = f.console.row() - 1;
  ASSERT_EQ(f.console.column(), 1);
  ASSERT_LE(static_cast<std::size_t>(above), rows.size());
  for (int r = 1; r <= above; ++r) {
    std::string expected = rows[rows.size() - static_cast<std::size_t>(above) + static_cast<std::size_t>(r) - 1];
    expected.resize(80, ' ');
    EXPECT_EQ(f.console.screen().rowText(r), expected) << "row " << r << "\n" << f.screenText();
  }
}

TEST(AhnentafelChart, ChartFileWithAndWithoutRinNumbers) {
  struct Case {
    const char* printRinNumbers;
    std::string golden;
  };
  for (const Case& c : {Case{"YES", withRins()}, Case{"NO", withoutRins()}}) {
    AhnentafelFixture f;
    smithFamily(f);
    f.state.printRinNumbers = c.printRinNumbers;
    EXPECT_EQ(f.run("D"), Step::EndMenu);
    EXPECT_EQ(f.chartFile(), c.golden) << c.printRinNumbers;
    // Under the name the chart announces, beside the PAF files.
    const auto names = f.fs.fileNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "C:/PAF/AHNENTAF.TXT"), names.end());
    EXPECT_EQ(f.capture.bytes(), "");
    EXPECT_EQ(f.fs.openFiles(), 0);
    EXPECT_EQ(f.state.outputs.disk, true);
    EXPECT_EQ(f.state.outputs.printer, false);
    // The screen had the same lines in the same order, and no more.
    expectScreenShows(f, linesOf(c.golden));
  }
}

TEST(AhnentafelChart, PrinterGetsSetUpHeadingChartFormFeedAndReset) {
  AhnentafelFixture f;
  smithFamily(f);
  f.state.printRinNumbers = "YES";
  EXPECT_EQ(f.run("b"), Step::EndMenu);
  const std::string setUp("\x1b" "P\x0f" "\x0f\x1b" "l\x0a\x1b" "0\x1b" "Q\x92");
  const std::string reset("\x12\x1b" "l\x00\x1b" "2", 6);
  EXPECT_EQ(f.capture.bytes(), setUp + "\r\n\r\n\r\n" + withRins() + "\f\r\n" + reset);
  EXPECT_EQ(f.chartFile(), withRins());
  EXPECT_EQ(f.printer.width(), 132);
  EXPECT_EQ(f.state.printerUsed, "");
  EXPECT_EQ(f.capture.jobsEnded(), 1);
  // No control byte reached the screen.
  for (int r = 1; r <= 25; ++r)
    for (char c : f.console.screen().rowText(r)) EXPECT_GE(static_cast<unsigned char>(c), 32) << r;
}

TEST(AhnentafelChart, OutputPromptSetsTheSwitchesForThisAndLaterCharts) {
  AhnentafelFixture f;
  smithFamily(f);
  f.paf.writeTo(f.fs, "C:/PAF");
  f.writeIndex();
  struct Run {
    Key key;
    bool disk, printer;  // the switches afterwards
  };
  // Both off at the start; a key other than P, D, B or N keeps what the
  // last chart chose, a function key included.
  const Run runs[] = {{"x", false, false}, {"P", false, true}, {"\r", false, true}, {"d", true, false},
                      {Key{'\0', 59}, true, false}, {"N", false, false}, {"B", true, true}};
  for (const Run& run : runs) {
    const std::size_t printed = f.capture.bytes().size();
    f.fs.remove("C:/PAF/AHNENTAF.TXT");
    f.console.press(run.key);
    EXPECT_EQ(runAhnentafelChart(f.session), Step::EndMenu);
    EXPECT_EQ(f.state.outputs.disk, run.disk);
    EXPECT_EQ(f.state.outputs.printer, run.printer);
    EXPECT_EQ(f.fs.hasFile("C:/PAF/AHNENTAF.TXT"), run.disk);
    const std::string printedNow = f.capture.bytes().substr(printed);
    EXPECT_EQ(printedNow.find("SMITH, John Henry") != std::string::npos, run.printer);
    EXPECT_EQ(printedNow.empty(), !run.printer);
  }
  EXPECT_EQ(f.console.keysLeft(), 0u);
}

TEST(AhnentafelChart, OutputPromptStandsAtColumnTenWithItsKeysHighlighted) {
  AhnentafelFixture f;
  smithFamily(f);
  f.paf.writeTo(f.fs, "C:/PAF");
  f.writeIndex();
  f.console.keepSnapshots(true);
  f.type("n");
  runAhnentafelChart(f.session);
  ASSERT_FALSE(f.console.snapshots().empty());
  const std::string& prompt = f.console.snapshots().front();
  EXPECT_EQ(prompt, "\n\n         Output to <P>rinter, <D>isk file, <B>oth, or <N>either ?" + std::string(22, '\n'));
}

TEST(AhnentafelChart, EmptyIndexPrintsHeadingEndLineAndTrailerOnly) {
  AhnentafelFixture f;
  smithFamily(f);
  f.index.clear();
  EXPECT_EQ(f.run("D"), Step::EndMenu);
  EXPECT_EQ(f.chartFile(), crlf(Title + "\n\n" + Banner1 + "\n\n" + End + "\n\n" + Trailer + "\n"));
}

// Controls from data reach neither the chart file nor the printer: each is
// "?" there, on every entry that names the person (the second from the
// texts the run keeps), while a person without any keeps every byte.
TEST(AhnentafelChart, ControlsFromDataAreQuestionMarksOnEveryEntryOfThePerson) {
  AhnentafelFixture f;
  const int tom = f.paf.person('M', "Doe", "Tom");
  PersonDetails eve = personDetails('F', "Roe", "E\x1b[2Jve");
  eve.deathDate = pafDate(1900);
  eve.deathPlace = place("E\x07ly", "Ca\x7f" "mbs");
  const int eveRin = f.paf.person(eve);
  PersonDetails ann = personDetails('F', "Lee", "Ann");
  ann.deathDate = pafDate(1901);
  ann.deathPlace = place("Hull");
  const int annRin = f.paf.person(ann);
  f.add(1, static_cast<float>(tom));
  f.add(2, static_cast<float>(eveRin));
  f.add(3, static_cast<float>(eveRin));
  f.add(4, static_cast<float>(annRin));
  f.add(5, static_cast<float>(annRin));
  EXPECT_EQ(f.run("B"), Step::EndMenu);
  const std::string eveLines = " ROE, E?[2Jve\r\n                     d: 1900 E?ly, Ca?mbs\r\n";
  const std::string annLines = " LEE, Ann\r\n                     d: 1901 Hull\r\n";
  const std::string expected =
      " 2 " + eveLines + " 3 " + eveLines + "\r\n" + Banner3 + "\r\n 4 " + annLines + " 5 " + annLines;
  for (const std::string& bytes : {f.chartFile(), f.capture.bytes()}) {
    EXPECT_NE(bytes.find(expected), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find('\x1b' + std::string("[2J")), std::string::npos);
    EXPECT_EQ(bytes.find('\x07'), std::string::npos);
    EXPECT_EQ(bytes.find('\x7f'), std::string::npos);
  }
}

// A damaged index: entries whose numbers or RINs no individual fits are
// passed over, the rest print under the right banners, and the walk ends.
TEST(AhnentafelChart, DamagedEntriesArePassedOver) {
  AhnentafelFixture f;
  smithFamily(f);
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  f.index = {{1, 1},
             {nan, 3},
             {inf, 3},
             {-2, 3},
             {0, 3},
             {2.5, 3},
             {2, 3},
             {3, nanf},
             {3, -4},
             {3, 0.4f},
             {3, 0},
             {3, 1e30f},
             {3, 70000},
             {3, std::numeric_limits<float>::infinity()},
             // A fraction names the nearest RIN, as for every reader: 4.5 is 4.
             {3, 4.5f},
             {3, 4},
             {1e300, 5},
             {4, 5},
             // A generation missing: 16 opens generation 4 but lies beyond
             // it and is not printed; 17 opens generation 5.
             {16, 6},
             {17, 6}};
  EXPECT_EQ(f.run("D"), Step::EndMenu);
  const auto lines = linesOf(f.chartFile());
  std::vector<std::string> numbered;
  for (const std::string& line : lines)
    if (line.size() > 3 && line[0] == ' ' && line[1] >= '0' && line[1] <= '9') numbered.push_back(line.substr(0, 20));
  EXPECT_EQ(numbered, (std::vector<std::string>{" 1  SMITH, John Henr", " 2  SMITH, William c", " 3  BROWN, Ann",
                                                " 3  BROWN, Ann", " 4  SMITH, Thomas b:", " 17  GREEN, Sarah"}))
      << f.chartFile();
  // 1e300 opened no generation: 4 still stands under the banner of 3.
  EXPECT_NE(f.chartFile().find(Banner3 + "\r\n 4  SMITH, Thomas"), std::string::npos);
  const std::string banner5 = std::string(48, '+') + " Generation  5   " + std::string(48, '+');
  EXPECT_NE(f.chartFile().find(" Generation  4   " + std::string(48, '+') + "\r\n\r\n" + banner5 + "\r\n 17  GREEN"),
            std::string::npos);
  EXPECT_NE(f.chartFile().find(End + "\r\n\r\n" + Trailer), std::string::npos);
}

// A read of the index that fails is answered with Retry: the entry it was
// for prints nothing, the next one reads the batch again, once, and the
// chart goes on from there.
TEST(AhnentafelChart, AFailedReadOfTheIndexLosesOnlyTheEntryItWasFor) {
  AhnentafelFixture f;
  smithFamily(f);
  int indexReads = 0;
  f.fs.setFault([&indexReads](const Operation& op) {
    if (op.kind != OpKind::Read || !op.path.ends_with("kinrow.idx")) return IoStatus::Ok;
    return ++indexReads == 1 ? IoStatus::DeviceFault : IoStatus::Ok;
  });
  EXPECT_EQ(f.run("Dr"), Step::EndMenu);
  EXPECT_EQ(f.console.keysLeft(), 0u);
  EXPECT_EQ(indexReads, 2);
  std::vector<std::string> numbered;
  for (const std::string& line : linesOf(f.chartFile()))
    if (line.size() > 3 && line[0] == ' ' && line[1] >= '0' && line[1] <= '9') numbered.push_back(line.substr(0, 20));
  EXPECT_EQ(numbered, (std::vector<std::string>{" 2  SMITH, William c", " 3  BROWN, Ann", " 4  SMITH, Thomas b:",
                                                " 5  GREEN, Sarah"}))
      << f.chartFile();
}

TEST(AhnentafelChart, PrinterOffLineAtTheSetUpRetriesWithoutTheRefusedBytes) {
  AhnentafelFixture f;
  smithFamily(f);
  f.capture.failWrite(1, IoStatus::DeviceFault);  // the set-up after ESC "P" SI
  f.console.keepSnapshots(true);
  EXPECT_EQ(f.run("Pr"), Step::EndMenu);
  ASSERT_EQ(f.console.snapshots().size(), 2u);
  const std::string& screen = f.console.snapshots()[1];
  EXPECT_NE(screen.find(" 610\nDevice I/O error.  Printer not on line or out of paper.\n\nEnter <A>bort, or <R>etry"),
            std::string::npos)
      << screen;
  const std::string& bytes = f.capture.bytes();
  EXPECT_EQ(bytes.substr(0, 7), "\x1b" "P\x0f\r\n\r\n");
  EXPECT_NE(bytes.find(withRins().substr(0, 40)), std::string::npos);
  EXPECT_EQ(f.console.keysLeft(), 0u);
}

TEST(AhnentafelChart, AbortAtThePrinterPromptEndsTheProgram) {
  AhnentafelFixture f;
  smithFamily(f);
  f.capture.failWrite(0, IoStatus::DeviceFault);
  EXPECT_THROW(f.run("Pa"), QuitProgram);
}

// Every line of the chart is a step of its own: a failure at it is reported
// under a location number that no other step of the chart shares, and the
// same step met again (the next entry's main line) reports the same number.
struct LocationFixture : AhnentafelFixture {
  void addFamily() {
    PersonDetails tom = personDetails('M', "Doe", "Tom");
    tom.deathDate = pafDate(1901);
    const int tomRin = paf.person(tom);
    PersonDetails kim = personDetails('F', "Lee", "Kim");
    kim.deathDate = pafDate(1950);
    const int kimRin = paf.person(kim);
    PersonDetails will = personDetails('M', "Doe", "Will");
    will.deathDate = pafDate(1870);
    const int willRin = paf.person(will);
    PersonDetails ann = personDetails('F', "Ash", "Ann");
    ann.deathDate = pafDate(1880);
    const int annRin = paf.person(ann);
    paf.family(tomRin, kimRin);
    paf.family(willRin, annRin, {tomRin});
    add(1, static_cast<float>(tomRin));
    add(2, static_cast<float>(willRin));
    add(3, static_cast<float>(annRin));
  }
  LocationFixture() { console.keepSnapshots(true); }
  // The location number error recovery printed above its message, as the
  // screen stood at the Abort/Retry prompt (a failure before the chart's
  // clearScreen is wiped off the screen afterwards).
  std::string reportedLocation() const {
    for (const std::string& screen : console.snapshots()) {
      std::size_t message = screen.find("\nDevice I/O error.");
      if (message == std::string::npos) message = screen.find("\nUnknown Error Encountered.");
      if (message == std::string::npos) continue;
      const std::size_t start = screen.rfind('\n', message - 1);
      std::string line = screen.substr(start + 1, message - start - 1);
      line.erase(line.find_last_not_of(' ') + 1);
      return line;
    }
    return "none";
  }
};

// Same role, same number; different roles, different numbers.
void expectOneLocationPerRole(const std::vector<std::string>& roles, const std::vector<std::string>& locations,
                              const char* output) {
  ASSERT_EQ(roles.size(), locations.size()) << output;
  for (std::size_t i = 0; i < roles.size(); ++i) {
    EXPECT_NE(locations[i], "none") << output << " " << roles[i];
    for (std::size_t j = i + 1; j < roles.size(); ++j)
      EXPECT_EQ(roles[i] == roles[j], locations[i] == locations[j])
          << output << ": " << roles[i] << " at" << locations[i] << ", " << roles[j] << " at" << locations[j];
  }
}

TEST(AhnentafelChart, EveryPrinterAndChartFileLineFailsAtItsOwnLocation) {
  const std::vector<std::string> printerRoles = {
      "select", "set-up", "top 1", "top 2", "top 3", "title", "after title", "first banner",
      "main", "event", "spouse", "spouse event", "before banner", "banner", "main", "event", "main", "event",
      "before end", "end", "before trailer", "trailer", "form feed", "reset"};
  std::vector<std::string> printerLocations;
  for (std::size_t k = 0; k < printerRoles.size(); ++k) {
    LocationFixture f;
    f.addFamily();
    f.capture.failWrite(static_cast<int>(k), IoStatus::DeviceFault);
    EXPECT_EQ(f.run("Br"), Step::EndMenu);
    EXPECT_EQ(f.console.keysLeft(), 0u) << k;
    printerLocations.push_back(f.reportedLocation());
  }
  expectOneLocationPerRole(printerRoles, printerLocations, "printer");

  const std::vector<std::string> fileRoles = {
      "title", "after title", "first banner", "main", "event", "spouse", "spouse event", "before banner", "banner",
      "main", "event", "main", "event", "before end", "end", "before trailer", "trailer"};
  std::vector<std::string> fileLocations;
  for (std::size_t k = 0; k < fileRoles.size(); ++k) {
    LocationFixture f;
    f.addFamily();
    std::size_t lineWrites = 0;
    f.fs.setFault([&lineWrites, k](const Operation& op) {
      return op.kind == OpKind::WriteText && lineWrites++ == k ? IoStatus::Other : IoStatus::Ok;
    });
    EXPECT_THROW(f.run("Da"), QuitProgram);
    fileLocations.push_back(f.reportedLocation());
  }
  expectOneLocationPerRole(fileRoles, fileLocations, "chart file");
}

TEST(AhnentafelChart, PageBreakLinesFailAtTheirOwnLocations) {
  // 62 one-line entries: entry 61 passes line 72 and the break follows it.
  auto entries = [](LocationFixture& f) {
    const int pat = f.paf.person('M', "Plain", "Pat");
    for (int a = 1; a <= 62; ++a) f.add(a, static_cast<float>(pat));
  };
  LocationFixture probe;
  entries(probe);
  std::vector<std::string> writes;
  probe.capture.setFault([&writes](int, std::string_view bytes) {
    writes.emplace_back(bytes);
    return IoStatus::Ok;
  });
  ASSERT_EQ(probe.run("P"), Step::EndMenu);
  const auto formFeed = std::find(writes.begin(), writes.end(), "\f\r\n");
  ASSERT_NE(formFeed, writes.end());
  const int first = static_cast<int>(formFeed - writes.begin()) - 1;  // entry 61's main line
  ASSERT_EQ(writes[static_cast<std::size_t>(first + 3)], std::string(60, ' ') + "Page  2 \r\n");

  const std::vector<std::string> roles = {"main", "form feed", "before page number", "page number",
                                          "after page number", "main"};
  std::vector<std::string> locations;
  for (int k = first; k < first + static_cast<int>(roles.size()); ++k) {
    LocationFixture f;
    entries(f);
    f.capture.failWrite(k, IoStatus::DeviceFault);
    EXPECT_EQ(f.run("Pr"), Step::EndMenu);
    locations.push_back(f.reportedLocation());
  }
  expectOneLocationPerRole(roles, locations, "page break");
}

// A damaged index that names the base person twice: MARR2.DAT is opened
// for the spouse each time, the second time after closing it, and each of
// those steps fails at a number of its own.
TEST(AhnentafelChart, ReopeningTheMarriagesFileFailsAtItsOwnLocations) {
  const std::vector<std::string> roles = {"open", "read", "close", "open", "read", "close at the end"};
  std::vector<std::string> locations;
  for (std::size_t k = 0; k < roles.size(); ++k) {
    LocationFixture f;
    f.addFamily();
    f.add(1, f.index[0].rin);
    std::size_t marriageOps = 0;
    f.fs.setFault([&marriageOps, k](const Operation& op) {
      return op.path.ends_with("MARR2.DAT") && marriageOps++ == k ? IoStatus::DeviceFault : IoStatus::Ok;
    });
    EXPECT_EQ(f.run("Nr"), Step::EndMenu);
    EXPECT_EQ(f.console.keysLeft(), 0u) << roles[k];
    locations.push_back(f.reportedLocation());
  }
  expectOneLocationPerRole(roles, locations, "marriages file");
}

}  // namespace
}  // namespace kinrow::test
