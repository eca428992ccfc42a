// Whether bytes can be a printer stream of text at all: a chart's stream
// is printable characters, line ends, form feeds and a few escape codes.
// Bytes of another kind (random data, a compressed or binary file) would be
// laid out as pages of noise for as long as they go on; their first part
// tells them apart.
#pragma once

#include <cstddef>
#include <string_view>

namespace kinrow::printing {

// How much of a stream is looked at.
constexpr std::size_t PrinterTextSample = 1024 * 1024;

// False for a sample with no printable character, or with more control
// codes a text stream never holds (NUL and the other codes below 32 but
// BS, HT, LF, FF, CR, SO, SI, DC2, DC4, ESC; and 127) than one in 64 of its
// bytes: random bytes hold about one in eleven, a chart's stream a handful
// (the NUL of a margin of 0).
inline bool looksLikePrinterText(std::string_view sample) {
  std::size_t printable = 0;
  std::size_t foreign = 0;
  for (char c : sample) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code != 127) {
      ++printable;
      continue;
    }
    switch (code) {
      case 8: case 9: case 10: case 12: case 13: case 14: case 15: case 18: case 20: case 27:
        break;
      default:
        ++foreign;
    }
  }
  if (sample.empty()) return true;
  return printable > 0 && foreign * 64 <= sample.size();
}

}  // namespace kinrow::printing
