// What the commands beyond the dialogue chart: SOURCE read into the family
// model (a PAF data directory, only read, or a GEDCOM file read straight
// into it), and WHO, the person a chart is about, found by the model's own
// name search.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "family/family.h"
#include "platform/platform.h"

namespace kinrow::cli {

// SOURCE, a PAF data directory or a GEDCOM file (known by its content), as
// the family model. What reading a GEDCOM file repaired or left out goes to
// `err` whole with `verbose`, else as one line counting it. Throws
// CommandFailure (cli/chart_source.h) when SOURCE cannot be read.
family::FamilyTree readFamilySource(FileSystem& files, const std::string& source, std::ostream& err, bool verbose);

// The person WHO (as given on the command line, in the locale's character
// set) names: a RIN, a cross-reference ("@I12@"; on a data
// directory made by import, through its RINS.TXT), "Surname, Given",
// "Given Surname" or a surname; none given is RIN 1. Throws CommandFailure
// for a RIN out of range, a name that names nobody and one that names
// several (the candidates, one a line, as its details).
family::PersonId chosenPerson(const family::FamilyTree& tree, const std::optional<std::string>& who);

}  // namespace kinrow::cli
