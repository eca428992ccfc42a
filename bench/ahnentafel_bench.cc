// The Ahnentafel chart of an index of 1,000,000 entries, each run a whole
// process on the real file system: kinrow started on the data set, driven
// by a key script (keep the index, A, RIN numbers, disk file, quit, keep),
// with its standard output on a file, against `cat` of the same bytes
// (the chart file and what went to standard output) into new files.
//
//   ahnentafel_bench [RUNS]           the table of medians (default 5 runs)
//   ahnentafel_bench DIR              only makes the data set in DIR
//   ahnentafel_bench --tmux [RUNS]    the chart on the screen alone (no
//                                     file) in an 80x25 pane of a tmux
//                                     server of its own, against cat of the
//                                     same terminal bytes into the same pane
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



// The chart on the screen alone in an 80x25 pane of a tmux server of the
// benchmark's own (tmux -L, no configuration file, the default history),
// against cat of the very bytes the program wrote to the pane, into the
// same pane: a first run of the program is copied by tmux (pipe-pane) into
// a file, then the program and cat of that file run in turn, each timed by
// the shell in the pane. The program ends when the terminal has taken its
// last bytes, as cat does.
struct TmuxFigures {
  std::vector<double> program, cat;
  std::uintmax_t bytes = 0;
};

TmuxFigures runInTmux(const fs::path& program, const fs::path& dir, const fs::path& keys, int runs) {
  const fs::path times = dir / "tmux.times", bytes = dir / "pane.bytes", script = dir / "tmux.sh";
  const std::string server = "kinrow_bench_" + std::to_string(::getpid());
  auto quoted = [](const fs::path& path) { return "'" + path.string() + "'"; };
  {
    std::ofstream out(script);
    const std::string run = quoted(program) + " " + quoted(dir) + " < " + quoted(keys);
    out << "tmux pipe-pane -o 'cat > " << bytes.string() << "'\n"
        << run << "\n"
        << "tmux pipe-pane\nsleep 1\n"
        << "for r in $(seq " << runs << "); do\n"
        << "  s=$(date +%s%N); " << run << "; e=$(date +%s%N); echo \"kinrow $((e - s))\" >> " << quoted(times) << ".part\n"
        << "  s=$(date +%s%N); cat " << quoted(bytes) << "; e=$(date +%s%N); echo \"cat $((e - s))\" >> " << quoted(times)
        << ".part\n"
        << "done\nmv " << quoted(times) << ".part " << quoted(times) << "\n";
  }
  const std::string start = "tmux -L " + server + " -f /dev/null new-session -d -s bench -x 80 -y 25 'sh " +
                            script.string() + "'";
  if (std::system(start.c_str()) != 0) {
    std::cerr << "cannot start tmux\n";
    std::exit(1);
  }
  // The session ends when the script does; a bounded wait for its figures.
  for (int i = 0; i < 60000 && !fs::exists(times); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  (void)std::system(("tmux -L " + server + " kill-server 2>/dev/null").c_str());
  TmuxFigures figures;
  std::ifstream in(times);
  std::string what;
  long long nanos = 0;
  while (in >> what >> nanos) (what == "cat" ? figures.cat : figures.program).push_back(static_cast<double>(nanos) / 1e9);
  if (figures.program.size() != static_cast<std::size_t>(runs) || figures.cat.size() != figures.program.size()) {
    std::cerr << "no figures from the tmux runs\n";
    std::exit(1);
  }
  figures.bytes = fs::exists(bytes) ? fs::file_size(bytes) : 0;
  return figures;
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
  if (tmux) {
    // Existing index, Ahnentafel chart, RIN numbers, the screen alone; at
    // the end menu quit and keep the index.
    std::ofstream(keys, std::ios::binary) << "EAYNQK";
    const TmuxFigures figures = runInTmux(program, dir, keys, runs);
    fs::remove_all(dir);
    const double ours = median(figures.program), theirs = median(figures.cat);
    std::printf("Ahnentafel chart of %d entries over %d individuals on the screen alone, an 80x25 pane of tmux: "
                "%.0f KB of terminal bytes\n",
                Entries, People, static_cast<double>(figures.bytes) / 1e3);
    std::printf("  kinrow %.3f s, cat of the same bytes into the same pane %.3f s, ratio %.2f (medians of %d runs in turn)\n",
                ours, theirs, ours / theirs, runs);
    // A row of the table bench/run_all prints.
    std::printf("@|Ahnentafel chart, %d entries, screen alone on a tmux pane 80x25|%.3f s|cat of the same %.0f KB into "
                "the same pane %.3f s|%.2f|<= 2.0\n",
                Entries, ours, static_cast<double>(figures.bytes) / 1e3, theirs, ours / theirs);
    return 0;
  }
  // Existing index, Ahnentafel chart, RIN numbers, disk file; at the end
  // menu quit and keep the index.
  std::ofstream(keys, std::ios::binary) << "EAYDQK";
  const fs::path screen = dir / "screen.out";

  std::vector<double> chart, plain, peak;
  std::uintmax_t chartBytes = 0, screenBytes = 0;
  for (int r = 0; r < runs; ++r) {
    // The chart and standard output go to new files, as the copies do
    // (truncating the last run's 135 MB would be timed with the program).
    fs::remove(dir / "AHNENTAF.TXT");
    fs::remove(screen);
    const Run run = runProcess({program.string(), dir.string()}, bench::ProcessFiles(keys.string(), screen.string()));
    peak.push_back(run.peakMiB);
    screenBytes = fs::file_size(screen);
    chart.push_back(run.seconds);
    chartBytes = fs::file_size(dir / "AHNENTAF.TXT");
    // Every byte the run wrote, written again by cat into new files.
    double cat = runProcess({"cat", (dir / "AHNENTAF.TXT").string()}, bench::ProcessFiles("/dev/null", (dir / "copy1").string())).seconds;
    cat += runProcess({"cat", screen.string()}, bench::ProcessFiles("/dev/null", (dir / "copy2").string())).seconds;
    plain.push_back(cat);
    fs::remove(dir / "copy1");
    fs::remove(dir / "copy2");
  }
  fs::remove_all(dir);

  std::printf("Ahnentafel chart of %d entries over %d individuals: AHNENTAF.TXT %.1f MB, standard output (a file) %.1f MB\n",
              Entries, People, static_cast<double>(chartBytes) / 1e6, static_cast<double>(screenBytes) / 1e6);
  std::printf("  kinrow %.3f s, cat of the same bytes %.3f s, ratio %.2f, kinrow peak %.1f MiB (medians of %d whole processes)\n",
              median(chart), median(plain), median(chart) / median(plain), median(peak), runs);
  // A row of the table bench/run_all prints.
  std::printf("@|Ahnentafel chart, %d entries, standard output a file|%.3f s, %.1f MiB|cat of the same bytes into new files %.3f s|%.2f|<= 1.5, < 32 MiB\n",
              Entries, median(chart), median(peak), median(plain), median(chart) / median(plain));
  return 0;
}
