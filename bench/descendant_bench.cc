// The descendant line chart over a line of 53 generations, each run a whole
// process on the real file system: kinrow started on the data set, driven
// by a key script (keep the index, D, RIN numbers, the ancestor at the top
// of the line and the base individual by RIN, disk file, a title, quit,
// keep). The index is built first by kinrow itself.
//
//   descendant_bench [RUNS]     the median of RUNS runs (default 9)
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
#include <vector>

#include "process_run.h"
#include "support/paf_builder.h"


namespace {

using kinrow::bench::median;
using kinrow::bench::runProcess;
using Run = kinrow::bench::ProcessRun;

namespace fs = std::filesystem;
using kinrow::test::syllableName;

constexpr int Generations = 53;

// RIN 1 is the base; the parents of generation g (2 to 53) are RIN 2g - 2
// and 2g - 1, married, the father the child of the couple above.
int buildLine(const fs::path& dir) {
  kinrow::test::PafBuilder paf;
  // Generation n's father or mother.
  auto person = [&](char sex, int n) {
    kinrow::test::PersonDetails p;
    p.sex = sex;
    p.surname = syllableName(n % 7 + (sex == 'F' ? 7 : 0));
    p.given1 = syllableName(1000 + n + (sex == 'F' ? 100 : 0));
    p.birthDate = kinrow::test::pafDate(2000 - n * 15, n % 12 + 1, n % 28 + 1);
    p.birthPlace = {syllableName(3000 + n % 20), syllableName(4000 + n % 5), "", ""};
    p.deathDate = kinrow::test::pafDate(2060 - n * 15, n % 12 + 1, n % 27 + 1);
    return paf.person(p);
  };
  int child = person('M', 0);
  int top = child;
  for (int g = 2; g <= Generations; ++g) {
    const int father = person('M', g);
    const int mother = person('F', g);
    paf.family(father, mother, {child}, kinrow::test::pafDate(2020 - g * 15, 6, 1));
    child = top = father;
  }
  fs::create_directories(dir);
  paf.writeToDirectory(dir.string());
  return top;
}


}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const fs::path program = fs::canonical("/proc/self/exe").parent_path() / "kinrow";
  const fs::path dir = fs::temp_directory_path() / ("kinrow_descendant_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const int top = buildLine(dir);
  const fs::path buildKeys = dir / "build.keys", chartKeys = dir / "chart.keys", screen = dir / "screen.out";
  std::ofstream(buildKeys, std::ios::binary) << "\r" << Generations << "\rQK";
  std::ofstream(chartKeys, std::ios::binary) << "EDY" << top << "\rY1\rYDA line of fifty-three generations\rQK";
  runProcess({program.string(), dir.string()}, kinrow::bench::ProcessFiles(buildKeys.string(), screen.string()));

  std::vector<double> seconds;
  for (int r = 0; r < runs; ++r) seconds.push_back(runProcess({program.string(), dir.string()}, kinrow::bench::ProcessFiles(chartKeys.string(), screen.string())).seconds);
  std::sort(seconds.begin(), seconds.end());
  std::ifstream chart(dir / "DESCDAT.TXT", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(chart)), std::istreambuf_iterator<char>());
  const auto lines = std::count(text.begin(), text.end(), '\n');
  if (std::getenv("KINROW_BENCH_KEEP")) std::printf("%s\n", text.c_str());
  fs::remove_all(dir);
  std::printf("descendant chart over a line of %d generations (%ld lines of DESCDAT.TXT): median %.2f ms of %d whole processes\n",
              Generations, static_cast<long>(lines), seconds[seconds.size() / 2] * 1e3, runs);
  // A row of the table bench/run_all prints.
  std::printf("@|descendant chart over %d generations (whole process)|%.2f ms|-|-|measured\n", Generations,
              seconds[seconds.size() / 2] * 1e3);
  return lines > Generations ? 0 : 1;
}
