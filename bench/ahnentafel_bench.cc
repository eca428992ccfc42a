// The Ahnentafel chart of an index of 1,000,000 entries, each run a whole
// process on the real file system: kinrow started on the data set, driven
// by a key script (keep the index, A, RIN numbers, disk file, quit, keep),
// with its standard output on a file, against `cat` of the same bytes
// (the chart file and what went to standard output) into new files.
//
//   ahnentafel_bench [RUNS]           the table of medians (default 5 runs)
//   ahnentafel_bench DIR              only makes the data set in DIR
//   ahnentafel_bench --tmux [RUNS]    the same with the screen on an 80x25
//                                     terminal (a detached tmux session)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "index/ancestor_index.h"
#include "process_run.h"
#include "support/paf_builder.h"


namespace {

using kinrow::bench::median;
using kinrow::bench::runProcess;
using Run = kinrow::bench::ProcessRun;

using namespace kinrow;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int People = 5000;
constexpr int Entries = 1000000;

using test::syllableName;

void buildDataSet(const fs::path& directory) {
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
  fs::create_directories(directory);
  paf.writeToDirectory(directory.string());

  // Numbers 1 to Entries: every generation full up to the last.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Entries) * AncestorIndexRecordLength);
  for (int a = 1; a <= Entries; ++a)
    encodeIndexEntry(AncestorIndexEntry{static_cast<double>(a), static_cast<float>((a - 1) % People + 1)},
                     bytes.data() + static_cast<std::size_t>(a - 1) * AncestorIndexRecordLength);
  std::ofstream((directory / "kinrow.idx").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}



// One chart run inside a detached 80x25 tmux session: the program's wall
// time as the shell in the session measured it.
double runInTmux(const fs::path& program, const fs::path& dir, const fs::path& keys) {
  const fs::path timing = dir / "tmux.time";
  const fs::path script = dir / "tmux.sh";
  fs::remove(timing);
  std::ofstream(script) << "s=$(date +%s%N)\n'" << program.string() << "' '" << dir.string() << "' < '" << keys.string()
                        << "'\ne=$(date +%s%N)\necho $((e - s)) > '" << timing.string() << ".part'\nmv '"
                        << timing.string() << ".part' '" << timing.string() << "'\n";
  const std::string session = "kinrow_bench_" + std::to_string(::getpid());
  const std::string command = "tmux new-session -d -s " + session + " -x 80 -y 25 'sh " + script.string() + "'";
  if (std::system(command.c_str()) != 0) {
    std::cerr << "cannot start tmux\n";
    std::exit(1);
  }
  // The session ends when the program does; bounded wait for its figure.
  for (int i = 0; i < 6000 && !fs::exists(timing); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(timing);
  long long nanos = 0;
  if (!(in >> nanos)) {
    std::cerr << "no figure from the tmux run\n";
    std::exit(1);
  }
  (void)std::system(("tmux kill-session -t " + session + " 2>/dev/null").c_str());
  return static_cast<double>(nanos) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool tmux = !args.empty() && args[0] == "--tmux";
  if (tmux) args.erase(args.begin());
  if (args.size() == 1 && !std::all_of(args[0].begin(), args[0].end(), ::isdigit)) {
    buildDataSet(args[0]);
    return 0;
  }
  const int runs = args.empty() ? 5 : std::max(1, std::atoi(args[0].c_str()));
  const fs::path program = fs::canonical("/proc/self/exe").parent_path() / "kinrow";
  const fs::path dir = fs::temp_directory_path() / ("kinrow_ahnentafel_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  buildDataSet(dir);
  const fs::path keys = dir / "keys";
  // Existing index, Ahnentafel chart, RIN numbers, disk file; at the end
  // menu quit and keep the index.
  std::ofstream(keys, std::ios::binary) << "EAYDQK";
  const fs::path screen = dir / "screen.out";

  std::vector<double> chart, plain, peak;
  std::uintmax_t chartBytes = 0, screenBytes = 0;
  for (int r = 0; r < runs; ++r) {
    double seconds = 0;
    // The chart and standard output go to new files, as the copies do
    // (truncating the last run's 135 MB would be timed with the program).
    fs::remove(dir / "AHNENTAF.TXT");
    fs::remove(screen);
    if (tmux) {
      seconds = runInTmux(program, dir, keys);
    } else {
      const Run run = runProcess({program.string(), dir.string()}, bench::ProcessFiles(keys.string(), screen.string()));
      seconds = run.seconds;
      peak.push_back(run.peakMiB);
      screenBytes = fs::file_size(screen);
    }
    chart.push_back(seconds);
    chartBytes = fs::file_size(dir / "AHNENTAF.TXT");
    // Every byte the run wrote, written again by cat into new files.
    double cat = runProcess({"cat", (dir / "AHNENTAF.TXT").string()}, bench::ProcessFiles("/dev/null", (dir / "copy1").string())).seconds;
    if (!tmux) cat += runProcess({"cat", screen.string()}, bench::ProcessFiles("/dev/null", (dir / "copy2").string())).seconds;
    plain.push_back(cat);
    fs::remove(dir / "copy1");
    fs::remove(dir / "copy2");
  }
  fs::remove_all(dir);

  std::printf("Ahnentafel chart of %d entries over %d individuals: AHNENTAF.TXT %.1f MB", Entries, People,
              static_cast<double>(chartBytes) / 1e6);
  if (tmux) {
    std::printf(", screen on an 80x25 tmux terminal\n");
  } else {
    std::printf(", standard output (a file) %.1f MB\n", static_cast<double>(screenBytes) / 1e6);
  }
  std::printf("  kinrow %.3f s, cat of the same bytes %.3f s, ratio %.2f", median(chart), median(plain),
              median(chart) / median(plain));
  if (!peak.empty()) std::printf(", kinrow peak %.1f MiB", median(peak));
  std::printf(" (medians of %d whole processes)\n", runs);
  // A row of the table bench/run_all prints.
  std::printf("@|Ahnentafel chart, %d entries, %s|%.3f s", Entries, tmux ? "screen on tmux 80x25" : "standard output a file",
              median(chart));
  if (!peak.empty()) std::printf(", %.1f MiB", median(peak));
  std::printf("|cat of the same bytes %.3f s|%.2f|<= 1.5, < 32 MiB\n", median(plain), median(chart) / median(plain));
  return 0;
}
