// The lines of a chart file's text, for tests.
#pragma once

#include <string>
#include <vector>

namespace kinrow::test {

// The lines of `text` without their CR LF. A last piece that has no CR LF
// (a file cut inside a line) is a line of its own; a text that ends with
// CR LF has no empty line after it.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace kinrow::test
