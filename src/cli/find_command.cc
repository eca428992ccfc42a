// `kinrow find SOURCE NAME` and `kinrow find SOURCE --all`: the individuals
// of a data directory or a GEDCOM file by name, with their RINs.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/chart_command.h"
#include "cli/chart_source.h"
#include "cli/locale_text.h"
#include "cli/subcommands.h"

namespace kinrow::cli {

namespace {

struct FindOptions {
  std::string source;
  std::string name;
  bool all = false;
  bool verbose = false;
};

int runFind(const FindOptions& options, CommandContext& context) {
  if (options.all == !options.name.empty()) throw UsageFailure("find takes a NAME or --all, one of the two");
  std::ostream& out = context.out;
  ChartSource source(context.files, options.source, context.err, options.verbose);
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
  if (found.named.empty() && found.near.empty())
    throw CommandFailure("nobody named \"" + shownArgument(options.name) + "\" in " + source.shownName());
  return 0;
}

}  // namespace

void addFindCommand(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<FindOptions>();
  CLI::App& command = addCommand(
      app, action, "find",
      "List the individuals of a name with their RINs. One a line: RIN, the GEDCOM cross-reference when SOURCE is "
      "a GEDCOM file, the name, the birth and the death. First those the dialogue's name search finds (NAME is a "
      "surname, \"Surname, Given\" or \"Given Surname\"), then the near matches, whose surname begins with NAME or "
      "is NAME with the accents set aside. The exit status is 1 when nobody matches.",
      [options](CommandContext& context) { return runFind(*options, context); });
  addSourceOption(command, options->source);
  command.add_option("NAME", options->name, "the name to look for");
  command.add_flag("--all", options->all, "list every individual of SOURCE in RIN order");
  command.add_flag("--verbose", options->verbose, "list what reading a GEDCOM file repaired\nor left out");
}

}  // namespace kinrow::cli
