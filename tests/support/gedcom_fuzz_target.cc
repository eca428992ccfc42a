#include "support/gedcom_fuzz_target.h"

#include <algorithm>

#include "family/read_gedcom.h"
#include "gedcom/export_gedcom.h"
#include "gedcom/import_gedcom.h"
#include "io/file_table.h"
#include "paf/load_individual.h"
#include "select/select_individual.h"
#include "support/memory_file_system.h"

namespace kinrow::test {

namespace {

struct CollectFailures : FailureHandler {
  std::vector<std::string>* problems;
  void handle(const Failure& failure) override {
    problems->push_back("file failure at location " + std::to_string(locationNumber(failure.location)));
    throw QuitProgram{ExitAborted};
  }
};

int lineCount(const std::uint8_t* data, std::size_t size) {
  // Generous: every CR and LF ends a line (UTF-16 files count the same).
  int lines = 1;
  for (std::size_t i = 0; i < size; ++i)
    if (data[i] == '\n' || data[i] == '\r') ++lines;
  return lines;
}

bool unknownSurname(const std::string& text) { return text.rfind("UNKNOWN", 0) == 0 || text.rfind(" UNKNOWN", 0) == 0; }

}  // namespace

// The file read straight into the family model: its reports name lines of
// the file, and every link of the tree is in range and made from both sides.
void checkModelReading(const std::uint8_t* data, std::size_t size, int lines, const gedcom::ImportedDataSet& set,
                       std::vector<std::string>& problems) {
  gedcom::Reports reports;
  const family::GedcomReading reading = family::readGedcom({data, size}, reports);
  if (reading.notGedcom != set.notGedcom) problems.push_back("the model and the import disagree on a GEDCOM file");
  for (const gedcom::Report& r : reports.all()) {
    if (r.line < 0 || r.line > lines) problems.push_back("model report names line " + std::to_string(r.line) + ": " + r.text);
    if (std::any_of(r.text.begin(), r.text.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }))
      problems.push_back("model report holds a control character");
  }
  if (reading.notGedcom) {
    if (!reports.empty()) problems.push_back("a file the model refused made reports");
    return;
  }
  const family::FamilyTree& tree = reading.tree;
  if (set.ok && (tree.size() != set.summary.individuals || static_cast<int>(tree.families.size()) != set.summary.families))
    problems.push_back("the model holds other people or families than the import");
  const auto person = [&tree](family::PersonId id) { return id == family::NoPerson || (id >= 0 && id < tree.size()); };
  const auto familyOk = [&tree](family::FamilyId id) {
    return id >= 0 && static_cast<std::size_t>(id) < tree.families.size();
  };
  for (std::size_t f = 0; f < tree.families.size(); ++f) {
    const family::Family& fam = tree.families[f];
    if (!person(fam.partner1) || !person(fam.partner2)) problems.push_back("a partner out of range");
    for (const family::Child& c : fam.children) {
      if (c.person == family::NoPerson || !person(c.person)) {
        problems.push_back("a child out of range");
        continue;
      }
      const auto& parents = tree.person(c.person).parentFamilies;
      if (std::find(parents.begin(), parents.end(), static_cast<family::FamilyId>(f)) == parents.end())
        problems.push_back("a child whose record does not name its family");
    }
  }
  for (family::PersonId id = 0; id < tree.size(); ++id) {
    const family::Person& p = tree.person(id);
    if (p.rin != id + 1) problems.push_back("a RIN out of file order");
    for (family::FamilyId f : p.parentFamilies)
      if (!familyOk(f) || !tree.childRelation(f, id)) problems.push_back("a parent family that does not list its child");
    if (p.birthFamily != family::NoFamily &&
        std::find(p.parentFamilies.begin(), p.parentFamilies.end(), p.birthFamily) == p.parentFamilies.end())
      problems.push_back("a birth family that is no parent family");
    for (family::FamilyId f : p.spouseFamilies)
      if (!familyOk(f) || !tree.family(f).hasPartner(id)) problems.push_back("a marriage that does not name its partner");
    for (const family::Event& e : p.events) (void)e.date.text();
  }
}

std::vector<std::string> fuzzGedcomReading(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> problems;
  gedcom::Reports reports;
  const gedcom::ImportedDataSet set = gedcom::importGedcom({data, size}, reports);
  const int lines = lineCount(data, size);
  checkModelReading(data, size, lines, set, problems);
  for (const gedcom::Report& r : reports.all()) {
    if (r.line < 0 || r.line > lines) problems.push_back("report names line " + std::to_string(r.line) + ": " + r.text);
    if (std::any_of(r.text.begin(), r.text.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }))
      problems.push_back("report holds a control character");
  }
  // A file that does not begin as a GEDCOM file does, or holds nobody, is
  // refused as a whole, with no report of its lines.
  if (set.notGedcom) {
    if (!reports.empty()) problems.push_back("a file refused as no GEDCOM file made reports");
    return problems;
  }
  if (!set.ok) {
    problems.push_back("import refused a small file: " + set.failure);
    return problems;
  }
  const PafFiles& files = set.files;
  const int people = set.summary.individuals, families = set.summary.families;
  if (files.individuals.size() != (static_cast<std::size_t>(people) + 1) * IndividualRecordLength ||
      files.marriages.size() != (static_cast<std::size_t>(families) + 1) * MarriageRecordLength ||
      files.names.size() != (static_cast<std::size_t>(set.summary.pieces) + 2) * NameRecordLength) {
    problems.push_back("file lengths do not match the summary");
    return problems;
  }

  MemoryFileSystem fs;
  fs.addDirectory("/d");
  fs.putFile("/d/INDIV2.DAT", files.individuals);
  fs.putFile("/d/MARR2.DAT", files.marriages);
  fs.putFile("/d/NAME2.DAT", files.names);
  CollectFailures handler;
  handler.problems = &problems;
  try {
    FileTable table(fs, handler);
    auto& individuals = table.open(FileSlot::Individuals, "/d/INDIV2.DAT", IndividualRecordLength, RecordAccess::ReadOnly,
                                   Loc::PafOpenIndividuals);
    auto& names = table.open(FileSlot::Names, "/d/NAME2.DAT", NameRecordLength, RecordAccess::ReadOnly, Loc::PafOpenNames);
    auto& marriages = table.open(FileSlot::Marriages, "/d/MARR2.DAT", MarriageRecordLength, RecordAccess::ReadOnly,
                                 Loc::PafOpenMarriages);
    if (readHighestRin(individuals, Loc::PafOpenIndividuals) != people) problems.push_back("highestRin is not the count");
    const int lastPiece = set.summary.pieces + 1;
    auto pieceOk = [lastPiece](int p) { return p >= 0 && p <= lastPiece; };
    for (int rin = 1; rin <= people; ++rin) {
      const IndividualRecord r = readIndividualRecord(individuals, rin, Loc::PafOpenIndividuals);
      const std::string where = "RIN " + std::to_string(rin);
      for (int p : {r.surnamePiece, r.givenPiece1, r.givenPiece2, r.givenPiece3})
        if (!pieceOk(p)) problems.push_back(where + ": name piece out of range");
      for (const PlaceRefs& place : {r.birthPlace, r.christeningPlace, r.deathPlace, r.burialPlace})
        for (int p : place)
          if (!pieceOk(p)) problems.push_back(where + ": place piece out of range");
      if (r.spouseFamily < 0 || r.spouseFamily > families || r.parentFamily < 0 || r.parentFamily > families)
        problems.push_back(where + ": family out of range");
      // The name search finds the individual's own pieces.
      for (int which = 0; which < 2; ++which) {
        const int own = which == 0 ? r.surnamePiece : r.givenPiece1;
        if (own == 0) continue;
        const std::string text = readNameRecord(names, own, Loc::PafOpenNames).pieceText;
        const std::string key = nameTreeKey(text);
        if (key.empty()) continue;
        const auto found = findNamePiece(names, key);
        if (!found) {
          problems.push_back(where + ": the name search does not find \"" + key + "\"");
        } else if (*found != own) {
          const std::string other = readNameRecord(names, *found, Loc::PafOpenNames).pieceText;
          if (which == 1 || unknownSurname(text) == unknownSurname(other))
            problems.push_back(where + ": the name search finds another piece for \"" + key + "\"");
        }
      }
    }
    for (int mrin = 1; mrin <= families; ++mrin) {
      const MarriageRecord m = readMarriageRecord(marriages, mrin, Loc::PafOpenMarriages);
      if (m.husband < 0 || m.husband > people || m.wife < 0 || m.wife > people)
        problems.push_back("MRIN " + std::to_string(mrin) + ": spouse out of range");
    }
  } catch (const QuitProgram&) {
    return problems;
  }

  gedcom::Reports exportReports;
  const gedcom::ExportedFile out = gedcom::exportGedcom(files, exportReports);
  gedcom::Reports again;
  const auto bytes = reinterpret_cast<const std::uint8_t*>(out.text.data());
  const gedcom::ImportedDataSet back = gedcom::importGedcom({bytes, out.text.size()}, again);
  if (!back.ok || back.summary.individuals != out.individuals || back.summary.families != out.families)
    problems.push_back("the export does not import with the same individuals and families");
  return problems;
}

std::vector<FuzzSeed> gedcomReadingSeeds() {
  const std::string family =
      "0 @I1@ INDI\n1 NAME John Henry /Smith/ Jr.\n1 SEX M\n1 BIRT\n2 DATE ABT 15 JUN 1850\n2 PLAC Springfield, "
      "Sangamon, Illinois, USA\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Mary /Jones\n2 GIVN Mary\n2 SURN Jones\n1 SEX F\n1 DEAT\n2 DATE BET 1900 AND 1905\n1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 NAME Ann /SMITH/\n1 CHR\n2 DATE 1720/21\n1 FAMC @F1@\n2 PEDI birth\n1 FAMC @F9@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I7@\n1 MARR\n2 DATE (Bef 5 Feb 1720/1725)\n"
      "2 PLAC a, b, c, d, e, f\n";
  auto utf16 = [](const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
      out += c;
      out += '\0';
    }
    return out;
  };
  return {
      {"utf8_family", "\xEF\xBB\xBF" "0 HEAD\n1 CHAR UTF-8\n" + family + "0 TRLR\n"},
      {"ansel_letters", "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Ren\xE2" "ee /M\xE8uller/\r\n1 BIRT\r\n2 PLAC "
                        "\xA1\xE2od\xE2z\r\n0 TRLR\r\n"},
      {"utf16_family", utf16("0 HEAD\r\n1 CHAR UNICODE\r\n" + family + "0 TRLR\r\n")},
      {"ansi_ibmpc", "0 HEAD\r1 CHAR ANSI\r0 @I1@ INDI\r1 NAME Jos\xE9 /Pe\xF1" "a/\r0 TRLR\r"},
      {"broken_lines", "0 HEAD\n1 CHAR IBMPC\n0 @I1@ INDI\n3 NAME Jumped /Lev\x82l/\nno level\n  1 NOTE a@@b\n2 CONC  c\n"
                       "2 CONT d\n1 BIRT\n2 DATE @#DHEBREW@ 5600\n0 @I1@ INDI\n1 NAME UNKNOWN /Unknown/\n"
                       "0 @I3@ INDI\n1 NAME Unknown /UNKNOWN/\n0 TRLR\n0 @X@ NOTE after\n"},
      {"baptisms_and_sex_lines",
       "0 HEAD\n0 @I1@ INDI\n1 NAME Hans /Dub\xc3\xa9/\n1 SEX M\n2 CONT Male\n1 BAPM\n2 DATE 12 MAR 1584\n"
       "1 CHRA\n2 DATE 1600\n1 CENS\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Zo\xc3\xab /Stra\xc3\x9f/\n1 SEX\n2 CONT F\n"
       "1 CHR\n2 DATE AFT. 1939\n1 BAPM\n2 DATE BEF. 1881\n0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 DIV\n0 TRLR\n"},
      {"dates_as_people_write_them",
       "0 HEAD\n0 @I1@ INDI\n1 BIRT\n2 DATE BET 1794 AND 1795\n1 CHR\n2 DATE abt. 3 mar 1850\n1 DEAT\n2 DATE "
       "FROM 5 MAR 1850 TO 5 MAR 1850\n1 BURI\n2 DATE bet. 1720/21 and. 1720/21\n0 @I2@ INDI\n1 BIRT\n2 DATE Est. "
       "1850\n1 DEAT\n2 DATE cal. JUN 1850\n0 TRLR\n"},
      {"loops_and_left_out_records",
       "\xEF\xBB\xBF\n\r\n0 head\n0 @I1@ INDI\n1 FAMC @F1@\n0 @I2@ INDX\n1 NAME Bob\n0 @I3@ IN\x01" "DI\n0 INDI\n"
       "0 @S1@ SOUR\n0 _PLAC x\n0 HEAD\n0 @I4@ INDI\n1 NAME Self /Loop/\n1 FAMC @F2@\n0 @F1@ FAM\n1 HUSB @I1@\n"
       "1 CHIL @I1@\n0 @F2@ FAM\n1 WIFE @I4@\n1 CHIL @I4@\n0 TRLR\n"},
      {"not_gedcom", "root:x:0:0:root:/root:/bin/bash\n0 HEAD\n0 @I1@ INDI\n"},
      {"no_individual", "0 HEAD\n1 CHAR UTF-8\n0 @F1@ FAM\n0 TRLR\n"},
  };
}

}  // namespace kinrow::test
