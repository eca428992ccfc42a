// The printer streams of real chart runs, for the PDF tests and the
// rendering benchmark: what a chart sends to the printer, byte for byte.
#pragma once

#include <string>

namespace kinrow::test {

// The Ahnentafel chart, with RIN numbers, of an index holding the numbers
// 1 to `entries` over a few dozen made-up people with long names and
// places; about 36 entries fill a printer page.
std::string ahnentafelPrinterStream(int entries);

// The descendant chart, without RIN numbers, of a straight line of descent
// over `generations` generations, each person with a spouse.
std::string descendantPrinterStream(int generations);

}  // namespace kinrow::test
