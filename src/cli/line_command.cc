// `kinrow line SOURCE --from ANCESTOR --to DESCENDANT [--title TEXT]
// [--rins] [-o OUT] [--print]`: the descendant line chart from an ancestor
// down to a descendant in one command, the same bytes as the dialogue's
// DESCDAT.TXT and printer for the same title.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/descendant/descendant_chart.h"
#include "charts/descendant/descent_line.h"
#include "charts/descendant/relationship_statement.h"
#include "charts/finish_chart.h"
#include "cli/chart_command.h"
#include "cli/locale_text.h"
#include "cli/subcommands.h"
#include "index/ancestor_index.h"
#include "paf/records.h"

namespace kinrow::cli {

namespace {

// The most generations an index holds (its numbers stay below 2 to the
// power 52).
constexpr int MostGenerations = 53;

struct LineOptions {
  ChartCommandOptions chart;
  std::string from, to;
  std::optional<std::string> title;
};

// The generations the descendant's index needs to hold every line from
// the ancestor: one more than the most generations between them, found
// generation by generation through the parents' families as the index
// builder walks them. 1 (the descendant alone) when the ancestor is none.
int generationsToAncestor(ChartSource& source, int descendant, int ancestor) {
  const int highest = source.highestRin();
  std::vector<int> generation{descendant};
  std::vector<char> seen(static_cast<std::size_t>(highest) + 1, 0);
  int deepest = descendant == ancestor ? 0 : -1;
  for (int level = 1; level < MostGenerations && !generation.empty(); ++level) {
    std::vector<int> parents;
    // Each individual once per generation: pedigree collapse repeats
    // ancestors, not the work.
    std::fill(seen.begin(), seen.end(), 0);
    for (int rin : generation) {
      const IndividualRecord person = readIndividualRecord(source.individuals(), rin, Loc::IndexReadIndividual);
      if (person.parentFamily <= 0) continue;
      const MarriageRecord family = readMarriageRecord(source.marriages(), person.parentFamily, Loc::IndexReadMarriage);
      for (int parent : {family.husband, family.wife}) {
        if (parent < 1 || parent > highest || seen[static_cast<std::size_t>(parent)]) continue;
        seen[static_cast<std::size_t>(parent)] = 1;
        parents.push_back(parent);
        if (parent == ancestor) deepest = level;
      }
    }
    generation = std::move(parents);
  }
  return deepest < 0 ? 1 : deepest + 1;
}

int runLine(const LineOptions& options, CommandContext& context) {
  ChartCommandOutput output(options.chart, context.out, context.files, context.printer);
  ChartSource source(context.files, options.chart.source, context.err, options.chart.verbose);
  source.keepLargeIndexIn(context.files, temporaryDirectory());
  const int ancestor = chosenIndividual(source, options.from);
  const int descendant = chosenIndividual(source, options.to);
  RecordChannel& indexFile =
      source.buildIndex(descendant, generationsToAncestor(source, descendant, ancestor), &context.err);

  AncestorIndexReader index(indexFile);
  const std::uint64_t entryCount = index.entryCount(Loc::DescendantIndexLength);
  const LineCheck check = checkDescentLine(index, entryCount, ancestor, descendant);
  const PersonListing from = source.listing(ancestor);
  const PersonListing to = source.listing(descendant);
  const LocaleText localeText;
  const std::string between = "RIN " + std::to_string(ancestor) + " (" + localeText(from.name) + ")";
  const std::string and_ = "RIN " + std::to_string(descendant) + " (" + localeText(to.name) + ")";
  if (!check.passed) throw CommandFailure(between + " is not an ancestor of " + and_ + " in " + source.shownName());

  const std::string title =
      centredTitle(options.title ? argumentAsCp437(*options.title) : from.name + " to " + to.name);
  SourceChartFiles chartFiles(source);
  ChartDocument doc(nullptr, output.chartFile(), output.printer());
  ChartRun run{chartFiles, doc, options.chart.rins};
  DescendantChartText chart;
  writeDescendantFileTitle(doc, title);
  if (PrinterPort* printer = output.printer()) {
    // Titled as the dialogue titles the job.
    output.setJobTitle("Descendant line chart of " + from.name + " (" + std::to_string(ancestor) + ") to " + to.name +
                       " (" + std::to_string(descendant) + ")");
    setUpDescendantPrinter(*printer, chart, title);
  }
  LastMarriage lastMarriage;
  const WalkResult walk = walkDescentLine(run, lastMarriage, chart, index, entryCount, check, descendant);
  if (walk.end == WalkEnd::Exhausted)
    throw CommandFailure("the line from " + between + " to " + and_ + " breaks off in " + source.shownName() +
                         ": a spouse on it is missing from the ancestor index");
  writeRelationshipStatement(doc, chart, walk.generation);
  writeChartTrailer(doc);
  output.finish();
  return 0;
}

}  // namespace

void addLineCommand(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<LineOptions>();
  CLI::App& command = addCommand(
      app, action, "line",
      "Print a descendant line chart. It runs from an ancestor down to a descendant, each generation with its spouse, closed by the sentence naming the relationship. SOURCE is a PAF data directory, which is only read, or a "
      "GEDCOM file, read into memory; the descendant's ancestor index is built in memory with as many generations "
      "as the line needs. The chart is the dialogue's: -o FILE.txt holds the bytes of its DESCDAT.TXT for the "
      "same title.",
      [options](CommandContext& context) { return runLine(*options, context); });
  addChartCommandOptions(command, options->chart, "DESCDAT.TXT");
  command
      .add_option("--from", options->from,
                   "the ancestor: a RIN, a GEDCOM cross-reference\n(@I12@), \"Surname, Given\", \"Given Surname\"\nor a surname")
      ->required()
      ->type_name("ANCESTOR");
  command.add_option("--to", options->to, "the descendant, given the same ways")->required()->type_name("DESCENDANT");
  command
      .add_option_function<std::string>(
          "--title", [options](const std::string& title) { options->title = title; },
          "the chart's title (default: the two names,\n\"ASHFORD, Richard to ASHFORD, Daniel James\")")
      ->type_name("TEXT");
}

}  // namespace kinrow::cli
