// A GEDCOM file made into a PAF data set.
//
// INDI records become individuals in the order they stand in the file (RIN
// 1, 2, ...), FAM records marriages in the same way (MRIN 1, 2, ...). From
// each individual: the first NAME (given names before the surname in
// slashes, up to three given-name pieces, the third taking any further
// words; GIVN and SURN where NAME lacks a part), SEX (its first line), and
// the first BIRT, CHR (else the first BAPM or CHRA), DEAT and BURI with
// their DATE and PLAC. From each family: HUSB, WIFE, CHIL and the first
// MARR with its DATE and PLAC. Every other event is counted by its kind and
// reported; so is every record left out, a person among his or her own
// ancestors, and a woman as HUSB or a man as WIFE. A file that does not
// begin with "0 HEAD", or holds no INDI, is refused as no GEDCOM file. An individual's own
// marriage is the first family that names it as husband or wife (in the
// order of its FAMS lines, then of the file); its parents' marriage is the
// first family of birth (a FAMC without PEDI or with PEDI birth, or a family
// naming it as a child), else the first other FAMC (adoption, foster).
//
// Text goes into code page 437 and pieces of at most 17 characters. A place
// keeps its last four levels: the data set's levels are city, county,
// state and country, and a GEDCOM place lists its levels from the smallest
// to the largest, so the last four are the levels that mean those; finer
// levels before them are left out and reported. Texts the name search holds
// for one name (the same letters in another case) share the piece of the
// spelling seen first, so every individual can be found by surname and
// first given name.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "gedcom/gedcom_reader.h"
#include "gedcom/report.h"
#include "paf/data_set_writer.h"
#include "platform/platform.h"

namespace kinrow::gedcom {

struct ImportSummary {
  int individuals = 0;
  int families = 0;
  int pieces = 0;
  int charactersChanged = 0;  // to fit code page 437
};

struct ImportedDataSet {
  bool ok = false;
  std::string failure;  // why nothing can be written, when not ok
  bool notGedcom = false;  // the file is no GEDCOM file: failure says why
  PafFiles files;
  // RINS.TXT, UTF-8 with LF line ends: RIN, cross-reference, the name as
  // the charts print it and the years of birth and death of each individual.
  std::string rinList;
  std::vector<std::string> xrefs;  // the cross-reference of each RIN, by RIN - 1
  ImportSummary summary;
};

// Reads the GEDCOM bytes; losses and repairs go to `reports`.
ImportedDataSet importGedcom(std::span<const std::uint8_t> bytes, Reports& reports);
// The same from a source that hands the file over a part at a time.
ImportedDataSet importGedcom(const GedcomSource& source, Reports& reports);

// A GEDCOM file handed to the reader a part at a time, so it is never held
// whole, and checked at the end against its length at the start: a read
// past the end gives zero bytes, so a file that shrank meanwhile would be
// read with a tail of NULs.
class GedcomFileParts {
 public:
  GedcomFileParts(RecordFile& file, std::uint64_t length) : file_(file), length_(length) {}
  GedcomSource source();
  // After the reader is done: empty when the file was read whole as it
  // stands; else why not. `refused` says whether what was read must not be
  // used (a read that failed, a file that shrank) or only told of (a file
  // that grew: its first `length` bytes were read).
  std::string problem(bool& refused);

 private:
  RecordFile& file_;
  std::uint64_t length_;
  std::uint64_t offset_ = 0;
  bool failed_ = false;
  std::string reason_;
};

// The whole file through the file system; false when it cannot be read, or
// when it shrank while it was read (`problem`, when given, then says so; it
// also tells of a file that grew, which is read as it was at the start).
bool readWholeFile(FileSystem& files, const std::string& name, std::vector<std::uint8_t>& bytes,
                   std::string* problem = nullptr);

// `kinrow import FILE DIR`: DIR (made when missing) must hold no data set;
// the data set and DIR/RINS.TXT are written under temporary names and
// renamed into place. Reports go to `err` with their line numbers, the
// summary to `out`. Returns the exit status: 0, or 1 when nothing was
// written.
int runImport(FileSystem& files, const std::string& gedcomFile, const std::string& directory, std::ostream& out,
              std::ostream& err);

}  // namespace kinrow::gedcom
