// Every file and printer operation of a full run, made to fail one at a
// time, with a device fault and with any other failure. The operations are
// taken from the log of a clean run of the same script: every open, close,
// write, length, delete, rename and printer write, and a spread of reads.
// After a device fault the run is retried and goes on; after any other
// failure Retry fails again at the retry step and Abort ends the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <regex>
#include <set>

#include "support/paf_builder.h"
#include "support/scenario.h"
#include "support/small_families.h"
#include "support/text_lines.h"

namespace kinrow::test {
namespace {

const std::string Dir = "C:/PAF";
const std::string IndexFile = Dir + "/kinrow.idx";
const std::string AhnentafelFile = Dir + "/AHNENTAF.TXT";
const std::string DescendantFile = Dir + "/DESCDAT.TXT";
// The message of a failure while the data set is checked.
const std::string PathNotFound = "Path C:\\PAF\\ not found";

// Both charts to the disk and the printer: the index built for RIN 1 over
// four generations, the Ahnentafel chart, the same data set with the index
// kept, the descendant chart from Adam (4) to Eve (1) with a name search
// that finds nobody and is started again, the same data set once more and
// a descendant chart from Eve to Adam that is not in the index line and is
// left, the end with the index erased. So every close of all files at once
// finds files open.
const std::string Script = "C:\\PAF\r1\r4\r" "AYB" "SE" "DY\rNobody\r\rS4\rY1\rYBTitle\r " "SE" "DY1\rY4\rYQ" "QE";

bool knownLocation(int number) {
  return std::any_of(AllLocations.begin(), AllLocations.end(),
                     [number](Loc location) { return locationNumber(location) == number; });
}

// The virtual console with keys put in front of the script when error
// recovery asks: R and the path again after the "Path " message, R after a
// device fault, R then A after any other failure.
class AnsweringConsole : public Console {
 public:
  explicit AnsweringConsole(VirtualConsole& inner) : inner_(inner) {}
  void clear() override { inner_.clear(); }
  void moveCursor(int row, int column) override { inner_.moveCursor(row, column); }
  void setColour(int f, int b) override { inner_.setColour(f, b); }
  void write(std::string_view bytes) override { inner_.write(bytes); }
  void lineEnd() override { inner_.lineEnd(); }
  int row() const override { return inner_.row(); }
  int column() const override { return inner_.column(); }
  std::optional<Key> takeKey() override {
    if (front_.empty() && watchFrom_) {
      const std::string recent = inner_.transcript().substr(*watchFrom_);
      std::string answer;
      if (recent.find(PathNotFound) != std::string::npos) answer = "RC:\\PAF\r";
      else if (recent.find("Device I/O error.") != std::string::npos) answer = "R";
      else if (recent.find("Unknown Error Encountered.") != std::string::npos) answer = "RA";
      if (!answer.empty()) {
        for (char c : answer) front_.push_back(Key(1, c));
        watchFrom_.reset();
        ++answered_;
      }
    }
    if (!front_.empty()) {
      Key key = front_.front();
      front_.pop_front();
      return key;
    }
    return inner_.takeKey();
  }
  // From now on, the next key wait that follows an error message answers it.
  void watch() { watchFrom_ = inner_.transcript().size(); }
  int answered() const { return answered_; }

 private:
  VirtualConsole& inner_;
  std::deque<Key> front_;
  std::optional<std::size_t> watchFrom_;
  int answered_ = 0;
};

struct RunResult {
  int status = 0;
  std::string transcript;
  std::vector<std::uint8_t> index;
  bool hasIndex = false;
  std::string ahnentafel, descendant, printer;
  int answered = 0;
  std::size_t operations = 0;
  std::vector<Operation> log;
  int printerWrites = 0;
};

enum class Target { File, Printer };

RunResult runWith(Target target, std::size_t number, IoStatus status) {
  Scenario s;
  s.console.keepTranscript(true);
  PafBuilder::writeFiles(eveToHerGrandfather().build(), s.fs, Dir);
  AnsweringConsole console(s.console);
  if (target == Target::File) {
    s.fs.setFault([&](const Operation& op) {
      if (op.sequence != number) return IoStatus::Ok;
      console.watch();
      return status;
    });
  } else {
    s.printer.setFault([&](int n, std::string_view) {
      if (static_cast<std::size_t>(n) != number) return IoStatus::Ok;
      console.watch();
      return status;
    });
  }
  s.type(Script);
  // The scenario's own run, on the answering console: the PAF files keep
  // their bytes, are opened read-only and nothing is left open.
  RunResult r;
  {
    const PafSnapshot before(s.fs);
    AuditedFileSystem audited(s.fs);
    Platform platform{console, audited, s.printer};
    r.status = runProgram(platform);
    for (const auto& change : before.changes(s.fs)) ADD_FAILURE() << change;
    for (const auto& violation : pafAccessViolations(s.fs, audited.recordOpens())) ADD_FAILURE() << violation;
    EXPECT_EQ(s.fs.openFiles(), 0) << "files left open";
  }
  r.transcript = s.console.transcript();
  r.hasIndex = s.fs.hasFile(IndexFile);
  r.index = s.fs.bytes(IndexFile);
  r.ahnentafel = s.fs.text(AhnentafelFile);
  r.descendant = s.fs.text(DescendantFile);
  r.printer = s.printer.bytes();
  r.answered = console.answered();
  r.log = s.fs.log();
  r.printerWrites = s.printer.writes();
  return r;
}

const RunResult& cleanRun() {
  static const RunResult clean = runWith(Target::File, std::numeric_limits<std::size_t>::max(), IoStatus::Ok);
  return clean;
}

// The index as the clean run leaves it just before the end erases it: the
// run is repeated with the final E answered K.
std::vector<std::uint8_t> builtIndex() {
  Scenario s;
  PafBuilder::writeFiles(eveToHerGrandfather().build(), s.fs, Dir);
  s.type(Script.substr(0, Script.size() - 1) + "K");
  s.runToEnd();
  return s.fs.bytes(IndexFile);
}

// `part` is `whole` with at most `dropped` of its pieces left out, the rest
// in order and ending anywhere (a prefix when `dropped` is 0).
bool withinOrder(const std::vector<std::string>& part, const std::vector<std::string>& whole, int dropped) {
  std::size_t w = 0;
  for (const std::string& line : part) {
    while (w < whole.size() && whole[w] != line) {
      if (dropped-- == 0) return false;
      ++w;
    }
    if (w == whole.size()) return false;
    ++w;
  }
  return true;
}

// `part` is `whole` with at most one run of bytes (one refused write) left
// out, and possibly cut short after it.
bool oneWriteMissing(const std::string& part, const std::string& whole) {
  if (part.size() > whole.size()) return false;
  std::size_t prefix = 0;
  while (prefix < part.size() && part[prefix] == whole[prefix]) ++prefix;
  if (prefix == part.size()) return true;
  // The rest of `part` is a run of `whole` further on, itself a prefix of
  // what follows the lost write there.
  const std::string rest = part.substr(prefix);
  return whole.find(rest, prefix) != std::string::npos;
}

// The location printed for the failure: the first number error recovery
// wrote after the point of failure, at the start of a line.
std::optional<int> printedLocation(const RunResult& r) {
  const std::string& t = r.transcript;
  // The transcript holds the texts written, one write each; the number is
  // written alone as " 323 ".
  static const std::regex anywhere(R"( (\d{3}) )");
  const std::size_t device = t.find("Device I/O error.");
  const std::size_t other = t.find("Unknown Error Encountered.");
  const std::size_t path = t.find(PathNotFound);
  const std::size_t message = std::min({device, other, path});
  if (message == std::string::npos) return std::nullopt;
  const std::string before = t.substr(0, message);
  std::optional<int> last;
  for (auto it = std::sregex_iterator(before.begin(), before.end(), anywhere); it != std::sregex_iterator(); ++it)
    last = std::stoi((*it)[1]);
  return last;
}

struct Injection {
  Target target;
  std::size_t number;
  IoStatus status;
  std::string what;
  std::string step;  // what the failed operation did, and to which file
};

// The file a step works on; the two chart files are one, as the steps that
// end a chart serve both, and a chart file's text is written under a
// temporary name that begins with the file's.
std::string fileOfStep(const std::string& path) {
  return path.rfind(AhnentafelFile, 0) == 0 || path.rfind(DescendantFile, 0) == 0 ? "the chart file" : path;
}

// What a step does: the kind of its operation. A chart file is closed and
// then renamed into place, the two one step of closing it.
std::string kindOfStep(const Operation& op) {
  const bool chartFile = fileOfStep(op.path) == "the chart file";
  if (chartFile && (op.kind == OpKind::CloseText || op.kind == OpKind::Rename)) return "close";
  return "kind " + std::to_string(static_cast<int>(op.kind));
}

std::vector<Injection> injections() {
  const RunResult& clean = cleanRun();
  std::vector<Injection> out;
  std::size_t reads = 0;
  for (const Operation& op : clean.log) {
    // Every operation but reads; reads at a spread of about one in seven.
    if (op.kind == OpKind::Read && reads++ % 7 != 0) continue;
    for (IoStatus status : {IoStatus::DeviceFault, IoStatus::Other})
      out.push_back({Target::File, op.sequence, status,
                     "operation " + std::to_string(op.sequence) + " (kind " + std::to_string(static_cast<int>(op.kind)) +
                         ") on " + op.path,
                     kindOfStep(op) + " on " + fileOfStep(op.path)});
  }
  for (int n = 0; n < clean.printerWrites; ++n)
    for (IoStatus status : {IoStatus::DeviceFault, IoStatus::Other})
      out.push_back({Target::Printer, static_cast<std::size_t>(n), status, "printer write " + std::to_string(n),
                     "printer write"});
  return out;
}

TEST(FaultInjection, TheCleanRunDoesEverythingOnce) {
  const RunResult& clean = cleanRun();
  EXPECT_EQ(clean.status, ExitNormal) << clean.transcript;
  EXPECT_EQ(clean.answered, 0);
  EXPECT_NE(clean.ahnentafel.find("SMITH, Adam"), std::string::npos) << clean.transcript;
  EXPECT_NE(clean.descendant.find("Adam"), std::string::npos) << clean.transcript;
  EXPECT_FALSE(clean.hasIndex) << "the end erases the index";
  EXPECT_GT(clean.printerWrites, 10);
  EXPECT_EQ(builtIndex().size(), 4u * 12);
}

TEST(FaultInjection, EveryOperationFailingAloneIsReportedAndSurvived) {
  const RunResult& clean = cleanRun();
  const std::vector<std::uint8_t> index = builtIndex();
  const auto cleanAhnentafel = linesOf(clean.ahnentafel);
  const auto cleanDescendant = linesOf(clean.descendant);
  int reported = 0;
  std::map<int, std::set<std::string>> stepsAt;  // the steps each printed location was printed for
  for (const Injection& inj : injections()) {
    SCOPED_TRACE(inj.what + (inj.status == IoStatus::DeviceFault ? ", device fault" : ", other failure"));
    const RunResult r = runWith(inj.target, inj.number, inj.status);
    const bool device = inj.status == IoStatus::DeviceFault;
    if (r.answered == 0) {
      // A failure nobody is told about may only be one that cannot matter:
      // the run ends as the clean one does.
      EXPECT_EQ(r.status, clean.status) << r.transcript;
      EXPECT_EQ(r.ahnentafel, clean.ahnentafel);
      EXPECT_EQ(r.descendant, clean.descendant);
      continue;
    }
    ++reported;
    const std::optional<int> location = printedLocation(r);
    ASSERT_TRUE(location.has_value()) << r.transcript;
    EXPECT_TRUE(knownLocation(*location)) << "location " << *location << "\n" << r.transcript;
    EXPECT_NE(*location, 199) << r.transcript;
    stepsAt[*location].insert(inj.step);
    const bool inDataSetCheck = r.transcript.find(PathNotFound) < r.transcript.find("Unknown Error") &&
                                r.transcript.find(PathNotFound) < r.transcript.find("Device I/O");
    if (inDataSetCheck) {
      EXPECT_GE(*location, 110);
      EXPECT_LE(*location, 113);
    } else if (device) {
      EXPECT_NE(r.transcript.find("Device I/O error.  Printer not on line or out of paper."), std::string::npos);
      // Retry goes on with the next operation. A file whose open was
      // retried is not there, so a later operation on it may fail in its
      // turn: that is reported as a failure of its own, at its own step.
      if (r.status == ExitAborted) {
        const std::size_t device = r.transcript.find("Device I/O error.");
        EXPECT_NE(r.transcript.find("Unknown Error Encountered.", device), std::string::npos) << r.transcript;
      }
    } else {
      EXPECT_EQ(r.status, ExitAborted) << r.transcript;
      EXPECT_NE(r.transcript.find(" 199 "), std::string::npos) << "Retry after any other failure fails at the retry step";
    }
    // Nothing written is corrupted. A read or an open retried after a device
    // fault yields zero bytes, so what is made from it may differ from the
    // clean run, but stays whole: an index of whole entries beginning with
    // the base, chart files of whole lines.
    const bool dataLost = device && inj.target == Target::File &&
                          (r.log[inj.number].kind == OpKind::Read || r.log[inj.number].kind == OpKind::OpenRecord ||
                           r.log[inj.number].kind == OpKind::Length);
    // An empty index file (left by the probe's open when the run ended
    // there) counts as absent: the next run deletes it.
    if (r.hasIndex && !r.index.empty()) {
      if (dataLost) {
        ASSERT_GE(r.index.size(), 12u);
        EXPECT_EQ(r.index.size() % 12, 0u);
        EXPECT_TRUE(std::equal(index.begin(), index.begin() + 8, r.index.begin())) << "entry 1 is number 1";
      } else {
        EXPECT_EQ(r.index, index) << r.transcript;
      }
    }
    if (!device) {
      // Abort: what was written before the failure stands as it was.
      EXPECT_TRUE(withinOrder(linesOf(r.ahnentafel), cleanAhnentafel, 0)) << r.ahnentafel;
      EXPECT_TRUE(withinOrder(linesOf(r.descendant), cleanDescendant, 0)) << r.descendant;
      EXPECT_EQ(clean.printer.substr(0, r.printer.size()), r.printer) << r.transcript;
    } else if (!dataLost) {
      // Retry: the refused output is lost, everything else is as in the
      // clean run.
      EXPECT_TRUE(withinOrder(linesOf(r.ahnentafel), cleanAhnentafel, 1)) << r.ahnentafel;
      EXPECT_TRUE(withinOrder(linesOf(r.descendant), cleanDescendant, 1)) << r.descendant;
      EXPECT_TRUE(oneWriteMissing(r.printer, clean.printer)) << r.printer;
    }
    for (const std::string* chart : {&r.ahnentafel, &r.descendant})
      EXPECT_TRUE(chart->empty() || chart->ends_with("\r\n")) << "a chart file ends inside a line";
  }
  EXPECT_GT(reported, 50);
  // Each number names one step: operations of one kind on one file (or
  // printer writes), never two different ones.
  for (const auto& [location, steps] : stepsAt) {
    std::string all;
    for (const std::string& step : steps) all += "\n  " + step;
    EXPECT_EQ(steps.size(), 1u) << "location " << location << " is printed for" << all;
  }
  std::printf("fault injection: %zu injections, %d reported to the user\n", injections().size(), reported);
}

// The numbers error recovery printed, in order, each followed by the
// message of a failure that is not in the data set check.
std::vector<int> recoveryNumbers(const std::string& transcript) {
  static const std::regex numbered(R"( (\d{3}) (Device I/O error\.|Unknown Error Encountered\.))");
  std::vector<int> out;
  for (auto it = std::sregex_iterator(transcript.begin(), transcript.end(), numbered); it != std::sregex_iterator();
       ++it)
    out.push_back(std::stoi((*it)[1]));
  return out;
}

// A write of the index refused by the device and retried is lost; the
// built file is then not whole and never becomes the index. That it is not
// whole is reported at a step of its own, not at the rename's.
TEST(FaultInjection, ARetriedIndexWriteLeavesNoIndex) {
  struct Case {
    const char* what;
    OpKind kind;
    const char* path;
    IoStatus status;
    const char* keys;  // after the build
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"a write of the new index, retried", OpKind::Write, "kinrow.tmp", IoStatus::DeviceFault, "R" "RA",
       {locationNumber(Loc::IndexWriteBase), locationNumber(Loc::IndexBuildIncomplete), locationNumber(Loc::RetryStep)}},
      {"the rename of the new index", OpKind::Rename, "kinrow.tmp", IoStatus::Other, "RA",
       {locationNumber(Loc::IndexPutInPlace), locationNumber(Loc::RetryStep)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.console.keepTranscript(true);
    PafBuilder::writeFiles(eveToHerGrandfather().build(), s.fs, Dir);
    bool failed = false;
    s.fs.setFault([&](const Operation& op) {
      if (failed || op.kind != c.kind || !op.path.ends_with(c.path)) return IoStatus::Ok;
      failed = true;
      return c.status;
    });
    s.type(std::string("C:\\PAF\r1\r4\r") + c.keys);
    EXPECT_EQ(s.run(), ExitAborted);
    EXPECT_EQ(recoveryNumbers(s.console.transcript()), c.numbers) << s.console.transcript();
    EXPECT_FALSE(s.fs.hasFile(IndexFile));
    EXPECT_FALSE(s.fs.hasFile(Dir + "/kinrow.tmp"));
  }
}

}  // namespace
}  // namespace kinrow::test
