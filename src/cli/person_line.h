// One person of the family model as the commands list them (`kinrow find`,
// the candidates of a WHO that names several): the RIN, the GEDCOM
// cross-reference when there is one, the name whole (the surname in
// capitals, every given name, the suffix), the birth (or christening) and
// the death (or burial). UTF-8, with no control character in it.
#pragma once

#include <string>
#include <string_view>

#include "family/family.h"

namespace kinrow::cli {

// "   12  @I12@       MARÍN, José Antonio, Jr  b: 5 Jan 1850  d: Abt 1900"
std::string personLine(const family::Person& person);

// The name as the line shows it: "MARÍN, José Antonio, Jr", "(no name)".
std::string listedName(const family::Person& person);
std::string listedName(const family::Name& name);

// UTF-8 as a terminal may be given it: every control character (below 32,
// 127, the 8-bit controls U+0080-U+009F) and every byte that begins no
// character of UTF-8 as "?".
std::string printableUtf8(std::string_view text);

}  // namespace kinrow::cli
