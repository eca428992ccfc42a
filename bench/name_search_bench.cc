// A name search whose scan runs over every individual of a 65,535-person
// data set on the real file system: the time from the typed name to the
// accepted candidate (the last record of INDIV2.DAT).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console/screen.h"
#include "flow/run_parts.h"
#include "session/run_state.h"
#include "io/file_table.h"
#include "io/printer_port.h"
#include "platform/posix_file_system.h"
#include "select/select_individual.h"
#include "support/capture_printer.h"
#include "support/paf_builder.h"
#include "support/virtual_console.h"

namespace {

using namespace kinrow;

constexpr int People = 65535;
constexpr int Runs = 20;

using test::syllableName;

}  // namespace

int main() {
  namespace fs = std::filesystem;
  std::random_device random;
  const fs::path directory = fs::temp_directory_path() / ("kinrow_name_search_" + std::to_string(random()));
  fs::create_directories(directory);

  test::PafBuilder paf;
  for (int rin = 1; rin < People; ++rin) paf.person(rin % 2 ? 'M' : 'F', syllableName(rin % 2000), syllableName(rin % 300 + 5000));
  paf.person('M', "Quillfeather", "Ezra");  // the one match, at the last RIN
  paf.writeToDirectory(directory.string());

  PosixFileSystem files;
  std::vector<double> millis;
  double accepted = 0;
  for (int run = 0; run < Runs; ++run) {
    test::VirtualConsole console;
    test::CapturePrinter capture;
    Platform platform{console, files, capture};
    RunParts parts(platform);
    parts.useDataPath(directory.string() + "\\");
    Session& session = parts.session;
    console.type("\rquillfeather\rezra\ry");

    const auto start = std::chrono::steady_clock::now();
    accepted = selectIndividual(session, "Ancestor");
    const auto stop = std::chrono::steady_clock::now();
    millis.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
  }
  fs::remove_all(directory);

  std::sort(millis.begin(), millis.end());
  std::printf("name search over %d individuals (%d name pieces), accepted RIN %.0f\n", People, paf.pieceCount(),
              accepted);
  std::printf("  %d runs: min %.2f ms, median %.2f ms, max %.2f ms\n", Runs, millis.front(), millis[millis.size() / 2],
              millis.back());
  // A row of the table bench/run_all prints.
  std::printf("@|name search and scan over %d individuals|%.2f ms|-|-|< 2 ms\n", People, millis[millis.size() / 2]);
  return accepted == People ? 0 : 1;
}
