// A name search whose scan runs over every individual of a 65,535-person
// data set on the real file system: the time from the typed name to the
// accepted candidate (the last record of INDIV2.DAT). Then the family
// model's search (the commands' WHO and `kinrow find`) over as many people,
// a third of their surnames accented and a fifth Cyrillic, so that every
// surname's key goes through ICU.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console/screen.h"
#include "family/name_search.h"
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

// The median milliseconds of the model's search for `name`, and how many
// it found exactly.
std::pair<double, std::size_t> modelSearch(const family::FamilyTree& tree, const std::string& name) {
  std::vector<double> millis;
  std::size_t exact = 0;
  for (int run = 0; run < Runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    exact = family::searchNames(tree, name).exact.size();
    const auto stop = std::chrono::steady_clock::now();
    millis.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
  }
  std::sort(millis.begin(), millis.end());
  return {millis[millis.size() / 2], exact};
}

family::FamilyTree modelTree() {
  static const char* const cyrillic[] = {"Ба", "Кер", "Мон", "Тал", "Ви", "Ро", "Сен", "Ду", "Ла", "Гре"};
  family::FamilyTree tree;
  for (int rin = 1; rin <= People; ++rin) {
    family::Person person;
    person.rin = rin;
    family::Name name;
    if (rin == People) {
      name.surname = "Quillfeather";
      name.given = "Ezra";
    } else if (rin % 5 == 0) {
      for (int n = rin % 2000; ; n /= 10) {
        name.surname += cyrillic[n % 10];
        if (n < 10) break;
      }
      name.given = syllableName(rin % 300 + 5000);
    } else {
      name.surname = syllableName(rin % 2000) + (rin % 3 == 0 ? "\xc3\xa9" : "");
      name.given = syllableName(rin % 300 + 5000) + " " + syllableName(rin % 7);
    }
    person.names.push_back(name);
    tree.people.push_back(std::move(person));
  }
  return tree;
}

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

  const family::FamilyTree tree = modelTree();
  const auto [latin, latinFound] = modelSearch(tree, "Quillfeather, Ezra");
  const auto [accented, accentedFound] = modelSearch(tree, "Mon\xc3\xa9");  // Moné: the alike and near ones too
  std::printf("model's name search over %d people: \"Quillfeather, Ezra\" %.2f ms (%zu exact), \"Mon\xc3\xa9\" %.2f ms "
              "(%zu exact)\n",
              People, latin, latinFound, accented, accentedFound);
  std::printf("@|model name search over %d people (ICU keys)|%.2f ms|-|-|-\n", People, std::max(latin, accented));
  return accepted == People && latinFound == 1 && accentedFound > 0 ? 0 : 1;
}
