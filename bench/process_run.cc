/*
 * Starts other programs as whole processes, times them and reduces repeated runs to medians; on
 * top of that it keeps an imported Gramps tree between runs and measures Gramps reports against
 * it. The runs go through one spawn-and-wait routine, which takes CPU time and peak memory from
 * the kernel's accounting of the child. A failed start or a non-zero exit ends the whole benchmark
 * there, so callers get figures only from runs that succeeded or from an explicit time limit. The
 * Gramps path goes from the GEDCOM file's hash to a cached home, then to timed reports, and last
 * to the text of a result row.
 */
#include "process_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>

// POSIX leaves the declaration of this variable to the program; the child's environment is copied
// from it.
extern char** environ;

namespace kinrow::bench {

namespace {

// The run; none when `limit` (seconds, 0 for none) passed first and the
// process was ended.
std::optional<ProcessRun> runAndWait(const std::vector<std::string>& argv, const ProcessFiles& files, double limit) {
  // The child carries out these actions in the order they are added, before the program starts, so
  // descriptor 1 is already open when it is duplicated onto 2.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, files.input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, files.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // One open shared by both streams gives them one file offset. Two separate opens of the same
  // name would each write from offset 0 and overwrite each other's text.
  if (files.error == files.output) {
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  } else if (!files.error.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, files.error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // The spawn call wants a null-terminated array of non-const pointers but does not change the
  // strings; they stay owned by `argv`, which outlives the call.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> environmentText;
  for (char** e = environ; *e != nullptr; ++e) {
    // With a home given, the inherited HOME is left out here, so the child sees a single HOME
    // entry.
    if (files.home.empty() || std::string(*e).rfind("HOME=", 0) != 0) environmentText.push_back(*e);
  }
  if (!files.home.empty()) environmentText.push_back("HOME=" + files.home);
  // Pointers are taken only once `environmentText` is complete: a later push_back could move the
  // strings and leave them dangling.
  std::vector<char*> environment;
  for (std::string& e : environmentText) environment.push_back(e.data());
  environment.push_back(nullptr);

  // The clock starts before the spawn, so the cost of starting the process is part of the wall
  // time.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, with 0 for success.
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environment.data()) != 0) {
    std::cerr << "cannot start " << argv[0] << "\n";
    std::exit(1);
  }
  int status = 0;
  struct rusage usage {};
  bool stopped = false;
  // Without a limit the wait blocks and the end is seen at once. With one, the child is polled
  // every 20 ms, so the wall time can read up to about that much too long.
  if (limit <= 0) {
    ::wait4(pid, &status, 0, &usage);
  } else {
    // With WNOHANG, wait4 returns 0 while the child is still running; once it has ended, the same
    // call reaps it and fills in `usage`.
    while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limit) {
        ::kill(pid, SIGKILL);
        ::wait4(pid, &status, 0, &usage);
        // After the kill, the second wait4 has reaped the child, so no zombie remains.
        stopped = true;
        break;
      }
      ::usleep(20000);
    }
  }
  auto secondsOf = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  // Linux gives ru_maxrss in KiB, so 65536 becomes 64 MiB.
  const ProcessRun run{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                       secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime),
                       static_cast<double>(usage.ru_maxrss) / 1024.0};
  posix_spawn_file_actions_destroy(&actions);
  // This has to come before the status check: a child ended by SIGKILL has not exited normally and
  // would otherwise end the benchmark.
  if (stopped) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << argv[0] << " ended with status " << status << " (its output is in " << files.output << ")\n";
    std::exit(1);
  }
  return run;
}

}  // namespace

ProcessRun runProcess(const std::vector<std::string>& argv, const ProcessFiles& files) {
  // A limit of 0 takes the blocking wait, which never sets `stopped`, so there is always a value
  // to dereference.
  return *runAndWait(argv, files, 0);
}

std::optional<ProcessRun> runProcessWithin(const std::vector<std::string>& argv, const ProcessFiles& files,
                                           double limitSeconds) {
  return runAndWait(argv, files, limitSeconds);
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // For an even count the two middle values are averaged: 1, 2, 3, 10 gives 2.5, while 1, 2, 10
  // gives 2.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Wall time, CPU time and peak are sorted independently, so the three medians may come from
// different runs.
ProcessRun medianOf(const std::vector<ProcessRun>& runs) {
  std::vector<double> wall, cpu, peak;
  for (const ProcessRun& r : runs) {
    wall.push_back(r.seconds);
    cpu.push_back(r.cpuSeconds);
    peak.push_back(r.peakMiB);
  }
  return ProcessRun{median(wall), median(cpu), median(peak)};
}

// The runs follow one another and never overlap. With `runs` at 0 or below nothing is started and
// every figure is 0.
ProcessRun medianRun(const std::vector<std::string>& argv, const ProcessFiles& files, int runs) {
  std::vector<ProcessRun> all;
  for (int i = 0; i < runs; ++i) all.push_back(runProcess(argv, files));
  return medianOf(all);
}

BuiltPrograms programsBesideThisOne() {
  namespace fs = std::filesystem;
  // The link /proc/self/exe leads to the running binary, so the result does not depend on the
  // current directory or on how the benchmark was called.
  const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
  BuiltPrograms built{bin / "kinrow", bin / "gedcom_bench"};
  if (!fs::exists(built.program) || !fs::exists(built.maker)) {
    std::cerr << "kinrow and gedcom_bench must be built beside " << bin << "\n";
    std::exit(1);
  }
  return built;
}

MadeDataSet makeDataSet(const BuiltPrograms& built, const std::filesystem::path& root) {
  MadeDataSet made{root / "data", root / "tree.ged"};
  // The order matters: the export reads the data directory that the maker has just written.
  runProcess({built.maker.string(), made.data.string()}, Quiet);
  runProcess({built.program.string(), "export", made.data.string(), made.file.string()}, Quiet);
  return made;
}

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path freshDirectory(const std::string& stem) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / (stem + "_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  return root;
}

std::string summaryLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string last;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) last = line;
  return last;
}

long summaryCount(const std::filesystem::path& file) {
  const std::string line = summaryLine(file);
  const std::size_t colon = line.find(": ");
  // The 2 skips the colon and the space, and atol stops at the first non-digit: "OUT.pdf: 104
  // charts" gives 104.
  return colon == std::string::npos ? 0 : std::atol(line.c_str() + colon + 2);
}

bool hasCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::uint64_t fileHash(const std::filesystem::path& file) {
  std::uint64_t hash = 1469598103934665603ull;
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return hash;
  std::vector<unsigned char> bytes(1 << 16);
  // Reading in blocks of 64 KiB keeps memory use level however large the file is. The product
  // wraps modulo 2^64, as unsigned arithmetic defines.
  for (std::size_t got; (got = std::fread(bytes.data(), 1, bytes.size(), in)) > 0;)
    for (std::size_t i = 0; i < got; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  std::fclose(in);
  return hash;
}

namespace {

std::string lowered(std::string text) {
  // tolower is undefined for negative values other than EOF, so bytes above 127 go through
  // unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The directory of the tree named `name` among a home's trees (each holds
// the name it was given in name.txt).
std::filesystem::path treeDirectory(const std::filesystem::path& home, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path trees = home / ".gramps" / "grampsdb";
  if (!fs::is_directory(trees)) return {};
  for (const auto& entry : fs::directory_iterator(trees)) {
    // An entry without name.txt reads as empty text and so does not match a non-empty name.
    std::string kept = fileText(entry.path() / "name.txt");
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.pop_back();
    if (kept == name) return entry.path();
  }
  return {};
}

}  // namespace

std::optional<GrampsTree> grampsTree(const std::filesystem::path& gedcom) {
  namespace fs = std::filesystem;
  if (!hasCommand("gramps")) return std::nullopt;
  const fs::path cache = fs::canonical("/proc/self/exe").parent_path() / "bench-cache" / "gramps";
  fs::create_directories(cache);
  char key[64];
  std::snprintf(key, sizeof key, "%016llx-%llu", static_cast<unsigned long long>(fileHash(gedcom)),
                static_cast<unsigned long long>(fs::file_size(gedcom)));
  const fs::path kept = cache / key;
  const fs::path made = kept / "imported";  // written once the import has ended well
  GrampsTree tree{kept / "home", {}, "kinrow", {}, {}};

  // One benchmark imports at a time; another waits for its tree.
  const int lock = ::open((cache / "lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  // The lock is held from before the marker is read until after it is written, so a benchmark that
  // waited here finds the finished tree. O_CLOEXEC keeps the descriptor out of the Gramps process,
  // which could otherwise hold the lock on.
  if (lock >= 0) ::flock(lock, LOCK_EX);
  std::FILE* in = std::fopen(made.c_str(), "r");
  char when[64] = {};
  // The last conversion takes the rest of the line, spaces included, and its width of 63 leaves
  // room for the terminator in `when`. Fewer than four fields count as no finished import.
  const bool isKept = in != nullptr && std::fscanf(in, "%lf %lf %lf %63[^\n]", &tree.import.seconds,
                                                   &tree.import.cpuSeconds, &tree.import.peakMiB, when) == 4;
  if (in != nullptr) std::fclose(in);
  tree.directory = treeDirectory(tree.home, tree.name);
  if (!isKept || tree.directory.empty()) {
    // A tree is some hundreds of MB: those of other files go.
    for (const auto& entry : fs::directory_iterator(cache))
      if (entry.is_directory()) fs::remove_all(entry.path());
    // Created only after the clearing loop, which also removes a half-made directory under this
    // same key. The lock file survives that loop because it is not a directory.
    fs::create_directories(tree.home);
    std::printf("importing %s into a Gramps tree kept in %s ...\n", gedcom.c_str(), kept.c_str());
    // Flushed so that the notice shows before the long import even when stdout is buffered.
    std::fflush(stdout);
    const std::string log = (kept / "import.log").string();
    // A failed import ends the benchmark inside this call, before the marker is written, so the
    // next run imports again.
    tree.import = runProcess({"gramps", "-y", "-C", tree.name, "-i", gedcom.string()},
                             ProcessFiles("/dev/null", log, log, tree.home.string()));
    const std::time_t now = std::time(nullptr);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    tree.directory = treeDirectory(tree.home, tree.name);
    if (tree.directory.empty()) {
      std::cerr << "gramps made no tree of " << gedcom << " (its messages are in " << log << ")\n";
      std::exit(1);
    }
    // Written last, as the sign of a complete import. If it cannot be opened, the tree still
    // serves this run and is imported again next time.
    if (std::FILE* out = std::fopen(made.c_str(), "w")) {
      std::fprintf(out, "%.3f %.3f %.1f %s\n", tree.import.seconds, tree.import.cpuSeconds, tree.import.peakMiB, when);
      std::fclose(out);
    }
  }
  tree.importedWhen = when;
  // Closing the descriptor releases the lock.
  if (lock >= 0) ::close(lock);
  std::printf("Gramps tree of %s: %s, made by an import of %.1f s, %.0f MiB on %s\n", gedcom.c_str(),
              tree.directory.c_str(), tree.import.seconds, tree.import.peakMiB, tree.importedWhen.c_str());
  return tree;
}

std::optional<ProcessRun> runGrampsReport(const GrampsTree& tree, const std::string& options,
                                          const std::filesystem::path& log, double limitSeconds) {
  // A run ended at its limit leaves the tree locked, and Gramps opens no
  // locked tree; only the benchmarks use this one, one at a time.
  std::filesystem::remove(tree.directory / "lock");
  return runProcessWithin({"gramps", "-y", "-O", tree.name, "-a", "report", "-p", options},
                          ProcessFiles("/dev/null", log.string(), log.string(), tree.home.string()), limitSeconds);
}

GrampsFigure measureGrampsReport(const GrampsTree& tree, const std::string& options, const std::filesystem::path& log,
                                 double limitSeconds, double quick) {
  std::vector<ProcessRun> runs;
  // The first run is unconditional and decides about the rest: with `quick` at 30, a first run of
  // 12 s leads to three runs, one of 45 s stays alone.
  for (int i = 0; i < 3 && (i == 0 || runs[0].seconds < quick); ++i) {
    const std::optional<ProcessRun> run = runGrampsReport(tree, options, log, limitSeconds);
    // On a timeout the limit stands in as the wall time, CPU and peak are 0, and any earlier runs
    // are dropped.
    if (!run) return {{limitSeconds, 0, 0}, 1, false};
    runs.push_back(*run);
  }
  return {medianOf(runs), static_cast<int>(runs.size()), true};
}

bool reportNames(const std::filesystem::path& report, const std::string& word) {
  namespace fs = std::filesystem;
  // An empty word would be found in any text, so a person without a surname counts as not named.
  if (!fs::exists(report) || word.empty()) return false;
  fs::path text = report;
  if (report.extension() == ".pdf") {
    text = report.string() + ".txt";
    runProcess({"pdftotext", report.string(), text.string()}, ProcessFiles("/dev/null", "/dev/null", "/dev/null"));
  }
  return lowered(fileText(text)).find(lowered(word)) != std::string::npos;
}

std::string gedcomSurname(const std::filesystem::path& gedcom, const std::string& xref) {
  std::ifstream in(gedcom);
  const std::string record = "0 " + xref + " INDI";
  bool inRecord = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line of level 0 starts a new record, so the next one after the wanted record ends the
    // search.
    if (line.rfind("0 ", 0) == 0) {
      if (inRecord) break;
      inRecord = line == record;
    } else if (inRecord && line.rfind("1 NAME ", 0) == 0) {
      // GEDCOM puts the surname between slashes: "1 NAME John /Smith/" gives "Smith". With no
      // slash at all, `open + 1` wraps to 0 and the second search fails as well, which the next
      // line handles.
      const std::size_t open = line.find('/'), close = line.find('/', open + 1);
      return open == std::string::npos || close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
    }
  }
  return "";
}

GrampsAnchor grampsChartAnchor(const std::filesystem::path& gedcom, const std::string& xref,
                               const std::string& options, const std::filesystem::path& report,
                               const std::filesystem::path& log, const std::string& label, const std::string& what,
                               double kinrowSeconds, const char* ratioFormat) {
  GrampsAnchor row;
  const std::optional<GrampsTree> gramps = grampsTree(gedcom);
  // Without Gramps the row keeps its default texts, so the caller can print it unchanged.
  if (!gramps) return row;
  const GrampsFigure g = measureGrampsReport(*gramps, options + ",of=" + report.string(), log);
  const bool named = reportNames(report, gedcomSurname(gedcom, xref));
  std::printf("%-44s %8.3f s %8.3f s CPU %7.1f MiB, %d run%s, %s\n", label.c_str(), g.run.seconds, g.run.cpuSeconds,
              g.run.peakMiB, g.runs, g.runs == 1 ? "" : "s (medians)",
              named ? "its PDF names the person" : "ITS PDF DOES NOT NAME THE PERSON");
  char text[512];
  std::snprintf(text, sizeof text, "%s, %.2f s (CPU %.2f s), %.0f MiB, %s%s", what.c_str(), g.run.seconds,
                g.run.cpuSeconds, g.run.peakMiB, g.runs == 1 ? "once" : "median of 3",
                named ? "" : " (no chart of the person)");
  row.anchor = text;
  // `ratioFormat` serves as the printf format and must take exactly one double: 3.09 s against 0.1
  // s with "%.0fx faster" gives "31x faster".
  std::snprintf(text, sizeof text, ratioFormat, g.run.seconds / kinrowSeconds);
  row.ratio = text;
  return row;
}

}  // namespace kinrow::bench
