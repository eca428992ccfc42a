// Small families for the descendant chart: a PAF data set in the in-memory
// file system, an index written entry by entry, and a session with the
// chart's files open.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "index/ancestor_index.h"
#include "paf/records.h"
#include "support/memory_file_system.h"
#include "support/paf_builder.h"
#include "support/session_fixture.h"
#include "support/index_file.h"

namespace kinrow::test {

inline const std::string DataDir = "C:/PAF";
inline const std::string DataPath = "C:\\PAF\\";

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

// An event line of the chart file: the date part filled to 40 characters.
inline std::string fileEventLine(std::size_t indent, const std::string& labelAndDate, const std::string& place) {
  std::string line = blanks(indent + 3) + labelAndDate;
  line.resize(40, ' ');
  return line + place;
}

// Lines joined, each ended by CR LF.
inline std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

inline void putIndex(MemoryFileSystem& fs, const std::vector<AncestorIndexEntry>& entries) {
  fs.putFile(DataDir + "/kinrow.idx", indexFileBytes(entries));
}

// A session on a data set in C:\PAF, with INDIV2.DAT, MARR2.DAT and
// NAME2.DAT open as the chart run opens them, and DESCDAT.TXT created.
struct EntryFixture : SessionFixture {
  explicit EntryFixture(const PafBuilder& paf, bool disk = true, bool printerOn = true) {
    paf.writeTo(fs, DataDir);
    useDataPath(DataPath);
    state.outputs.disk = disk;
    state.outputs.printer = printerOn;
    files.open(FileSlot::Individuals, state.fileName(PafFile::Individuals), IndividualRecordLength,
               RecordAccess::ReadOnly, Loc::DescendantOpenIndividuals);
    files.open(FileSlot::Marriages, state.fileName(PafFile::Marriages), MarriageRecordLength, RecordAccess::ReadOnly,
               Loc::DescendantOpenMarriages);
    files.open(FileSlot::Names, state.fileName(PafFile::Names), NameRecordLength, RecordAccess::ReadOnly,
               Loc::DescendantOpenNames);
    if (disk) files.createText(DataPath + "DESCDAT.TXT", Loc::DescendantCreateChartFile);
  }
  // The chart file as the chart's end leaves it: the entries written so
  // far, put in place under its name.
  std::string chartFile() {
    files.close(FileSlot::ChartText, Loc::DescendantEndCloseChartText);
    return fs.text(DataDir + "/DESCDAT.TXT");
  }
};

// A straight line of descent: line[0] is the base individual (number 1),
// line[k] a parent of line[k - 1] with the other parent spouse[k], both in
// the index. The line runs through fathers at odd levels and mothers at even
// ones. Each person is born in a year of his or her own, each couple marries
// in one.
struct DescentLine {
  PafBuilder paf;
  std::vector<int> line;
  std::vector<int> spouse;  // spouse[0]: 0, or the base individual's spouse
  std::vector<double> number;  // AhnentafelNumber of line[k]
  std::vector<AncestorIndexEntry> index;

  explicit DescentLine(int levels, bool baseMarried = false) {
    line.push_back(paf.person('M', "Base", "Bob"));
    spouse.push_back(0);
    number.push_back(1);
    for (int k = 1; k < levels; ++k) {
      const std::string level = std::to_string(k);
      const int father = paf.person('M', "Fam" + level, "Adam" + level);
      const int mother = paf.person('F', "Mat" + level, "Eve" + level);
      paf.details(father).birthDate = pafDate(1900 - 30 * k, 1, 2);
      paf.details(mother).birthDate = pafDate(1902 - 30 * k, 3, 4);
      paf.family(father, mother, {line.back()}, pafDate(1925 - 30 * k, 5, 6), {"Town" + level, "", "", ""});
      const bool throughFather = k % 2 == 1;
      const double child = number.back();
      line.push_back(throughFather ? father : mother);
      spouse.push_back(throughFather ? mother : father);
      number.push_back(throughFather ? 2 * child : 2 * child + 1);
      index.push_back({2 * child, static_cast<float>(father)});
      index.push_back({2 * child + 1, static_cast<float>(mother)});
    }
    if (baseMarried) {
      spouse[0] = paf.person('F', "Wed", "Wendy");
      paf.family(line[0], spouse[0], {}, pafDate(1950, 7, 8));
    }
    index.push_back({1, static_cast<float>(line[0])});
    std::sort(index.begin(), index.end(),
              [](const AncestorIndexEntry& a, const AncestorIndexEntry& b) { return a.ahnentafelNumber < b.ahnentafelNumber; });
  }
};

}  // namespace kinrow::test
