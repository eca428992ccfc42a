// The readable description of a PAF data set that samples/ are generated
// from. The format is documented at the top of samples/family.txt: lines of
// fields separated by "|", the first field naming what the line adds
// (person, birth, christening, death, burial, family). Texts are UTF-8 in
// the description and code page 437 bytes in the data set.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "support/paf_builder.h"

namespace kinrow::test {

// A description that cannot be turned into a data set; the message names
// the line.
struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The code page 437 bytes of a UTF-8 text. ASCII stays as it is; a character
// that code page 437 lacks, or a malformed sequence, throws DescriptionError.
std::string utf8ToCp437(std::string_view utf8);

// A date as the description writes it: "[Bef|Abt|Aft] [day] [month] year[/year]",
// such as "15 Jun 1850", "Abt 1850", "Bef 5 Feb 1720/1721"; "" or "-" is no date.
PafDate parseDescriptionDate(std::string_view text);

// Every line of `description` added to a builder, RINs and MRINs in the order
// of their lines (each line states its number, which must be the next one).
PafBuilder parseDescription(std::string_view description);

}  // namespace kinrow::test
