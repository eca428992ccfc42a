// `kinrow find SOURCE NAME` and `kinrow find SOURCE --all`: the people of
// a data directory or a GEDCOM file by name, with their RINs, read into the
// family model and found by its name search.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <string>

#include "cli/chart_command.h"
#include "cli/chosen_person.h"
#include "cli/family_source.h"
#include "cli/person_line.h"
#include "cli/subcommands.h"
#include "family/icu_library.h"
#include "family/name_search.h"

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
  const family::FamilyTree tree = readFamilySource(context.files, options.source, context.err, options.verbose);
  std::string listed;
  if (options.all) {
    for (const family::Person& person : tree.people) listed += personLine(person) + '\n';
    context.out << listed;
    return 0;
  }
  // Without ICU the search fails, told by the harness.
  const family::NameMatches found = family::searchNames(tree, argumentAsUtf8(options.name));
  // The same name with the accents set aside is near too: after the exact
  // matches, every other in RIN order.
  std::vector<family::PersonId> near = found.alike;
  near.insert(near.end(), found.near.begin(), found.near.end());
  std::sort(near.begin(), near.end());
  // A person found through another name than the one shown says which.
  const auto line = [&](family::PersonId id) {
    const family::Person& person = tree.person(id);
    const auto other = found.byOtherName.find(id);
    if (other == found.byOtherName.end()) return personLine(person);
    return personLine(person) + "  (as " + printableUtf8(listedName(person.names[other->second])) + ")";
  };
  for (family::PersonId id : found.exact) listed += line(id) + '\n';
  for (family::PersonId id : near) listed += line(id) + "  (near match)\n";
  context.out << listed;
  if (found.empty())
    throw CommandFailure("nobody named \"" + printableUtf8(argumentAsUtf8(options.name)) + "\" in " +
                         shownArgument(options.source));
  return 0;
}

}  // namespace

void addFindCommand(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<FindOptions>();
  CLI::App& command = addCommand(
      app, action, "find",
      "List the people of a name with their RINs. One a line, in UTF-8: RIN, the GEDCOM cross-reference when there "
      "is one, the name whole (the surname in capitals, every given name, the suffix), the birth and the death. "
      "First the exact matches (NAME is a surname, \"Surname, Given\" or \"Given Surname\", case aside), then the "
      "near matches: the same name with the accents set aside, or a surname that begins with NAME's. Every script "
      "is matched as itself. The exit status is 1 when nobody matches.",
      [options](CommandContext& context) { return runFind(*options, context); });
  addSourceOption(command, options->source);
  command.add_option("NAME", options->name, "the name to look for");
  command.add_flag("--all", options->all, "list every person of SOURCE in RIN order");
  addVerboseOption(command, options->verbose);
}

}  // namespace kinrow::cli
