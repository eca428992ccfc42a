// What the chart commands (`kinrow ahnentafel`, `kinrow line`) share: the
// options of their output, the sinks the charts' writers get (no screen;
// the chart text and the printer stream collected), and putting them where
// the user asked: standard output in the locale's encoding, a text file of
// the chart file's bytes, a PDF, a raw printer stream, the printer.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "charts/chart_run.h"
#include "cli/chart_source.h"
#include "cli/command_harness.h"
#include "io/file_table.h"
#include "io/printer_port.h"

namespace CLI {
class App;
}

namespace kinrow {
class PosixPrinter;
}

namespace kinrow::cli {

struct ChartCommandOptions {
  std::string source;
  bool rins = false;
  std::string output;  // -o: FILE.txt, FILE.pdf or FILE.prn; empty: standard output
  bool print = false;  // --print: to the KINROW_PRINTER destination
  bool verbose = false;
};

// Adds SOURCE, --rins, -o, --print and --verbose to a chart command.
void addChartCommandOptions(CLI::App& command, ChartCommandOptions& options, const std::string& chartName);

// The PAF files of a chart source as a chart reads them.
class SourceChartFiles final : public ChartFiles {
 public:
  explicit SourceChartFiles(ChartSource& source) : source_(source) {}
  RecordChannel& individuals() override { return source_.individuals(); }
  RecordChannel& names() override { return source_.names(); }
  RecordChannel& marriages() override { return source_.marriages(); }

 private:
  ChartSource& source_;
};

// The sinks of one chart command and what becomes of them.
class ChartCommandOutput {
 public:
  // Opens -o in `files` (or takes `out`, standard output, for the chart
  // text); throws CommandFailure when it cannot be written. --print goes to
  // `printer`, or when it is null to the destination KINROW_PRINTER names.
  ChartCommandOutput(const ChartCommandOptions& options, std::ostream& out, FileSystem& files,
                     Printer* printer = nullptr);
  ~ChartCommandOutput();
  ChartCommandOutput(const ChartCommandOutput&) = delete;
  ChartCommandOutput& operator=(const ChartCommandOutput&) = delete;

  // The chart file's lines, when the chart text is wanted (-o FILE.txt,
  // standard output); null otherwise. Written out as they come.
  TextChannel* chartFile() { return chartFile_.get(); }
  // The printer, when the printer stream is wanted (-o FILE.pdf or
  // FILE.prn, --print); null otherwise.
  PrinterPort* printer() { return printer_.get(); }
  // The spooler's title of the job, for --print.
  void setJobTitle(const std::string& cp437Title);

  // Sends the printer reset, ends the printer's job and puts the chart
  // where it was asked for. Throws CommandFailure when it cannot; an output
  // not finished is dropped, and a file of its name stays as it was.
  void finish();

  // The chart file's bytes as standard output gets them: each CR LF line
  // as a line ended by LF in the locale's encoding, a carriage return in a
  // line (the descendant chart's first spouse line starts with one) left
  // out, control codes as their glyphs.
  static std::string asLocaleText(std::string_view chartFile);

 private:
  void open(const ChartCommandOptions& options, std::ostream& out, FileSystem& files, Printer* printer);

  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::unique_ptr<TextChannel> chartFile_;
  std::unique_ptr<PrinterPort> printer_;
};

// The printer never writes a data set's files or an index, of this data set
// or another, whatever KINROW_PRINTER names.
void protectDataSetFiles(PosixPrinter& printer);

// Where a command keeps its temporary files: TMPDIR, else /tmp.
std::string temporaryDirectory();


}  // namespace kinrow::cli
