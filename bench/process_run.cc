#include "process_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

extern char** environ;

namespace kinrow::bench {

ProcessRun runProcess(const std::vector<std::string>& argv, const ProcessFiles& files) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, files.input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, files.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!files.error.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, files.error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> environmentText;
  for (char** e = environ; *e != nullptr; ++e) {
    if (files.home.empty() || std::string(*e).rfind("HOME=", 0) != 0) environmentText.push_back(*e);
  }
  if (!files.home.empty()) environmentText.push_back("HOME=" + files.home);
  std::vector<char*> environment;
  for (std::string& e : environmentText) environment.push_back(e.data());
  environment.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environment.data()) != 0) {
    std::cerr << "cannot start " << argv[0] << "\n";
    std::exit(1);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  auto secondsOf = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  const ProcessRun run{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                       secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime),
                       static_cast<double>(usage.ru_maxrss) / 1024.0};
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << argv[0] << " ended with status " << status << " (its output is in " << files.output << ")\n";
    std::exit(1);
  }
  return run;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

ProcessRun medianOf(const std::vector<ProcessRun>& runs) {
  std::vector<double> wall, cpu, peak;
  for (const ProcessRun& r : runs) {
    wall.push_back(r.seconds);
    cpu.push_back(r.cpuSeconds);
    peak.push_back(r.peakMiB);
  }
  return ProcessRun{median(wall), median(cpu), median(peak)};
}

ProcessRun medianRun(const std::vector<std::string>& argv, const ProcessFiles& files, int runs) {
  std::vector<ProcessRun> all;
  for (int i = 0; i < runs; ++i) all.push_back(runProcess(argv, files));
  return medianOf(all);
}

BuiltPrograms programsBesideThisOne() {
  namespace fs = std::filesystem;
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

bool hasCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace kinrow::bench
