// loadIndividual over every individual of a 65,000-person data set on disk,
// read through the POSIX file system (the data files held in memory), and the same on
// the in-memory file system for comparison. Prints individuals per second.
//
//   loader_bench [passes [disk|memory]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/file_table.h"
#include "paf/load_individual.h"
#include "platform/posix_file_system.h"
#include "platform/temp_directory.h"
#include "support/memory_file_system.h"
#include "support/paf_builder.h"

namespace {

using namespace kinrow;
using test::PafBuilder;
using test::pafDate;

constexpr int People = 65000;

// A failure during the benchmark means the figures are meaningless.
struct StopOnFailure : FailureHandler {
  void handle(const Failure& failure) override {
    std::fprintf(stderr, "loader_bench: failure at location %d\n", locationNumber(failure.location));
    std::exit(1);
  }
};

std::string word(const char* stem, int i) { return std::string(stem) + std::to_string(i); }

// Every individual has a surname, two or three given names, four-level birth
// and death places, and most have a christening or a burial with its place,
// so a load reads up to 20 pieces as on a well-kept data set.
PafBuilder dataSet() {
  PafBuilder builder;
  std::uint32_t state = 12345;
  auto next = [&state](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % n);
  };
  auto place = [&](void) {
    return test::PlaceDetails{word("Town", next(400)), word("County", next(120)), word("State", next(50)),
                           next(4) == 0 ? "" : word("Land", next(10))};
  };
  for (int i = 0; i < People; ++i) {
    test::PersonDetails p;
    p.sex = i % 2 == 0 ? 'M' : 'F';
    p.surname = word("Surname", next(800));
    p.given1 = word("Given", next(300));
    p.given2 = word("Given", next(300));
    if (next(3) == 0) p.given3 = word("Given", next(300));
    const int year = 1600 + next(400);
    p.birthDate = pafDate(year, 1 + next(12), 1 + next(28));
    p.birthPlace = place();
    if (next(2) == 0) {
      p.christeningDate = pafDate(year, 1 + next(12), 1 + next(28), test::Qualifier::About);
      p.christeningPlace = place();
    }
    p.deathDate = pafDate(year + 20 + next(70), 1 + next(12));
    p.deathPlace = place();
    if (next(2) == 0) {
      p.burialDate = pafDate(year + 20 + next(70), 0, 0, test::Qualifier::Before, 1);
      p.burialPlace = place();
    }
    builder.person(p);
  }
  // Couples with children, so the records carry both family references.
  for (int rin = 1; rin + 3 <= People; rin += 4) builder.family(rin + 2, rin + 3, {rin, rin + 1});
  return builder;
}

struct Pass {
  double seconds;
  std::size_t textBytes;  // keeps the loads from being optimised away
};

Pass loadAll(FileSystem& fs, const std::string& directory) {
  StopOnFailure handler;
  FileTable files(fs, handler);
  RecordChannel& individuals = files.open(FileSlot::Individuals, directory + "/indiv2.dat", IndividualRecordLength,
                                          RecordAccess::ReadOnly, Loc::PafOpenIndividuals);
  RecordChannel& names =
      files.open(FileSlot::Names, directory + "/name2.dat", NameRecordLength, RecordAccess::ReadOnly, Loc::PafOpenNames);
  std::size_t bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int rin = 1; rin <= People; ++rin) {
    const LoadedIndividual loaded = loadIndividual(individuals, names, rin);
    const PersonSummary& s = loaded.summary;
    bytes += s.surname.size() + s.givenName1.size() + s.givenName2.size() + s.givenName3.size() +
             s.birthDateText.size() + s.christeningDateText.size() + s.deathDateText.size() + s.burialDateText.size();
    for (const PlaceTexts* place : {&s.birthPlaceText, &s.christeningPlaceText, &s.deathPlaceText, &s.burialPlaceText})
      for (const std::string& level : *place) bytes += level.size();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  files.closeAllQuietly();
  return {elapsed.count(), bytes};
}

void report(const char* label, FileSystem& fs, const std::string& directory, int passes) {
  std::vector<double> rates;
  std::size_t bytes = 0;
  for (int i = 0; i < passes; ++i) {
    const Pass pass = loadAll(fs, directory);
    rates.push_back(People / pass.seconds);
    bytes = pass.textBytes;
  }
  std::sort(rates.begin(), rates.end());
  std::printf("%-28s %d individuals x %d passes: median %.0f, best %.0f individuals/s (%zu text bytes a pass)\n", label,
              People, passes, rates[rates.size() / 2], rates.back(), bytes);
  // A row of the table bench/run_all prints.
  std::printf("@|loadIndividual, %s|%.2f million individuals/s|-|-|measured\n", label, rates[rates.size() / 2] / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string only = argc > 2 ? argv[2] : "";
  const PafBuilder builder = dataSet();
  const test::PafFiles files = builder.build();
  std::printf("data set: %d individuals, %d name pieces, INDIV2.DAT %zu bytes, NAME2.DAT %zu bytes\n",
              builder.individualCount(), builder.pieceCount(), files.individuals.size(), files.names.size());

  if (only != "memory") {
    test::TempDirectory disk;
    builder.writeToDirectory(disk.path().string());
    PosixFileSystem posix;
    report("disk (PosixFileSystem):", posix, disk.path().string(), passes);
  }
  if (only != "disk") {
    test::MemoryFileSystem memory;
    PafBuilder::writeFiles(files, memory, "/data");
    report("memory (MemoryFileSystem):", memory, "/data", passes);
  }
  return 0;
}
