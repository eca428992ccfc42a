// The Ahnentafel chart on a terminal's screen alone, its lines handed to the
// screen by reference, against the same chart with every line made whole:
// the terminal gets the same bytes, through a chart far longer than the
// rows the screen keeps, and through a failed read in the middle of it that
// is answered with Retry.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "charts/ahnentafel/ahnentafel_chart.h"
#include "flow/run_parts.h"
#include "index/ancestor_index.h"
#include "paf/records.h"
#include "platform/temp_directory.h"
#include "platform/terminal_console.h"
#include "support/capture_printer.h"
#include "support/index_file.h"
#include "support/memory_file_system.h"
#include "support/paf_builder.h"

namespace kinrow::test {
namespace {

// The console of a terminal as it is, but taking whole lines only.
class WholeLines final : public Console {
 public:
  explicit WholeLines(TerminalConsole& inner) : inner_(inner) {}
  void clear() override { inner_.clear(); }
  void moveCursor(int row, int column) override { inner_.moveCursor(row, column); }
  void setColour(int foreground, int background) override { inner_.setColour(foreground, background); }
  void write(std::string_view bytes) override { inner_.write(bytes); }
  void lineEnd() override { inner_.lineEnd(); }
  void writeLine(std::string_view bytes) override { inner_.writeLine(bytes); }
  int row() const override { return inner_.row(); }
  int column() const override { return inner_.column(); }
  std::optional<Key> takeKey() override { return inner_.takeKey(); }
  void flush() override { inner_.flush(); }

 private:
  TerminalConsole& inner_;
};

constexpr int People = 1500;
constexpr int Entries = 12000;  // about 20,000 lines, 26,000 rows

void buildDataSet(MemoryFileSystem& fs) {
  PafBuilder paf;
  for (int i = 1; i <= People; ++i) {
    PersonDetails person;
    person.sex = i % 2 ? 'M' : 'F';
    person.surname = syllableName(i % 400);
    person.given1 = syllableName(i % 60 + 1000);
    person.birthDate = pafDate(1700 + i % 200, i % 12 + 1, i % 28 + 1);
    // Some main lines of two rows, some of one; some with an event line.
    person.birthPlace = {syllableName(i % 300 + 3000), i % 3 ? syllableName(i % 50 + 4000) : "", "", ""};
    if (i % 4) person.deathDate = pafDate(1760 + i % 200, i % 12 + 1, i % 27 + 1);
    paf.person(person);
  }
  paf.family(1, 2);
  paf.writeTo(fs, "C:/PAF");
  std::vector<AncestorIndexEntry> index;
  for (int a = 1; a <= Entries; ++a) index.push_back({static_cast<double>(a), static_cast<float>((a - 1) % People + 1)});
  fs.putFile("C:/PAF/kinrow.idx", indexFileBytes(index));
}

// The terminal bytes of the chart; `failAtRecord`, when not 0, is an
// INDIV2.DAT record whose first read fails as a device fault; the output
// key `outputs` chooses the screen alone (N), the chart file too (D) or the
// file and the printer (B); `failAtChartWrite`, when not 0, is the write of
// the chart file that fails once as a device fault.
std::string chartBytes(bool wholeLines, std::int64_t failAtRecord, char outputs = 'N', int failAtChartWrite = 0) {
  TempDirectory dir;
  {
    std::FILE* keys = std::fopen(dir.at("keys").c_str(), "wb");
    std::fputc(outputs, keys);
    std::fputs("R", keys);
    std::fclose(keys);
  }
  const int in = ::open(dir.at("keys").c_str(), O_RDONLY);
  const int out = ::open(dir.at("screen").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  {
    MemoryFileSystem fs;
    buildDataSet(fs);
    bool failed = false;
    int chartWrites = 0;
    fs.setFault([&](const Operation& op) {
      if (failed) return IoStatus::Ok;
      if (op.kind == OpKind::WriteText && op.path.find("AHNENTAF.TXT") != std::string::npos &&
          ++chartWrites == failAtChartWrite) {
        failed = true;
        return IoStatus::DeviceFault;
      }
      if (failAtRecord == 0 || op.kind != OpKind::Read || op.path.find("INDIV2.DAT") == std::string::npos ||
          op.offset != static_cast<std::uint64_t>(failAtRecord) * IndividualRecordLength)
        return IoStatus::Ok;
      failed = true;
      return IoStatus::DeviceFault;
    });
    TerminalConsole::Options options;
    // Frames at the key waits alone, never by the clock, so both runs draw
    // the same ones.
    options.showEvery = std::chrono::hours(1);
    TerminalConsole terminal(in, out, options);
    WholeLines whole(terminal);
    CapturePrinter printer;
    Platform platform{wholeLines ? static_cast<Console&>(whole) : terminal, fs, printer};
    RunParts parts(platform);
    parts.useDataPath("C:\\PAF\\");
    parts.state.printRinNumbers = "YES";
    runAhnentafelChart(parts.session);
    terminal.finish();
    EXPECT_EQ(failed, failAtRecord != 0 || failAtChartWrite != 0);
  }
  ::close(in);
  ::close(out);
  return dir.read("screen");
}

TEST(AhnentafelScreen, LinesByReferenceShowWhatWholeLinesShow) {
  for (const std::int64_t failAt : {std::int64_t{0}, std::int64_t{700}}) {
    SCOPED_TRACE(failAt ? "a read that fails once" : "no failure");
    const std::string whole = chartBytes(true, failAt), byReference = chartBytes(false, failAt);
    // The last rows of the chart reach the terminal's history.
    EXPECT_GT(whole.size(), 300000u);
    if (failAt) {
      EXPECT_NE(whole.find("Device I/O error."), std::string::npos);
    }
    EXPECT_TRUE(whole == byReference) << "whole lines " << whole.size() << " bytes, by reference "
                                      << byReference.size();
  }
}

// With the chart file and the printer too, the screen still takes the
// entries' lines by reference: a failure of the file or of a read shows
// its screen over the very lines whole lines would have left there.
TEST(AhnentafelScreen, LinesByReferenceBesideTheFileAndThePrinterShowWhatWholeLinesShow) {
  struct Case {
    const char* what;
    char outputs;
    std::int64_t failAtRecord;
    int failAtChartWrite;
  };
  const Case cases[] = {
      {"the chart file", 'D', 0, 0},
      {"the chart file, a write of it that fails once", 'D', 0, 3},
      {"the file and the printer, a read that fails once", 'B', 700, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string whole = chartBytes(true, c.failAtRecord, c.outputs, c.failAtChartWrite);
    const std::string byReference = chartBytes(false, c.failAtRecord, c.outputs, c.failAtChartWrite);
    EXPECT_GT(whole.size(), 300000u);
    if (c.failAtRecord != 0 || c.failAtChartWrite != 0) {
      EXPECT_NE(whole.find("Device I/O error."), std::string::npos);
    }
    EXPECT_TRUE(whole == byReference) << "whole lines " << whole.size() << " bytes, by reference "
                                      << byReference.size();
  }
}

}  // namespace
}  // namespace kinrow::test
