// The Ahnentafel chart of an index of about 1,000,000 entries on the real
// file system, to AHNENTAF.TXT, with every line also written to the
// terminal console as the program has it (its screen model, drawn now and
// then while the chart scrolls by, the frames going to /dev/null), against
// writing the same final text to a file with one buffered write.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "charts/ahnentafel/ahnentafel_chart.h"
#include "console/screen.h"
#include "flow/run_parts.h"
#include "flow/run_state.h"
#include "index/ancestor_index.h"
#include "io/file_table.h"
#include "io/printer_port.h"
#include "platform/posix_file_system.h"
#include "platform/terminal_console.h"
#include "support/capture_printer.h"
#include "support/paf_builder.h"

#ifndef KINROW_BENCH_RUNS
#define KINROW_BENCH_RUNS 5
#endif

namespace {

using namespace kinrow;

constexpr int People = 5000;
constexpr int Entries = 1000000;
constexpr int Runs = KINROW_BENCH_RUNS;

using test::syllableName;

void buildDataSet(const std::filesystem::path& directory) {
  test::PafBuilder paf;
  for (int i = 1; i <= People; ++i) {
    test::PersonDetails person;
    person.sex = i % 2 ? 'M' : 'F';
    person.surname = syllableName(i % 700);
    person.given1 = syllableName(i % 90 + 1000);
    person.given2 = syllableName(i % 40 + 2000);
    person.birthDate = test::pafDate(1700 + i % 200, i % 12 + 1, i % 28 + 1);
    person.birthPlace = {syllableName(i % 300 + 3000), syllableName(i % 50 + 4000), syllableName(i % 20 + 5000), ""};
    if (i % 3) {
      person.deathDate = test::pafDate(1760 + i % 200, i % 12 + 1, i % 27 + 1);
      person.deathPlace = {syllableName(i % 300 + 3000), syllableName(i % 50 + 4000), "", ""};
    }
    paf.person(person);
  }
  paf.family(1, 2);
  paf.writeToDirectory(directory.string());

  // Numbers 1 to Entries: every generation full up to the last.
  std::vector<char> bytes;
  bytes.reserve(static_cast<std::size_t>(Entries) * AncestorIndexRecordLength);
  for (int a = 1; a <= Entries; ++a) {
    const auto record = encodeIndexEntry(AncestorIndexEntry{static_cast<double>(a), static_cast<float>((a - 1) % People + 1)});
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  std::ofstream((directory / "kinrow.idx").string(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

double millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  std::random_device random;
  const fs::path directory = fs::temp_directory_path() / ("kinrow_ahnentafel_" + std::to_string(random()));
  fs::create_directories(directory);
  buildDataSet(directory);

  PosixFileSystem files;
  std::vector<double> chartMillis, writeMillis;
  std::string chart;
  std::uint64_t scrolls = 0;
  // The key the output prompt takes, read as a script; the screen's frames
  // are thrown away.
  { std::ofstream((directory / "keys").string(), std::ios::binary) << "D"; }
  std::FILE* const frames = std::fopen("/dev/null", "wb");
  if (frames == nullptr) {
    std::fprintf(stderr, "cannot open /dev/null\n");
    return 1;
  }
  for (int run = 0; run < Runs; ++run) {
    std::FILE* const keys = std::fopen((directory / "keys").string().c_str(), "rb");
    if (keys == nullptr) {
      std::fprintf(stderr, "cannot open the key script\n");
      return 1;
    }
    TerminalConsole console(fileno(keys), fileno(frames), false);
    test::CapturePrinter capture;
    Platform platform{console, files, capture};
    RunParts parts(platform);
    parts.useDataPath(directory.string() + "\\");
    parts.state.printRinNumbers = "YES";
    Session& session = parts.session;

    auto start = std::chrono::steady_clock::now();
    runAhnentafelChart(session);
    chartMillis.push_back(millisSince(start));
    scrolls = console.screen().scrolls();
    std::fclose(keys);

    std::ifstream in((directory / "AHNENTAF.TXT").string(), std::ios::binary);
    chart.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());

    start = std::chrono::steady_clock::now();
    std::unique_ptr<TextFile> plain;
    if (files.createTextFile(directory.string() + "\\PLAIN.TXT", plain) != IoStatus::Ok ||
        plain->write(chart) != IoStatus::Ok || plain->close() != IoStatus::Ok) {
      std::fprintf(stderr, "the plain write failed\n");
      return 1;
    }
    writeMillis.push_back(millisSince(start));
  }
  std::fclose(frames);
  fs::remove_all(directory);

  const double chartMs = median(chartMillis), writeMs = median(writeMillis);
  std::printf("Ahnentafel chart of %d index entries over %d individuals: %.1f MB of chart text, %llu screen scrolls\n",
              Entries, People, static_cast<double>(chart.size()) / 1e6, static_cast<unsigned long long>(scrolls));
  std::printf("chart run (screen + AHNENTAF.TXT), median of %d: %.0f ms\n", Runs, chartMs);
  std::printf("the same text in one buffered write, median of %d: %.0f ms\n", Runs, writeMs);
  std::printf("ratio: %.2f (aim: under 2)\n", chartMs / writeMs);
  return 0;
}
