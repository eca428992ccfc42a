// What the terminal's scrollback costs the Ahnentafel chart of an index of
// about 1,000,000 entries on a real terminal: the chart run (screen only)
// in an 80x24 tmux pane, drawn on the normal screen with the rows that
// scroll off written into the pane's history, against the same run with
// no rows kept for the history (the screen alone, as on an alternate
// screen), and against frames thrown away (/dev/null) to show the
// program's own share; beside them the plain-text transcript that output
// which is no terminal gets. After the scrollback runs the pane's history is
// read back: how many lines it holds, and whether the last rows of the
// chart are there whole and in order.
//
// The bench starts its own tmux server (its own socket) for each run, and
// runs itself in the pane (`scrollback_bench --child ...`).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "charts/ahnentafel/ahnentafel_chart.h"
#include "flow/run_parts.h"
#include "session/run_state.h"
#include "index/ancestor_index.h"
#include "text/cp437.h"
#include "platform/posix_file_system.h"
#include "platform/terminal_console.h"
#include "process_run.h"
#include "terminal/terminal_renderer.h"
#include "support/capture_printer.h"
#include "support/paf_builder.h"

#ifndef KINROW_BENCH_RUNS
#define KINROW_BENCH_RUNS 3
#endif

namespace {

using namespace kinrow;
namespace fs = std::filesystem;
using bench::median;

constexpr int People = 5000;
constexpr int Entries = 1000000;
constexpr int Runs = KINROW_BENCH_RUNS;
// The chart's last rows that must be in the history whole and in order.
constexpr std::size_t CheckedRows = 8000;

void buildDataSet(const fs::path& directory) {
  test::PafBuilder paf;
  for (int i = 1; i <= People; ++i) {
    test::PersonDetails person;
    person.sex = i % 2 ? 'M' : 'F';
    person.surname = test::syllableName(i % 700);
    person.given1 = test::syllableName(i % 90 + 1000);
    person.given2 = test::syllableName(i % 40 + 2000);
    person.birthDate = test::pafDate(1700 + i % 200, i % 12 + 1, i % 28 + 1);
    person.birthPlace = {test::syllableName(i % 300 + 3000), test::syllableName(i % 50 + 4000),
                         test::syllableName(i % 20 + 5000), ""};
    if (i % 3) {
      person.deathDate = test::pafDate(1760 + i % 200, i % 12 + 1, i % 27 + 1);
      person.deathPlace = {test::syllableName(i % 300 + 3000), test::syllableName(i % 50 + 4000), "", ""};
    }
    paf.person(person);
  }
  paf.family(1, 2);
  paf.writeToDirectory(directory.string());

  std::vector<char> bytes;
  bytes.reserve(static_cast<std::size_t>(Entries) * AncestorIndexRecordLength);
  for (int a = 1; a <= Entries; ++a) {
    const auto record =
        encodeIndexEntry(AncestorIndexEntry{static_cast<double>(a), static_cast<float>((a - 1) % People + 1)});
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  std::ofstream((directory / "kinrow.idx").string(), std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

double millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double cpuMillis() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

struct Timing {
  double wallMs = 0;
  double cpuMs = 0;
};

// One chart run to the screen on `outFd`; the output key comes from `keys`.
Timing runChart(const fs::path& directory, const std::string& keys, int outFd, bool scrollback,
               bool transcript = false) {
  const fs::path keyFile = directory / ("keys-" + keys);
  { std::ofstream(keyFile.string(), std::ios::binary) << keys; }
  std::FILE* const keyStream = std::fopen(keyFile.string().c_str(), "rb");
  if (keyStream == nullptr) {
    std::fprintf(stderr, "cannot open the key script\n");
    std::exit(1);
  }
  TerminalConsole::Options options;
  options.scrollback = scrollback;
  options.transcript = transcript;
  TerminalConsole console(fileno(keyStream), outFd, options);
  PosixFileSystem files;
  test::CapturePrinter capture;
  Platform platform{console, files, capture};
  RunParts parts(platform);
  parts.useDataPath(directory.string() + "\\");
  parts.state.printRinNumbers = "YES";

  const double cpuBefore = cpuMillis();
  const auto start = std::chrono::steady_clock::now();
  runAhnentafelChart(parts.session);
  console.finish();
  Timing timing{millisSince(start), cpuMillis() - cpuBefore};
  std::fclose(keyStream);
  return timing;
}

// In the pane: one run, its figures to `result`.
int child(const fs::path& directory, const std::string& mode, const fs::path& result) {
  const Timing timing = runChart(directory, "N", STDOUT_FILENO, mode == "scrollback");
  const fs::path partial = result.string() + ".part";
  { std::ofstream(partial.string()) << timing.wallMs << ' ' << timing.cpuMs << '\n'; }
  fs::rename(partial, result);
  return 0;
}

int shell(const std::string& command) { return std::system(command.c_str()); }

std::vector<std::string> readLines(const fs::path& path) {
  std::ifstream in(path.string(), std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// The chart file's lines as the screen shows them: rows of 80 columns,
// trailing blanks removed, code page 437 as UTF-8.
std::vector<std::string> chartRows(const fs::path& chartFile) {
  std::ifstream in(chartFile.string(), std::ios::binary);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t at = 0;
    do {
      std::string row = line.substr(at, ScreenModel::Columns);
      row.erase(row.find_last_not_of(' ') + 1);
      std::string glyphs;
      for (char c : row) glyphs += cp437Glyph(static_cast<std::uint8_t>(c));
      rows.push_back(glyphs);
      at += ScreenModel::Columns;
    } while (at < line.size());
  }
  return rows;
}

struct PaneRun {
  Timing timing;
  std::size_t historyLines = 0;
  bool lastRowsWhole = false;
};

// One run of the chart in a fresh 80x24 tmux pane.
PaneRun runInTmux(const fs::path& self, const fs::path& directory, const std::string& mode, int run,
                  const std::vector<std::string>& chart) {
  const std::string socket = "kinrow-bench-" + std::to_string(::getpid()) + "-" + mode + std::to_string(run);
  const fs::path result = directory / ("result-" + mode + std::to_string(run));
  const fs::path history = directory / "history.txt";
  fs::remove(result);
  const std::string tmux = "tmux -L " + socket + " -f '" + (directory / "tmux.conf").string() + "'";
  if (shell(tmux + " new-session -d -s bench -x 80 -y 24 \"'" + self.string() + "' --child '" + directory.string() +
            "' " + mode + " '" + result.string() + "'; sleep 600\"") != 0) {
    std::fprintf(stderr, "tmux could not start a session\n");
    std::exit(1);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (!fs::exists(result)) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "the run in tmux did not finish\n");
      shell(tmux + " kill-server");
      std::exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  PaneRun pane;
  std::ifstream(result.string()) >> pane.timing.wallMs >> pane.timing.cpuMs;
  if (mode == "scrollback") {
    // What tmux holds once it has taken in all the output.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    shell(tmux + " capture-pane -p -S - -t bench > '" + history.string() + "'");
    const std::vector<std::string> lines = readLines(history);
    pane.historyLines = lines.size();
    const std::size_t checked = std::min(CheckedRows, chart.size());
    pane.lastRowsWhole = std::search(lines.begin(), lines.end(), chart.end() - static_cast<std::ptrdiff_t>(checked),
                                     chart.end()) != lines.end();
  }
  shell(tmux + " kill-server >/dev/null 2>&1");
  return pane;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--child") return child(argv[2], argv[3], argv[4]);
  if (shell("command -v tmux >/dev/null 2>&1") != 0) {
    std::printf("tmux is not installed: nothing measured\n");
    return 0;
  }
  const fs::path self = fs::read_symlink("/proc/self/exe");
  std::random_device random;
  const fs::path directory = fs::temp_directory_path() / ("kinrow_scrollback_" + std::to_string(random()));
  fs::create_directories(directory);
  buildDataSet(directory);
  { std::ofstream((directory / "tmux.conf").string()) << "set -g history-limit 50000\n"; }

  std::FILE* const devNull = std::fopen("/dev/null", "wb");
  if (devNull == nullptr) {
    std::fprintf(stderr, "cannot open /dev/null\n");
    return 1;
  }
  // One run to the chart file, for the rows the history must end with.
  runChart(directory, "D", fileno(devNull), true);
  const std::vector<std::string> chart = chartRows(directory / "AHNENTAF.TXT");

  std::vector<double> nullWall, nullCpu, nullPlainWall, nullPlainCpu, textWall;
  for (int run = 0; run < Runs; ++run) {
    textWall.push_back(runChart(directory, "N", fileno(devNull), false, true).wallMs);
    const Timing kept = runChart(directory, "N", fileno(devNull), true);
    nullWall.push_back(kept.wallMs);
    nullCpu.push_back(kept.cpuMs);
    const Timing plain = runChart(directory, "N", fileno(devNull), false);
    nullPlainWall.push_back(plain.wallMs);
    nullPlainCpu.push_back(plain.cpuMs);
  }
  std::fclose(devNull);

  std::vector<double> keptWall, keptCpu, plainWall, plainCpu;
  std::size_t historyLines = 0;
  bool allWhole = true;
  for (int run = 0; run < Runs; ++run) {
    const PaneRun kept = runInTmux(self, directory, "scrollback", run, chart);
    keptWall.push_back(kept.timing.wallMs);
    keptCpu.push_back(kept.timing.cpuMs);
    historyLines = kept.historyLines;
    allWhole = allWhole && kept.lastRowsWhole;
    const PaneRun plain = runInTmux(self, directory, "plain", run, chart);
    plainWall.push_back(plain.timing.wallMs);
    plainCpu.push_back(plain.timing.cpuMs);
  }
  fs::remove_all(directory);

  std::printf("Ahnentafel chart of %d index entries over %d individuals to the screen only: %zu screen rows\n",
              Entries, People, chart.size());
  std::printf("frames to /dev/null, no rows kept, median of %d: %.0f ms (CPU %.0f ms)\n", Runs,
              median(nullPlainWall), median(nullPlainCpu));
  std::printf("frames to /dev/null, rows kept for the scrollback, median of %d: %.0f ms (CPU %.0f ms)\n", Runs,
              median(nullWall), median(nullCpu));
  std::printf("80x24 tmux pane, no rows kept (the screen alone), median of %d: %.0f ms (CPU %.0f ms)\n", Runs,
              median(plainWall), median(plainCpu));
  std::printf("80x24 tmux pane, rows into the scrollback, median of %d: %.0f ms (CPU %.0f ms)\n", Runs,
              median(keptWall), median(keptCpu));
  std::printf("plain-text transcript (output no terminal) to /dev/null, median of %d: %.0f ms\n", Runs,
              median(textWall));
  std::printf("scrollback cost: %+.0f ms (ratio %.2f)\n", median(keptWall) - median(plainWall),
              median(keptWall) / median(plainWall));
  std::printf("pane history after the chart: %zu lines (history-limit 50000); the chart's last %zu rows whole and in "
              "order: %s\n",
              historyLines, std::min(CheckedRows, chart.size()), allWhole ? "yes" : "NO");
  // A row of the table bench/run_all prints.
  std::printf("@|Ahnentafel chart to the screen only, 80x24 tmux pane, rows into the scrollback (in-process)|%.0f ms|"
              "the same with no rows kept %.0f ms|%.2f|history whole: %s\n",
              median(keptWall), median(plainWall), median(keptWall) / median(plainWall), allWhole ? "yes" : "NO");
  return allWhole ? 0 : 1;
}
