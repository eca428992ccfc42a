// Writes the PAF data set of a readable description (see samples/family.txt
// for the format) as INDIV2.DAT, MARR2.DAT and NAME2.DAT into a directory.
//
//   make_sample samples/family.txt samples/family
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "support/sample_description.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DESCRIPTION DIRECTORY\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make_sample: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    const kinrow::test::PafBuilder builder = kinrow::test::parseDescription(text.str());
    builder.writeToDirectory(argv[2]);
    std::printf("%s: %d individuals, %d pieces\n", argv[2], builder.individualCount(), builder.pieceCount());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
