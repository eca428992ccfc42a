// The family model read as a whole process: from the GEDCOM file of 65,000
// persons (`kinrow export` of gedcom_bench's data set) and from that data
// set itself, each against what the charts read today in its place: the
// in-memory import of the same file into a PAF data set, and the dialogue's
// loader reading every individual of the data set.
//
//   family_model_bench [RUNS]        RUNS runs of each figure (default 7), medians
//   family_model_bench --read SOURCE     one reading of SOURCE into the model
//   family_model_bench --import FILE     one in-memory import of FILE
//   family_model_bench --load DIR        the loader over every RIN of DIR
//   family_model_bench --nothing         the process alone
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/chart_source.h"
#include "cli/family_source.h"
#include "gedcom/import_gedcom.h"
#include "io/file_table.h"
#include "paf/load_individual.h"
#include "platform/posix_file_system.h"
#include "process_run.h"

namespace {

namespace fs = std::filesystem;
using kinrow::bench::ProcessFiles;
using kinrow::bench::ProcessRun;
using kinrow::bench::Quiet;


// The child processes print what they read, so a reading that came to
// nothing is seen.
int readSource(const std::string& source) {
  kinrow::PosixFileSystem files;
  std::ostringstream err;
  const kinrow::family::FamilyTree tree = kinrow::cli::readFamilySource(files, source, err, false);
  std::size_t events = 0;
  for (const auto& p : tree.people) events += p.events.size();
  std::printf("%d people, %zu families, %zu events\n", tree.size(), tree.families.size(), events);
  return tree.size() > 0 ? 0 : 1;
}

int importFile(const std::string& file) {
  kinrow::PosixFileSystem files;
  std::vector<std::uint8_t> bytes;
  if (!kinrow::gedcom::readWholeFile(files, file, bytes)) return 1;
  kinrow::gedcom::Reports reports;
  const kinrow::gedcom::ImportedDataSet data = kinrow::gedcom::importGedcom(bytes, reports);
  std::printf("%d individuals\n", data.summary.individuals);
  return data.ok ? 0 : 1;
}

int loadAll(const std::string& directory) {
  kinrow::PosixFileSystem files;
  std::ostringstream err;
  kinrow::cli::ChartSource source(files, directory, err, false);
  std::size_t characters = 0;
  for (int rin = 1; rin <= source.highestRin(); ++rin)
    characters += kinrow::loadIndividual(source.individuals(), source.names(), rin).summary.fullName().size();
  std::printf("%d individuals, %zu characters of names\n", source.highestRin(), characters);
  return 0;
}

using Figure = ProcessRun;

Figure medianOf(const std::vector<std::string>& argv, int runs) { return kinrow::bench::medianRun(argv, Quiet, runs); }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "--read") return readSource(args[1]);
    if (args.size() == 2 && args[0] == "--import") return importFile(args[1]);
    if (args.size() == 2 && args[0] == "--load") return loadAll(args[1]);
    if (args.size() == 1 && args[0] == "--nothing") return 0;
  } catch (const std::exception& failure) {
    std::cerr << "family_model_bench: " << failure.what() << "\n";
    return 1;
  }
  const int runs = args.size() == 1 ? std::max(1, std::atoi(args[0].c_str())) : 7;
  const kinrow::bench::BuiltPrograms built = kinrow::bench::programsBesideThisOne();
  const fs::path self = fs::canonical("/proc/self/exe");
  const fs::path root = kinrow::bench::freshDirectory("kinrow_family_model_bench");
  const auto [data, file] = kinrow::bench::makeDataSet(built, root);

  const Figure nothing = medianOf({self.string(), "--nothing"}, runs);
  const Figure gedcom = medianOf({self.string(), "--read", file.string()}, runs);
  const Figure import = medianOf({self.string(), "--import", file.string()}, runs);
  const Figure paf = medianOf({self.string(), "--read", data.string()}, runs);
  const Figure loader = medianOf({self.string(), "--load", data.string()}, runs);
  const fs::path counts = root / "counts.txt";
  kinrow::bench::runProcess({self.string(), "--read", file.string()}, ProcessFiles("/dev/null", counts.string()));
  std::printf("read from the GEDCOM file: %s", kinrow::bench::fileText(counts).c_str());

  std::printf("%-40s %9s %9s %9s\n", "", "wall s", "CPU s", "peak MiB");
  auto row = [](const char* what, const Figure& f) {
    std::printf("%-40s %9.3f %9.3f %9.1f\n", what, f.seconds, f.cpuSeconds, f.peakMiB);
  };
  row("the process alone", nothing);
  row("the model from the GEDCOM file", gedcom);
  row("the in-memory import of the same file", import);
  row("the model from the PAF data set", paf);
  row("the loader over every RIN of the set", loader);
  std::printf("@|family model from the GEDCOM file, 65000 persons|%.3f s (CPU %.3f s), %.1f MiB|in-memory import %.3f s, "
              "%.1f MiB|%.1fx faster|<= 0.15 s, <= 48 MiB\n",
              gedcom.seconds, gedcom.cpuSeconds, gedcom.peakMiB, import.seconds, import.peakMiB,
              import.seconds / gedcom.seconds);
  std::printf("@|family model from the PAF data set, 65000 persons|%.3f s (CPU %.3f s), %.1f MiB|the loader over every "
              "RIN %.3f s|%.1fx the loader's time|<= 0.1 s\n",
              paf.seconds, paf.cpuSeconds, paf.peakMiB, loader.seconds, paf.seconds / loader.seconds);
  fs::remove_all(root);
  const bool within = gedcom.seconds <= 0.15 && gedcom.peakMiB <= 48 && paf.seconds <= 0.1;
  if (!within) std::printf("outside the goals (0.15 s and 48 MiB from the file, 0.1 s from the data set)\n");
  return 0;
}
