#include "cli/chart_command.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "charts/finish_chart.h"
#include "cli/locale_text.h"
#include "cli/standard_output.h"
#include "io/failure.h"
#include "io/printer_setting.h"
#include "io/put_in_place.h"
#include "platform/posix_file_system.h"
#include "platform/posix_platform.h"
#include "platform/posix_printer.h"
#include "platform/signal_cleanup.h"
#include "platform/system_paper.h"
#include "printing/paper_size.h"
#include "printing/pdf_printer.h"
#include "printing/pdf_writer.h"

namespace kinrow::cli {

namespace {

enum class ChartOutputForm { StandardOutput, Text, Pdf, PrinterStream };

std::string lowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

ChartOutputForm formOf(const std::string& output) {
  if (output.empty()) return ChartOutputForm::StandardOutput;
  const std::string name = lowerAscii(output);
  if (name.ends_with(".txt")) return ChartOutputForm::Text;
  if (name.ends_with(".pdf")) return ChartOutputForm::Pdf;
  if (name.ends_with(".prn")) return ChartOutputForm::PrinterStream;
  throw CommandFailure(shownArgument(output) +
                       ": the output must be named FILE.txt (the chart file), FILE.pdf (the printer's pages) or "
                       "FILE.prn (the raw printer stream)");
}

// The chart file's lines, kept in memory until the chart is whole.
class StringTextFile final : public TextFile {
 public:
  explicit StringTextFile(std::string& text) : text_(text) {}
  IoStatus write(std::string_view bytes) override {
    text_.append(bytes);
    return IoStatus::Ok;
  }
  IoStatus writeLine(std::string_view line) override {
    text_.append(line);
    text_.append("\r\n");
    return IoStatus::Ok;
  }
  IoStatus flush() override { return IoStatus::Ok; }
  IoStatus close() override { return IoStatus::Ok; }

 private:
  std::string& text_;
};

// The printer stream kept in memory and, for --print, handed to the
// printer as it comes.
class StreamPrinter final : public Printer {
 public:
  StreamPrinter(std::string* kept, Printer* printer) : kept_(kept), printer_(printer) {}
  IoStatus probe() override { return printer_ ? printer_->probe() : IoStatus::Ok; }
  IoStatus write(std::string_view bytes) override {
    if (kept_) kept_->append(bytes);
    return printer_ ? printer_->write(bytes) : IoStatus::Ok;
  }
  IoStatus endJob() override { return printer_ ? printer_->endJob() : IoStatus::Ok; }
  std::string failureReason() const override { return printer_ ? printer_->failureReason() : std::string(); }

 private:
  std::string* kept_;
  Printer* printer_;
};

printing::PaperSize systemPaper() {
  if (auto paper = printing::paperSizeNamed(systemPaperName())) return *paper;
  return printing::defaultPaperSize();
}

// `bytes` as the file `path` through the one way an output is put in
// place: a failure leaves no half-written file, an earlier file of that name
// stays until the new one is whole, and no input of the run is replaced.
void putInPlace(const std::string& path, const RunInputs& inputs, std::string_view bytes) {
  PosixFileSystem files = PosixFileSystem::withNativeNames();
  OutputWriter out(files, path, inputs, OutputOptions{.refusePafNames = true});
  if (!out.open() || !out.write(bytes) || !out.commit())
    throw CommandFailure(shownArgument(path) + ": cannot be written: " + out.problem());
}

}  // namespace

struct ChartCommandOutput::Parts {
  ChartOutputForm form = ChartOutputForm::StandardOutput;
  std::string output;
  RunInputs inputs;
  bool print = false;
  std::string text;    // the chart file's bytes
  std::string stream;  // the printer stream, when -o asks for it
  FileFailureHandler textHandler{"the chart text"};
  FileFailureHandler printerHandler{"the printer (KINROW_PRINTER)"};
  std::unique_ptr<PosixPrinter> raw;
  std::unique_ptr<printing::PdfPrinter> pdf;
  std::unique_ptr<StreamPrinter> printer;
};

ChartCommandOutput::ChartCommandOutput(const ChartCommandOptions& options) : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  p.form = formOf(options.output);
  p.output = options.output;
  // What the chart is made from: SOURCE, and the files of a data set in it.
  p.inputs.add(options.source);
  for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}) p.inputs.add(options.source + "/" + name);
  p.print = options.print;
  chartFile_ = std::make_unique<TextChannel>(std::make_unique<StringTextFile>(p.text), p.textHandler);
  const bool keepStream = p.form == ChartOutputForm::Pdf || p.form == ChartOutputForm::PrinterStream;
  if (!keepStream && !p.print) return;
  Printer* destination = nullptr;
  if (p.print) {
    // A printer command that goes away is a failure of the job, not the
    // end of the program.
    ignoreBrokenPipes();
    const PrinterDestination where = parsePrinterDestination(std::getenv("KINROW_PRINTER"));
    p.raw = std::make_unique<PosixPrinter>(where);
    if (where.pdf()) {
      p.pdf = std::make_unique<printing::PdfPrinter>(*p.raw, systemPaper());
      destination = p.pdf.get();
    } else {
      destination = p.raw.get();
    }
  }
  p.printer = std::make_unique<StreamPrinter>(keepStream ? &p.stream : nullptr, destination);
  printer_ = std::make_unique<PrinterPort>(*p.printer, p.printerHandler);
}

ChartCommandOutput::~ChartCommandOutput() = default;

void ChartCommandOutput::setJobTitle(const std::string& cp437Title) {
  if (parts_->raw) parts_->raw->setJobTitle(LocaleText()(cp437Title));
}

void ChartCommandOutput::finish(std::ostream& out) {
  Parts& p = *parts_;
  if (printer_) {
    resetChartPrinter(*printer_);
    printer_->endJob(Loc::TrailerPrinterJob);
  }
  switch (p.form) {
    case ChartOutputForm::StandardOutput:
      errno = 0;  // what a failed write sets is its reason
      out << asLocaleText(p.text);
      if (const int error = standardOutputError(out)) {
        if (error == EPIPE) throw StandardOutputGone();
        throw CommandFailure(std::string("standard output cannot be written: ") + std::strerror(error));
      }
      break;
    case ChartOutputForm::Text:
      putInPlace(p.output, p.inputs, p.text);
      break;
    case ChartOutputForm::PrinterStream:
      putInPlace(p.output, p.inputs, p.stream);
      break;
    case ChartOutputForm::Pdf: {
      std::string document;
      const printing::PdfResult result = printing::writePdf(p.stream, systemPaper(), [&document](std::string_view piece) {
        document.append(piece);
        return true;
      });
      if (!result.ok) throw CommandFailure(shownArgument(p.output) + ": no PDF written: " + result.problem);
      putInPlace(p.output, p.inputs, document);
      break;
    }
  }
}

std::string ChartCommandOutput::asLocaleText(std::string_view chartFile) {
  const LocaleText localeText;
  std::string out;
  out.reserve(chartFile.size() + chartFile.size() / 8);
  while (!chartFile.empty()) {
    std::size_t end = chartFile.find("\r\n");
    const bool ended = end != std::string_view::npos;
    if (!ended) end = chartFile.size();
    std::string_view line = chartFile.substr(0, end);
    while (!line.empty() && line.front() == '\r') line.remove_prefix(1);
    localeText.append(out, line);
    out.push_back('\n');
    chartFile.remove_prefix(ended ? end + 2 : end);
  }
  return out;
}

void addChartCommandOptions(CLI::App& command, ChartCommandOptions& options, const std::string& chartName) {
  command.add_option("SOURCE", options.source, "a PAF data directory (only read) or a GEDCOM file")->required()->type_name("");
  command.add_flag("--rins", options.rins, "print the RIN numbers on the chart");
  command
      .add_option("-o,--output", options.output,
                  "FILE.txt: the chart file as the dialogue writes\n" + chartName +
                      " (code page 437, CR LF);\nFILE.pdf: the printer's pages;\nFILE.prn: the raw printer stream\n"
                      "(default: the chart text on standard output)")
      ->type_name("OUT")
      ->check([](const std::string& output) {
        try {
          formOf(output);
        } catch (const CommandFailure& failure) {
          return std::string(failure.what());
        }
        return std::string();
      });
  command.add_flag("--print", options.print, "send the chart to the printer KINROW_PRINTER\nnames, as the dialogue's P does");
  command.add_flag("--verbose", options.verbose, "list what reading a GEDCOM file repaired\nor left out");
}

int runReportingFailures(std::ostream& err, const std::function<int()>& body) {
  // A signal that ends a command takes its temporaries and a printer
  // command still running with it.
  installEndingSignalCleanup();
  try {
    return body();
  } catch (const CommandFailure& failure) {
    err << "kinrow: " << failure.what() << '\n';
    for (const std::string& line : failure.details()) err << line << '\n';
    return 1;
  } catch (const StandardOutputGone&) {
    return ExitBrokenPipe;
  }
}

}  // namespace kinrow::cli
