// `kinrow ahnentafel SOURCE [-p WHO] [-g N] [--rins] [-o OUT] [--print]`:
// the Ahnentafel chart of one individual in one command, the same bytes as
// the dialogue's chart file and printer.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>

#include "charts/ahnentafel/ahnentafel_chart.h"
#include "charts/finish_chart.h"
#include "cli/chart_command.h"
#include "cli/subcommands.h"

namespace kinrow::cli {

namespace {

struct AhnentafelOptions {
  ChartCommandOptions chart;
  std::optional<std::string> who;
  double generations = 10;
};

int runAhnentafel(const AhnentafelOptions& options, CommandContext& context) {
  ChartCommandOutput output(options.chart, context.out, context.files, context.printer);
  ChartSource source(context.files, options.chart.source, context.err, options.chart.verbose);
  source.keepLargeIndexIn(context.files, temporaryDirectory());
  const int rin = chosenIndividual(source, options.who);
  RecordChannel& index = source.buildIndex(rin, options.generations, &context.err);

  SourceChartFiles chartFiles(source);
  ChartDocument doc(nullptr, output.chartFile(), output.printer());
  ChartRun run{chartFiles, doc, options.chart.rins};
  if (PrinterPort* printer = output.printer()) {
    // Titled as the dialogue titles the job.
    output.setJobTitle("Ahnentafel chart of " + source.listing(rin).name + " (" + std::to_string(rin) + ")");
    selectAhnentafelPrinter(*printer);
  }
  writeAhnentafelChart(run, index, output.printer());
  writeChartTrailer(doc);
  output.finish();
  return 0;
}

}  // namespace

void addAhnentafelCommand(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<AhnentafelOptions>();
  CLI::App& command = addCommand(
      app, action, "ahnentafel",
      "Print the Ahnentafel chart of one individual. Every ancestor stands under the banner of its generation. SOURCE is "
      "a PAF data directory, which is only read, or a GEDCOM file, read into memory; the ancestor index is built in "
      "memory, so nothing is written beside either. The chart is the dialogue's: -o FILE.txt holds the bytes of "
      "its AHNENTAF.TXT.",
      [options](CommandContext& context) { return runAhnentafel(*options, context); });
  addChartCommandOptions(command, options->chart, "AHNENTAF.TXT");
  addPersonOption(command, options->who);
  // Read as the dialogue reads the number typed at its prompt: 2.5 is a
  // number of generations too.
  addGenerationsOption(command, options->generations, {},
                       "the number of generations, 1 to 53, read as\nthe dialogue reads it (default: 10)");
}

}  // namespace kinrow::cli
