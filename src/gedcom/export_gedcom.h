// A PAF data set written as a GEDCOM 5.5.1 file (UTF-8, lineage-linked).
//
// RIN 1 to highestRin: an INDI @I<RIN>@ for every record, a bare one for a
// record that holds nothing, so the RINs come back the same on import; a
// FAM @F<MRIN>@ for every MARR2.DAT record with a husband or a wife. Children are found through their parentFamily, and every marriage
// of a person through the husband and wife fields (the person's own
// spouseFamily first among its FAMS, so that a reader takes it as the first
// marriage). Places are their levels joined with ", "; texts go from code
// page 437 to UTF-8. Damaged references (out of range, a person among his
// or her own ancestors) are reported and left out.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <iosfwd>
#include <string>
#include <vector>

#include "paf/data_set_writer.h"
#include "platform/platform.h"

namespace kinrow::gedcom {

class Reports;

struct ExportedFile {
  std::string text;
  int individuals = 0;
  int families = 0;
  // Places with a comma inside one of their levels: GEDCOM has no way to
  // write such a level as one jurisdiction, so they also carry their levels
  // on _LEVEL lines, which import reads back whole.
  int placesWithCommas = 0;
};

// The data set's three files as bytes; reports name the RIN or MRIN.
ExportedFile exportGedcom(const PafFiles& data, Reports& reports);
// The same, the text handed to `sink` in parts as it is made (the text of
// the result is then empty).
using GedcomSink = std::function<void(std::string_view)>;
ExportedFile exportGedcom(const PafFiles& data, Reports& reports, const GedcomSink& sink);

// Appends one GEDCOM line, with CONC lines for a value too long for one
// line: a split never falls inside a character, nor next to a blank.
void appendGedcomLine(std::string& out, int level, std::string_view xref, std::string_view tag, std::string_view value);

// `kinrow export DIR FILE`: written under a temporary name and renamed into
// place; FILE "-" is `out` itself, the summary then on `err`. Returns the exit status: 0, or 1 when nothing was written.
int runExport(FileSystem& files, const std::string& directory, const std::string& gedcomFile, std::ostream& out,
              std::ostream& err);

}  // namespace kinrow::gedcom
