// `kinrow find SOURCE NAME` and `kinrow find SOURCE --all`: the individuals
// of a data directory or a GEDCOM file by name, with their RINs.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>

#include "cli/chart_command.h"
#include "cli/chart_source.h"
#include "cli/command_line.h"
#include "cli/locale_text.h"
#include "cli/subcommands.h"
#include "platform/posix_file_system.h"

namespace kinrow::cli {

namespace {

struct FindOptions {
  std::string source;
  std::string name;
  bool all = false;
  bool verbose = false;
};

int runFind(const FindOptions& options, std::ostream& out, std::ostream& err) {
  return runReportingFailures(err, [&] {
    if (options.all == !options.name.empty()) {
      err << "kinrow: find takes a NAME or --all, one of the two\nTry 'kinrow find --help' for more information.\n";
      return ExitUsage;
    }
    PosixFileSystem files = PosixFileSystem::withNativeNames();
    ChartSource source(files, options.source, err, options.verbose);
    const LocaleText localeText;
    std::string listed;
    if (options.all) {
      for (int rin = 1; rin <= source.highestRin(); ++rin) listed += localeText(source.listing(rin).line()) + '\n';
      out << listed;
      return 0;
    }
    const FoundIndividuals found = findIndividuals(source, argumentAsCp437(options.name));
    for (int rin : found.named) listed += localeText(source.listing(rin).line()) + '\n';
    for (int rin : found.near) listed += localeText(source.listing(rin).line()) + "  (near match)\n";
    out << listed;
    if (found.named.empty() && found.near.empty()) {
      err << "kinrow: nobody named \"" << shownArgument(options.name) << "\" in " << source.shownName() << '\n';
      return 1;
    }
    return 0;
  });
}

}  // namespace

void addFindCommand(CLI::App& app, CommandAction& action) {
  CLI::App* command = app.add_subcommand(
      "find",
      "List the individuals of a name with their RINs. One a line: RIN, the GEDCOM cross-reference when SOURCE is "
      "a GEDCOM file, the name, the birth and the death. First those the dialogue's name search finds (NAME is a "
      "surname, \"Surname, Given\" or \"Given Surname\"), then the near matches, whose surname begins with NAME or "
      "is NAME with the accents set aside. The exit status is 1 when nobody matches.");
  auto options = std::make_shared<FindOptions>();
  addSourceOption(*command, options->source);
  command->add_option("NAME", options->name, "the name to look for");
  command->add_flag("--all", options->all, "list every individual of SOURCE in RIN order");
  command->add_flag("--verbose", options->verbose, "list what reading a GEDCOM file repaired\nor left out");
  command->callback([&action, options] {
    action = [options] { return runFind(*options, std::cout, std::cerr); };
  });
}

}  // namespace kinrow::cli
