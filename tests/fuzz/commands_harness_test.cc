// The commands' fuzz harness tells each broken promise: a command of the
// test's own beside the real ones breaks one at a time, as its MODE says.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <memory>

#include "support/commands_fuzz_target.h"
#include "support/fuzz_case.h"

namespace kinrow::test {
namespace {

// Creates, writes and closes one file, stops at the first step that fails and returns its status.
// The checks also keep file from being used when it could not be created.
IoStatus writeFile(FileSystem& files, const std::string& name, const std::string& bytes) {
  std::unique_ptr<TextFile> file;
  IoStatus status = files.createTextFile(name, file);
  if (status == IoStatus::Ok) status = file->write(bytes);
  if (status == IoStatus::Ok) status = file->close();
  return status;
}

// Plays a command whose fault is picked by MODE; the return value is the command's exit status.
// The modes that write return 1 if the writing itself fails. A MODE not listed here ends with
// status 1 and no message, just as "silent" does.
int misbehave(const std::string& mode, const std::string& output, cli::CommandContext& context) {
  FileSystem& files = context.files;
  const std::string pdf = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n";
  if (mode == "sound") return writeFile(files, output, pdf + "%%EOF\n") == IoStatus::Ok ? 0 : 1;
  if (mode == "half") return writeFile(files, output, pdf) == IoStatus::Ok ? 0 : 1;
  if (mode == "data") return writeFile(files, "/data/fam/NAME2.DAT", "") == IoStatus::Ok ? 0 : 1;
  if (mode == "stray") return writeFile(files, "/out/stray.txt", "stray") == IoStatus::Ok ? 0 : 1;
  if (mode == "none") return 0;
  if (mode == "held") {
    // The temporary is put down as held and not let go again here. The output itself is complete,
    // so the held name is the one thing left to tell.
    files.holdTemporary("/out/p.pdf.1.tmp");
    return writeFile(files, output, pdf + "%%EOF\n") == IoStatus::Ok ? 0 : 1;
  }
  if (mode == "control") {
    context.err << "kinrow: \x1b[31mred\n";
    return 1;
  }
  if (mode == "silent") return 1;
  if (mode == "three") {
    context.err << "kinrow: three\n";
    return 3;
  }
  if (mode == "usage") {
    (void)writeFile(files, output, pdf + "%%EOF\n");
    // Thrown only after the output is written: a usage error must leave the files as they were.
    throw cli::UsageFailure("a usage error after writing");
  }
  if (mode == "unheeded") {
    // A failed read taken for an empty file.
    std::unique_ptr<RecordFile> in;
    // "(unread)" stays if the open or the length fails, and "?" takes its place if the read fails.
    // Either way the text is written out and the status can still be 0, so only the output shows
    // the fault.
    std::string copied = "(unread)";
    std::uint64_t length = 0;
    if (files.openRecordFile("/g/tree.ged", RecordAccess::ReadOnly, in) == IoStatus::Ok &&
        in->length(length) == IoStatus::Ok) {
      copied.assign(static_cast<std::size_t>(length), ' ');
      if (in->read(0, {reinterpret_cast<std::uint8_t*>(copied.data()), copied.size()}) != IoStatus::Ok) copied = "?";
    }
    if (in) (void)in->close();
    return writeFile(files, output, copied) == IoStatus::Ok ? 0 : 1;
  }
  return 1;
}

void addProbe(CLI::App& app, cli::CommandAction& action) {
  cli::addSubcommands(app, action);
  // The options fill these strings when the command line is parsed, after this function has
  // returned. The copies of the pointers in the lambda keep them alive until the command runs.
  auto mode = std::make_shared<std::string>();
  auto output = std::make_shared<std::string>();
  CLI::App& probe = cli::addCommand(app, action, "probe", "A command of the test's own.",
                                    [mode, output](cli::CommandContext& context) { return misbehave(*mode, *output, context); });
  probe.add_option("MODE", *mode)->required();
  probe.add_option("-o", *output);
}

// Runs one command line through the harness with the probe added. Pieces are bytes put after the
// encoded arguments, such as a fault to inject.
std::vector<std::string> problemsOf(const std::vector<std::string>& arguments, const std::string& pieces = "") {
  const std::string input = commandsFuzzInput(arguments) + pieces;
  return fuzzCommands(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), addProbe);
}

std::string joined(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& p : problems) text += p + "\n";
  return text;
}

TEST(CommandsFuzzHarness, EachBrokenPromiseIsTold) {
  const std::pair<std::string, std::string> cases[] = {
      {"half", "/out/p.pdf: written and has no %%EOF at its end"},
      {"data", "/data/fam/NAME2.DAT: a data set's file changed"},
      {"stray", "/out/stray.txt: made, though the command line does not name it"},
      {"none", "/out/p.pdf: no such file after status 0"},
      {"held", "a temporary still held: /out/p.pdf.1.tmp"},
      {"control", "a control character on standard error"},
      {"silent", "status 1 with no message"},
      {"three", "status 3"},
      {"usage", "a usage error changed the files"},
  };
  for (const auto& [mode, told] : cases) {
    // Looks for the message among all that are told, since one mode can break more than one
    // promise: "data" also returns 0 without making /out/p.pdf.
    const std::string problems = joined(problemsOf({"probe", mode, "-o", "/out/p.pdf"}));
    EXPECT_NE(problems.find(told), std::string::npos) << mode << ":\n" << problems;
  }
  // The control case: a probe that behaves must draw no complaint at all.
  EXPECT_EQ(joined(problemsOf({"probe", "sound", "-o", "/out/p.pdf"})), "");
}

TEST(CommandsFuzzHarness, AFaultARunGetsOverMustNotChangeWhatItMakes) {
  const std::string separator(FuzzSeparator);
  // The first read of the run fails; the probe writes what it read anyway.
  const std::string readFails = separator + std::string("\x02\x00\x01", 3);
  const std::string problems = joined(problemsOf({"probe", "unheeded", "-o", "/out/c.txt"}, readFails));
  EXPECT_NE(problems.find("a failed read of /g/tree.ged went unnoticed"), std::string::npos) << problems;
  // Without the fault the same probe is a plain copy, so the complaint above comes from the fault
  // alone.
  EXPECT_EQ(joined(problemsOf({"probe", "unheeded", "-o", "/out/c.txt"})), "");
  // A real command that meets the same fault fails and says so.
  EXPECT_EQ(joined(problemsOf({"find", "/g/tree.ged", "--all"}, readFails)), "");
}

}  // namespace
}  // namespace kinrow::test
