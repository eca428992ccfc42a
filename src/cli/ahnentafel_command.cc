// `kinrow ahnentafel SOURCE [-p WHO] [-g N] [--rins] [-o OUT] [--print]`:
// the Ahnentafel chart of one individual in one command, the same bytes as
// the dialogue's chart file and printer.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "charts/ahnentafel/ahnentafel_chart.h"
#include "charts/finish_chart.h"
#include "cli/chart_command.h"
#include "cli/subcommands.h"
#include "platform/posix_file_system.h"
#include "text/number_text.h"

namespace kinrow::cli {

namespace {

struct AhnentafelOptions {
  ChartCommandOptions chart;
  std::optional<std::string> who;
  std::string generations = "10";
};

int runAhnentafel(const AhnentafelOptions& options, std::ostream& out, std::ostream& err) {
  return runReportingFailures(err, [&] {
    ChartCommandOutput output(options.chart, out);
    PosixFileSystem files = PosixFileSystem::withNativeNames();
    ChartSource source(files, options.chart.source, err, options.chart.verbose);
    source.keepLargeIndexIn(files, temporaryDirectory());
    const int rin = chosenIndividual(source, options.who);
    // Read as the dialogue reads the number typed at its prompt.
    RecordChannel& index = source.buildIndex(rin, numericValue(options.generations));

    SourceChartFiles chartFiles(source);
    ChartOutput sinks(nullptr, output.chartFile(), output.printer());
    ChartRun run{chartFiles, sinks, options.chart.rins};
    if (PrinterPort* printer = output.printer()) {
      // Titled as the dialogue titles the job.
      output.setJobTitle("Ahnentafel chart of " + source.listing(rin).name + " (" + std::to_string(rin) + ")");
      selectAhnentafelPrinter(*printer);
    }
    writeAhnentafelChart(run, index, output.printer());
    writeChartTrailer(sinks);
    output.finish();
    return 0;
  });
}

}  // namespace

void addAhnentafelCommand(CLI::App& app, CommandAction& action) {
  CLI::App* command = app.add_subcommand(
      "ahnentafel",
      "Print the Ahnentafel chart of one individual. Every ancestor stands under the banner of its generation. SOURCE is "
      "a PAF data directory, which is only read, or a GEDCOM file, read into memory; the ancestor index is built in "
      "memory, so nothing is written beside either. The chart is the dialogue's: -o FILE.txt holds the bytes of "
      "its AHNENTAF.TXT.");
  auto options = std::make_shared<AhnentafelOptions>();
  addChartCommandOptions(*command, options->chart, "AHNENTAF.TXT");
  command
      ->add_option_function<std::string>(
          "-p,--person", [options](const std::string& who) { options->who = who; },
          BaseIndividualHelp)
      ->type_name("WHO");
  command
      ->add_option("-g,--generations", options->generations,
                   "the number of generations, read as the\ndialogue reads it (default: 10)")
      ->type_name("N");
  command->callback([&action, options] {
    action = [options] { return runAhnentafel(*options, std::cout, std::cerr); };
  });
}

}  // namespace kinrow::cli
