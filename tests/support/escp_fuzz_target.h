// The body of the ESC/P renderer's fuzz harness, beside the others so the
// gtest suite runs its seeds and past findings through the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kinrow::test {

// The input is a printer stream. It is rendered whole and again fed in two
// pieces split inside it; the pages must be the same, and every page must
// keep to the form: lines top to bottom inside the page length, characters
// inside the widest margin a byte can set, no control code printed, no more
// characters than a page holds.
std::vector<std::string> fuzzEscpStream(const std::uint8_t* data, std::size_t size);

}  // namespace kinrow::test
