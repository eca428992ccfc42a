// The body of the PDF writer's fuzz harness: any printer stream, laid out
// and drawn as the pdf: destinations do it, makes a sound document or
// nothing at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kinrow::test {

// The input is a printer stream, drawn on A4. The writer must succeed; a
// stream that prints nothing writes nothing, any other gives bytes that
// start as a PDF file does and end with its end-of-file mark.
std::vector<std::string> fuzzPdfPages(const std::uint8_t* data, std::size_t size);

}  // namespace kinrow::test
