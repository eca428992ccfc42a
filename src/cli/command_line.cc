#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <clocale>
#include <iostream>
#include <sstream>
#include <string_view>

#include "cli/chart_source.h"
#include "cli/dialogue_options.h"
#include "cli/printable_stream.h"
#include "cli/run_on_posix.h"
#include "cli/standard_output.h"
#include "platform/posix_file_system.h"

namespace kinrow::cli {

namespace {

// One paragraph, broken into lines only by the help's own wrapping.
constexpr std::string_view Description =
    "KINROW prints the Ahnentafel chart and the descendant line chart of a PAF 2.x data set "
    "(INDIV2.DAT, MARR2.DAT, NAME2.DAT, which it only reads) on an 80-column text screen, "
    "to a chart file and to a printer. Without a subcommand it starts the dialogue.";

constexpr std::string_view Settings =
    "Settings:\n"
    "  KINROW_PRINTER  where printer output goes: unset, each chart as a PDF job to\n"
    "                  the system spooler (lp); pdf:FILE, each chart as a PDF in\n"
    "                  FILE (then FILE-2, FILE-3 ...); pdf:|COMMAND, the PDF piped\n"
    "                  to COMMAND; a path (a device or a file, raw printer bytes\n"
    "                  appended); |COMMAND (the raw bytes piped to it)\n"
    "  PAPERSIZE       the paper of the PDF pages (a4, letter, ...); else the\n"
    "                  system's paper setting, else A4\n"
    "  KINROW_WORK_DIR the work directory when --work-dir is not given\n"
    "  TMPDIR          where a chart command keeps an ancestor index too large for\n"
    "                  memory, removed when it ends (else /tmp)\n";

// The first line of a CLI11 message: messages here are one line each.
std::string firstLine(std::string_view text) {
  const std::size_t end = text.find('\n');
  return std::string(text.substr(0, end));
}

std::string commandPath(const CLI::App& app) {
  std::string path;
  for (const CLI::App* level = &app; level != nullptr; level = level->get_parent()) {
    path = path.empty() ? level->get_name() : level->get_name() + " " + path;
  }
  return path;
}

// The deepest subcommand the parse reached, where a message about its
// arguments points to.
const CLI::App& chosenCommand(const CLI::App& app) {
  for (const CLI::App* sub : app.get_subcommands()) {
    if (sub->parsed()) return chosenCommand(*sub);
  }
  return app;
}

// Text broken into lines of at most `width` characters at blanks; the
// lines it already has are kept.
std::string wrapped(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t lineStart = 0;
  while (lineStart <= text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    while (line.size() > width) {
      std::size_t cut = line.rfind(' ', width);
      if (cut == std::string_view::npos || cut == 0) cut = width;
      out.append(line.substr(0, cut)).push_back('\n');
      line.remove_prefix(std::min(line.size(), cut + (line[cut] == ' ' ? 1 : 0)));
    }
    out.append(line);
    if (lineEnd == text.size()) break;
    out.push_back('\n');
    lineStart = lineEnd + 1;
  }
  return out;
}

// The help of kinrow and its subcommands: the list of subcommands gives
// each one line, the first sentence of its description, and the whole
// description stands in the subcommand's own help, wrapped to the width of
// a terminal.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_subcommand(const CLI::App* sub) const override {
    std::string summary = sub->get_description();
    if (const std::size_t end = summary.find(". "); end != std::string::npos) summary.resize(end + 1);
    std::stringstream out;
    CLI::detail::format_help(out, sub->get_display_name(true), summary, column_width_);
    return out.str();
  }
  std::string make_description(const CLI::App* app) const override {
    return wrapped(CLI::Formatter::make_description(app), 79);
  }
};

}  // namespace

int runCommandLine(const std::vector<std::string>& arguments, const CommandLineEnvironment& environment) {
  CLI::App app{std::string(Description), "kinrow"};
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("--version", std::string("kinrow ") + KINROW_VERSION, "Print the version and exit");
  app.require_subcommand(0, 1);

  ProgramOptions options;
  addDialogueOptions(app, options);
  CommandAction action;
  environment.addSubcommands(app, action);
  // Set after the subcommands are made, so that they do not take it over:
  // a subcommand's help is about that subcommand.
  app.footer(std::string(Settings));

  PosixFileSystem native = PosixFileSystem::withNativeNames();
  FileSystem& files = environment.files != nullptr ? *environment.files : native;
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  // A data directory of a subcommand's name given alone ("kinrow family"
  // beside the sample's directory) opens the dialogue on it, as it did
  // before the subcommand was there: the subcommand alone would only be
  // told that its SOURCE is missing.
  if (arguments.size() == 1) {
    const std::vector<CLI::App*> named =
        app.get_subcommands([&arguments](CLI::App* sub) { return sub->get_name() == arguments[0]; });
    if (!named.empty() && files.directoryAccess(arguments[0]) != DirectoryAccess::Missing)
      reversed = {arguments[0], "--"};
  }
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // The help of the subcommand that was chosen, named as it is typed.
    environment.out << app.help();
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    environment.out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion& version) {
    environment.out << version.what() << '\n';
    return 0;
  } catch (const CLI::ParseError& error) {
    // CLI11 quotes the arguments it could not take as they were typed.
    environment.err << "kinrow: " << shownArgument(firstLine(error.what())) << '\n'
                    << "Try '" << commandPath(chosenCommand(app)) << " --help' for more information.\n";
    return ExitUsage;
  }
  if (!action) return environment.runDialogue(options);
  CommandContext context{chosenCommand(app).get_name(), environment.out, environment.err, files,
                         environment.printer};
  return action(context);
}

int runCommandLine(int argc, char** argv) {
  // Names typed and given are spelled in the user's character set.
  std::setlocale(LC_CTYPE, "");
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1));
  CommandLineEnvironment environment{
      std::cout, std::cerr, [](const ProgramOptions& given) {
        const ProgramOptions options = withUserDefaults(given);
        return runOnPosix([&options](Platform& platform) { return runProgram(platform, options); });
      }};
  // Every message quotes outside text: standard error shows only what the
  // terminal can print as text.
  struct ShownErrors {
    ShownErrors() : before(std::cerr.rdbuf(&shown)) {}
    ~ShownErrors() {
      std::cerr.flush();
      std::cerr.rdbuf(before);
    }
    PrintableStreamBuffer shown{std::cerr.rdbuf()};
    std::streambuf* before;
  } shownErrors;
  // Whatever the command wrote must have reached standard output.
  return statusAfterOutput(runCommandLine(arguments, environment), std::cout, std::cerr);
}

}  // namespace kinrow::cli
