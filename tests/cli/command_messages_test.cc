// What the commands say about names they were given: a file or directory
// name holds any byte but NUL, and every message shows its controls as "?"
// (a message never steers the terminal it is shown on).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/chart_source.h"
#include "cli/command_line.h"
#include "support/memory_file_system.h"
#include "support/paf_builder.h"

namespace kinrow::cli {
namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome run(const std::vector<std::string>& arguments) {
  test::MemoryFileSystem files;
  files.putFile("/in/t.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Able/\n0 TRLR\n");
  test::PafBuilder family;
  family.person('F', "Able", "Ann");
  family.writeTo(files, "/in/fam");
  files.addDirectory("/in/fam\x1b");
  std::ostringstream out, err;
  CommandLineEnvironment environment{out, err, [](const ProgramOptions&) { return 99; }};
  environment.files = &files;
  const int status = runCommandLine(arguments, environment);
  return {status, out.str(), err.str()};
}

bool holdsControls(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return (static_cast<unsigned char>(c) < 32 && c != '\n') || c == 127; });
}

TEST(CommandMessages, ANameOfControlsIsShownWithQuestionMarks) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string said;  // what standard error holds
  };
  const Case cases[] = {
      // A directory that holds no data set, to export or import from.
      {{"export", "/in/x\x01y", "/in/out.ged"}, 1, "/in/x?y holds no data set"},
      {{"export", "/in/fam\x1b", "/in/out.ged"}, 1, "/in/fam? holds no data set"},
      {{"export", "/in/fam", "/in/no\x1b/out.ged"}, 1, "/in/no?/out.ged: cannot be written"},
      {{"import", "/in/a\x07.ged", "/in/new"}, 1, "/in/a?.ged: cannot be read"},
      {{"import", "/in/t.ged", "/in/fam\x7f/new"}, 1, "/in/fam?/new"},
      {{"import", "/in/t.ged", "/in/fam\x1b"}, 0, "into /in/fam?"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.arguments);
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1] + " " + c.arguments[2]);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_FALSE(holdsControls(o.err)) << o.err;
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
  }
}

TEST(CommandMessages, AnArgumentIsShownWithoutItsControls) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain/name.pdf", "plain/name.pdf"},
      {"a\x1b[2Jb", "a?[2Jb"},
      {"tab\tand\nline\x7f", "tab?and?line?"},
      // U+009B, CSI, in UTF-8 is one "?"; letters of UTF-8 stay.
      {"x\xc2\x9b" "31m", "x?31m"},
      {"\xc2\x80\xc2\x9f", "??"},
      {"Mar\xc3\xadn \xc2\xa0\xd0\x96", "Mar\xc3\xadn \xc2\xa0\xd0\x96"},
      {"cut\xc2", "cut\xc2"},
  };
  for (const auto& [given, shown] : cases) EXPECT_EQ(shownArgument(given), shown) << given;
}

}  // namespace
}  // namespace kinrow::cli
