/*
 * Finds the name of the system's paper: from PAPERSIZE if it is set and not empty, else from the
 * file PAPERCONF names or /etc/papersize. An empty result means no name was found.
 */
#include "platform/system_paper.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kinrow {

namespace {

// The carriage return counts as a blank, so "a4\r" gives "a4".
std::string firstWord(const std::string& line) {
  const std::size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string::npos) return {};
  const std::size_t end = line.find_first_of(" \t\r", start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

std::string paperNameInFile(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = firstWord(text.substr(start, end - start));
    start = end + 1;
    // The first line with a word decides; a # is a comment mark only where it starts that word.
    if (!word.empty() && word.front() != '#') return word;
  }
  return {};
}

std::string systemPaperName() {
  const char* setting = std::getenv("PAPERSIZE");
  if (setting != nullptr && *setting != '\0') return firstWord(setting);
  const char* named = std::getenv("PAPERCONF");
  const std::string file = named != nullptr && *named != '\0' ? named : "/etc/papersize";
  std::ifstream in(file);
  if (!in) return {};
  // A papersize file is a line or two; more is not read.
  std::string text;
  text.resize(4096);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Cut to the bytes really read, so none of the padding is parsed.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return paperNameInFile(text);
}

}  // namespace kinrow
