// `kinrow relate` on the 65,000-person set (gedcom_bench's data set, as a
// GEDCOM file) and on ladders of pedigree collapse:
//   - 1,000 random related pairs of the set, the library call on the tree
//     read once: pairs a second, the slowest pair, the work done;
//   - the same pairs through Gramps' relationship calculator
//     (gramps.gen.relationship, its get_one_relationship, through Debian's
//     Python) on the tree Gramps holds of the same file, its import made
//     once and kept, where Gramps is installed: pairs a second of the
//     calculator alone, the tree opened and the persons fetched first, over
//     the pairs it does in five minutes;
//   - whole processes straight from the GEDCOM file, a pair each run;
//   - the ladder (two families whose son and daughter marry crosswise in
//     every generation) at 10, 20 and 30 generations, `relate --all`
//     between the children of the last, in the library and, from a GEDCOM
//     file of the ladder, as a whole process.
//
//   relate_bench [RUNS] [PAIRS]   RUNS whole-process runs of each figure (default 7), medians;
//                                 PAIRS the library calls' budget of pairs for the full coefficient
//                                 (given, the Gramps comparison is left out: a sweep of budgets)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "charts/relation/relation_words.h"
#include "cli/family_source.h"
#include "family/relationship.h"
#include "platform/posix_file_system.h"
#include "process_run.h"

namespace {

namespace fs = std::filesystem;
using kinrow::bench::ProcessFiles;
using kinrow::bench::ProcessRun;
using kinrow::bench::Quiet;
using namespace kinrow;


double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double medianSeconds(const std::vector<ProcessRun>& runs) { return bench::medianOf(runs).seconds; }

// The ladder as a GEDCOM file: generation 0 two couples, then in every
// generation each couple's son marries the other couple's daughter; the
// last two couples have a child each, @LAST@ and @LASTING@.
void writeLadder(const fs::path& file, int generations) {
  std::ostringstream g;
  g << "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n";
  int people = 0, families = 0;
  std::ostringstream fams;
  auto person = [&](const std::string& name, char sex, int famc, std::vector<int> fams_) {
    ++people;
    g << "0 @I" << people << "@ INDI\n1 NAME " << name << "\n1 SEX " << sex << "\n";
    if (famc) g << "1 FAMC @F" << famc << "@\n";
    for (int f : fams_) g << "1 FAMS @F" << f << "@\n";
    return people;
  };
  // Family k of generation g: 2g + 1 (the X line) and 2g + 2 (the Y line).
  struct Couple {
    int husband, wife;
  };
  std::vector<Couple> couples;
  couples.push_back({person("Xa /Ex/", 'M', 0, {1}), person("Xb /Ex/", 'F', 0, {1})});
  couples.push_back({person("Ya /Why/", 'M', 0, {2}), person("Yb /Why/", 'F', 0, {2})});
  families = 2;
  std::vector<std::vector<int>> children(2);
  for (int gen = 1; gen <= generations; ++gen) {
    const int xf = families - 1, yf = families;  // the couples of the generation before
    const int nx = families + 1, ny = families + 2;
    const std::string n = std::to_string(gen);
    const int xs = person("Xs" + n + " /Ex/", 'M', xf, {nx});
    const int xd = person("Xd" + n + " /Ex/", 'F', xf, {ny});
    const int ys = person("Ys" + n + " /Why/", 'M', yf, {ny});
    const int yd = person("Yd" + n + " /Why/", 'F', yf, {nx});
    children[static_cast<std::size_t>(xf - 1)] = {xs, xd};
    children[static_cast<std::size_t>(yf - 1)] = {ys, yd};
    couples.push_back({xs, yd});
    couples.push_back({ys, xd});
    children.resize(static_cast<std::size_t>(ny));
    families = ny;
  }
  const int last = person("Last /Ex/", 'M', families - 1, {});
  const int lasting = person("Lasting /Why/", 'F', families, {});
  children[static_cast<std::size_t>(families - 2)] = {last};
  children[static_cast<std::size_t>(families - 1)] = {lasting};
  for (int f = 1; f <= families; ++f) {
    const Couple& c = couples[static_cast<std::size_t>(f - 1)];
    g << "0 @F" << f << "@ FAM\n1 HUSB @I" << c.husband << "@\n1 WIFE @I" << c.wife << "@\n";
    for (int child : children[static_cast<std::size_t>(f - 1)]) g << "1 CHIL @I" << child << "@\n";
  }
  g << "0 TRLR\n";
  std::ofstream(file) << g.str();
}

// Gramps' calculator over the pairs of a file, a pair a line: each person's
// cross-reference, given names and surname, then the generations from each
// up to the nearest common ancestors that KINROW found, tab separated.
// Gramps' import made @I12@ its I0012; the names are checked against its
// own. Its search goes up 15 generations (its default depth), so the pairs
// KINROW found related within that many are counted apart. It writes the
// pairs done, the seconds the calculator took, the pairs it named a
// relationship for, the names that agree, the pairs within its depth and
// those of them it named, the median and the longest time of a pair, then
// a few of its answers. It stops after five minutes: the figure is of the
// pairs it did.
const char* const GrampsRelate = R"py(
import os, sys, time
os.environ["LANGUAGE"] = "en"
tree, pairs_file, out_file = sys.argv[1:4]
from gramps.gen.db.utils import make_database
from gramps.gen.relationship import get_relationship_calculator
db = make_database(open(os.path.join(tree, "database.txt")).read().strip())
db.load(tree)
agree = near = near_named = 0
def person(xref, given, surname):
    global agree
    p = db.get_person_from_gramps_id("I%04d" % int(xref.strip("@")[1:]))
    if p is not None and p.get_primary_name().get_first_name() == given and p.get_primary_name().get_surname() == surname:
        agree += 1
    return p
pairs = []
for line in open(pairs_file, encoding="utf-8"):
    f = line.rstrip("\n").split("\t")
    pairs.append((f[0], f[3], person(*f[0:3]), person(*f[3:6]), max(int(f[6]), int(f[7])) <= 15))
calc = get_relationship_calculator()
terms, each = [], []
start = time.perf_counter()
for a, b, p, q, within in pairs:
    began = time.perf_counter()
    terms.append(calc.get_one_relationship(db, p, q) if p is not None and q is not None else "")
    each.append(time.perf_counter() - began)
    if within:
        near += 1
        near_named += 1 if terms[-1] else 0
    if time.perf_counter() - start > 300:
        break
seconds = time.perf_counter() - start
with open(out_file, "w", encoding="utf-8") as out:
    each.sort()
    out.write("%d %.6f %d %d %d %d %.6f %.6f\n" % (len(terms), seconds, sum(1 for t in terms if t), agree, near,
                                                 near_named, each[len(each) // 2], each[-1]))
    for (a, b, p, q, within), t in list(zip(pairs, terms))[:5]:
        out.write("%s to %s: %r\n" % (a, b, t))
db.close()
)py";

family::FamilyTree readTree(const fs::path& file) {
  PosixFileSystem files = PosixFileSystem::withNativeNames();
  std::ostringstream ignored;
  return cli::readFamilySource(files, file.string(), ignored, false);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7;
  family::RelationshipOptions options;
  if (argc >= 3) options.coefficientPairs = std::max<long long>(0, std::atoll(argv[2]));
  const bench::BuiltPrograms built = bench::programsBesideThisOne();
  const fs::path root = bench::freshDirectory("kinrow_relate_bench");
  const auto [data, file] = bench::makeDataSet(built, root);

  // 1,000 random related pairs, the tree read once.
  const family::FamilyTree tree = readTree(file);
  const auto linked = std::chrono::steady_clock::now();
  const family::ParentLinks links(tree);
  const double linkSeconds = secondsSince(linked);
  std::mt19937 random(34);
  std::uniform_int_distribution<int> anyone(0, tree.size() - 1);
  std::vector<std::pair<int, int>> pairs;
  int tried = 0;
  while (pairs.size() < 1000 && tried < 100000) {
    ++tried;
    const int a = anyone(random), b = anyone(random);
    if (a == b) continue;
    if (!family::relate(tree, links, a, b).relationships.empty()) pairs.emplace_back(a, b);
  }
  double slowest = 0, total = 0;
  std::int64_t visited = 0, mostVisited = 0, weighed = 0, mostWeighed = 0;
  std::size_t relationships = 0, exact = 0;
  for (const auto& [a, b] : pairs) {
    const auto start = std::chrono::steady_clock::now();
    const family::Relatedness r = family::relate(tree, links, a, b, options);
    const double s = secondsSince(start);
    total += s;
    slowest = std::max(slowest, s);
    visited += r.visited;
    mostVisited = std::max(mostVisited, r.visited);
    relationships += r.relationships.size();
    exact += r.coefficientExact ? 1 : 0;
    weighed += r.pairsWeighed;
    mostWeighed = std::max(mostWeighed, r.pairsWeighed);
  }
  const double perSecond = static_cast<double>(pairs.size()) / total;
  std::printf("the links up of %d persons made in %.4f s\n", tree.size(), linkSeconds);
  std::printf("%zu related pairs of %d tried: %.4f s in all, %.0f pairs/s, slowest %.4f s, %.1f relationships and "
              "%lld persons looked at a pair (most %lld)\n",
              pairs.size(), tried, total, perSecond, slowest, static_cast<double>(relationships) / static_cast<double>(pairs.size()),
              static_cast<long long>(visited / static_cast<std::int64_t>(pairs.size())), static_cast<long long>(mostVisited));

  // Gramps' calculator on the same pairs, in the tree it holds.
  std::string grampsAnchor = "gramps is not installed", grampsRatio = "-";
  if (const std::optional<bench::GrampsTree> gramps = argc >= 3 ? std::nullopt : bench::grampsTree(file)) {
    const fs::path script = root / "gramps_relate.py", pairFile = root / "pairs.txt", answers = root / "gramps.txt";
    std::ofstream(script) << GrampsRelate;
    {
      std::ofstream out(pairFile);
      auto person = [&](int id) {
        const family::Person& p = tree.person(id);
        return p.xref + "\t" + (p.name() ? p.name()->given.str() : "") + "\t" +
               (p.name() ? p.name()->surname.str() : "");
      };
      for (const auto& [a, b] : pairs) {
        // The nearest relationship's generations, as the calculator's depth counts them.
        const family::Relationship nearest = family::relate(tree, links, a, b).relationships.front();
        out << person(a) << "\t" << person(b) << "\t" << nearest.a << "\t" << nearest.b << "\n";
      }
    }
    const ProcessRun g = bench::runProcess({"/usr/bin/python3", script.string(), gramps->directory.string(),
                                            pairFile.string(), answers.string()},
                                           ProcessFiles("/dev/null", (root / "gramps.log").string(),
                                                        (root / "gramps.log").string(), gramps->home.string()));
    std::ifstream in(answers);
    long done = 0, named = 0, agree = 0, near = 0, nearNamed = 0;
    double seconds = 0, medianPair = 0, slowestPair = 0;
    in >> done >> seconds >> named >> agree >> near >> nearNamed >> medianPair >> slowestPair;
    std::string line;
    std::getline(in, line);
    std::printf("Gramps' get_one_relationship over %ld of the pairs: %.3f s of the calculator (the process %.1f s, "
                "%.0f MiB), a pair %.3f s (median) to %.1f s, %ld pairs named, %ld of %ld names agree with Gramps' tree; %ld of the pairs are related within "
                "its depth of 15 generations, %ld of them named\n",
                done, seconds, g.seconds, g.peakMiB, medianPair, slowestPair, named, agree, 2 * static_cast<long>(pairs.size()), near, nearNamed);
    while (std::getline(in, line)) std::printf("  Gramps: %s\n", line.c_str());
    const double grampsPerSecond = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    char text[384];
    std::snprintf(text, sizeof text,
                  "Gramps' relationship calculator (get_one_relationship) on the same pairs in the tree it holds, its "
                  "import not counted: %.2f pairs/s over %ld pairs in %.0f s (a pair %.2f s median, %.0f s the slowest), "
                  "%ld named (%ld of the %ld within its depth of 15 generations)",
                  grampsPerSecond, done, seconds, medianPair, slowestPair, named, nearNamed, near);
    grampsAnchor = text;
    std::snprintf(text, sizeof text, "%.0fx faster", grampsPerSecond > 0 ? perSecond / grampsPerSecond : 0);
    grampsRatio = text;
  }

  // Whole processes from the GEDCOM file, a different pair each run.
  std::vector<ProcessRun> processes;
  for (int i = 0; i < runs && static_cast<std::size_t>(i) < pairs.size(); ++i) {
    const auto& [a, b] = pairs[static_cast<std::size_t>(i)];
    processes.push_back(bench::runProcess({built.program.string(), "relate", file.string(),
                                           std::to_string(tree.person(a).rin), std::to_string(tree.person(b).rin)},
                                          Quiet));
  }
  const double processSeconds = medianSeconds(processes);
  std::printf("%-48s %9.3f s\n", "kinrow relate FILE.ged A B (median)", processSeconds);

  std::printf("coefficient exact for %zu of the pairs (a budget of %lld pairs of persons), %lld pairs weighed a pair "
              "(most %lld)\n",
              exact, static_cast<long long>(options.coefficientPairs),
              static_cast<long long>(weighed / static_cast<std::int64_t>(pairs.size())), static_cast<long long>(mostWeighed));
  std::printf("@|kinrow relate, 1000 random related pairs of 65000 persons, in the library|%.0f pairs/s, slowest %.4f s, "
              "%lld persons looked at a pair, coefficient exact for %zu|%s|%s|measured\n",
              perSecond, slowest, static_cast<long long>(visited / static_cast<std::int64_t>(pairs.size())), exact,
              grampsAnchor.c_str(), grampsRatio.c_str());
  std::printf("@|kinrow relate FILE.ged A B, 65000 persons, whole process|%.3f s|none|-|< 0.3 s\n", processSeconds);

  bool ok = !pairs.empty();
  for (int generations : {10, 20, 30}) {
    const fs::path ladder = root / ("ladder" + std::to_string(generations) + ".ged");
    writeLadder(ladder, generations);
    const family::FamilyTree t = readTree(ladder);
    const family::PersonId a = t.byXref("@I" + std::to_string(t.size() - 1) + "@");
    const family::PersonId b = t.byXref("@I" + std::to_string(t.size()) + "@");
    const auto start = std::chrono::steady_clock::now();
    const family::Relatedness r = family::relate(t, a, b, {.everySharedAncestor = true});
    const double inLibrary = secondsSince(start);
    const std::string term = r.relationships.empty()
                                 ? "not related"
                                 : relation::relationshipTerm(r.relationships[0], t.person(a).sex, relation::GreatsStyle::Ordinal);
    ok = ok && term == "double first cousin" && r.coefficientExact;
    std::vector<ProcessRun> whole;
    for (int i = 0; i < runs; ++i)
      whole.push_back(bench::runProcess(
          {built.program.string(), "relate", ladder.string(), "@I" + std::to_string(t.size() - 1) + "@",
           "@I" + std::to_string(t.size()) + "@", "--all"},
          Quiet));
    const double processTime = medianSeconds(whole);
    std::printf("ladder of %d generations (%d persons): %s, %zu ancestors of both, %lld looked at, %lld pairs weighed, "
                "coefficient %s, %.6f s in the library, %.3f s as a process\n",
                generations, t.size(), term.c_str(), r.sharedAncestors.size(), static_cast<long long>(r.visited),
                static_cast<long long>(r.pairsWeighed), r.coefficient.text().c_str(), inLibrary, processTime);
    std::printf("@|kinrow relate --all, ladder of %d generations|%.3f s (library %.6f s, %lld looked at, %lld pairs "
                "weighed), %s|none|-|< 1 s\n",
                generations, processTime, inLibrary, static_cast<long long>(r.visited),
                static_cast<long long>(r.pairsWeighed), term.c_str());
  }
  fs::remove_all(root);
  return ok ? 0 : 1;
}
