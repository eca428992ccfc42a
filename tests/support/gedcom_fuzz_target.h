// The body of the GEDCOM reader's fuzz harness, beside the others so the
// gtest suite runs its seeds and past findings through the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/fuzz_seeds.h"

namespace kinrow::test {

// The input is a GEDCOM file. It is imported; every report must name a line
// of the file and hold no control character; the data set built must keep
// its references in range and let the name search find every individual by
// surname and first given name; its export must import again with the same
// individuals. The file is also read into the family model, whose reports
// must name lines of the file and whose links must be in range and agree
// from both sides.
std::vector<std::string> fuzzGedcomReading(const std::uint8_t* data, std::size_t size);

// Small GEDCOM files in each character set, with the forms of names, dates
// and lines the reader repairs.
std::vector<FuzzSeed> gedcomReadingSeeds();

}  // namespace kinrow::test
