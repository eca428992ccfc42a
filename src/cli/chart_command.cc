#include "cli/chart_command.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>

#include "charts/finish_chart.h"
#include "io/data_set_names.h"
#include "cli/locale_text.h"
#include "cli/picture_file.h"
#include "cli/standard_output.h"
#include "io/failure.h"
#include "io/printer_setting.h"
#include "io/put_in_place.h"
#include "platform/posix_file_system.h"
#include "platform/posix_platform.h"
#include "platform/posix_printer.h"
#include "printing/paper_size.h"
#include "printing/pdf_printer.h"
#include "printing/pdf_writer.h"

namespace kinrow::cli {

namespace {

enum class ChartOutputForm { StandardOutput, Text, Pdf, PrinterStream };

const std::vector<std::string> ChartExtensions{".txt", ".pdf", ".prn"};

// -o was checked against ChartExtensions as the command line was read, so
// an OUT given ends in one of the three.
ChartOutputForm formOf(const std::string& output) {
  if (output.empty()) return ChartOutputForm::StandardOutput;
  const std::string extension = outputExtension(output, ChartExtensions);
  if (extension == ".txt") return ChartOutputForm::Text;
  if (extension == ".pdf") return ChartOutputForm::Pdf;
  return ChartOutputForm::PrinterStream;
}

// A failure whose reason says it all ("OUT.txt: cannot be written: ...").
class StatedFailureHandler final : public FailureHandler {
 public:
  void handle(const Failure& failure) override {
    throw CommandFailure(failure.reason.empty() ? "the chart cannot be written" : failure.reason);
  }
};

// Lines or bytes into an output that is put in place once whole.
class WriterTextFile final : public TextFile {
 public:
  explicit WriterTextFile(OutputWriter& writer) : writer_(writer) {}
  IoStatus write(std::string_view bytes) override { return writer_.write(bytes).kind(); }
  IoStatus flush() override { return IoStatus::Ok; }
  IoStatus close() override { return IoStatus::Ok; }
  std::string failureReason() const override { return shownArgument(writer_.name()) + ": cannot be written: " + writer_.problem(); }

 private:
  OutputWriter& writer_;
};

// The chart file's lines on standard output as the locale spells them, a
// line ended by LF, a carriage return in a line (the descendant chart's
// first spouse line starts with one) left out; written a block at a time.
class LocaleTextFile final : public TextFile {
 public:
  explicit LocaleTextFile(std::ostream& out) : out_(out) {}
  IoStatus write(std::string_view bytes) override {
    localeText_.append(buffer_, bytes);
    return buffer_.size() >= Block ? drain() : IoStatus::Ok;
  }
  IoStatus writeLine(std::string_view line) override {
    while (!line.empty() && line.front() == '\r') line.remove_prefix(1);
    localeText_.append(buffer_, line);
    buffer_.push_back('\n');
    return buffer_.size() >= Block ? drain() : IoStatus::Ok;
  }
  IoStatus flush() override { return drain(); }
  IoStatus close() override { return drain(); }
  std::string failureReason() const override {
    return std::string("standard output cannot be written: ") + std::strerror(error_);
  }

 private:
  static constexpr std::size_t Block = 64 * 1024;
  // A reader that has gone ends the command at once, with no word.
  IoStatus drain() {
    errno = 0;  // what a failed write sets is its reason
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
    error_ = standardOutputError(out_);
    if (error_ == EPIPE) throw StandardOutputGone();
    return error_ == 0 ? IoStatus::Ok : IoStatus::Other;
  }

  std::ostream& out_;
  LocaleText localeText_;
  std::string buffer_;
  int error_ = 0;
};

// The printer stream: kept in memory for a PDF (laid out once whole, as
// the pdf: destinations lay out a job), written on into a .prn output, and
// for --print handed to the printer as it comes.
class StreamPrinter final : public Printer {
 public:
  StreamPrinter(std::string* kept, OutputWriter* file, Printer* printer) : kept_(kept), file_(file), printer_(printer) {}
  IoStatus probe() override { return printer_ ? state(printer_->probe()) : IoStatus::Ok; }
  IoStatus write(std::string_view bytes) override {
    if (kept_) kept_->append(bytes);
    if (file_) {
      if (const Status written = file_->write(bytes); !written.ok()) {
        reason_ = shownArgument(file_->name()) + ": cannot be written: " + written.reason();
        return written.kind();
      }
    }
    return printer_ ? state(printer_->write(bytes)) : IoStatus::Ok;
  }
  IoStatus endJob() override { return printer_ ? state(printer_->endJob()) : IoStatus::Ok; }
  std::string failureReason() const override { return reason_; }

 private:
  IoStatus state(IoStatus status) {
    if (status != IoStatus::Ok) {
      const std::string why = printer_->failureReason();
      reason_ = "the printer (KINROW_PRINTER): " + (why.empty() ? std::string("not on line") : why);
    }
    return status;
  }

  std::string* kept_;
  OutputWriter* file_;
  Printer* printer_;
  std::string reason_;
};

}  // namespace

struct ChartCommandOutput::Parts {
  ChartOutputForm form = ChartOutputForm::StandardOutput;
  std::unique_ptr<OutputWriter> writer;  // -o
  LocaleTextFile* standardOutput = nullptr;
  std::string stream;  // the printer stream of a PDF
  StatedFailureHandler handler;
  std::unique_ptr<PosixPrinter> raw;
  Printer* given = nullptr;  // the context's printer, when --print goes there
  std::unique_ptr<printing::PdfPrinter> pdf;
  std::unique_ptr<StreamPrinter> printer;
};

ChartCommandOutput::ChartCommandOutput(const ChartCommandOptions& options, std::ostream& out, FileSystem& files,
                                       Printer* printer)
    : parts_(std::make_unique<Parts>()) {
  open(options, out, files, printer);
}

void ChartCommandOutput::open(const ChartCommandOptions& options, std::ostream& out, FileSystem& files,
                              Printer* printer) {
  Parts& p = *parts_;
  p.form = formOf(options.output);
  if (p.form != ChartOutputForm::StandardOutput) {
    // What the chart is made from, SOURCE and the files of a data set in
    // it, is never what it is written over. Looked at before anything is
    // read, so a name that cannot be written costs no chart.
    RunInputs inputs{options.source};
    for (std::string_view name : PafDataFileNames) inputs.add(fileInDirectory(options.source, name));
    p.writer = std::make_unique<OutputWriter>(files, options.output, std::move(inputs),
                                              OutputOptions{.refusePafNames = true});
    if (const Status opened = p.writer->open(); !opened.ok())
      throw CommandFailure(shownArgument(options.output) + ": cannot be written: " + opened.reason());
  }
  if (p.form == ChartOutputForm::StandardOutput) {
    auto file = std::make_unique<LocaleTextFile>(out);
    p.standardOutput = file.get();
    chartFile_ = std::make_unique<TextChannel>(std::move(file), p.handler);
  } else if (p.form == ChartOutputForm::Text) {
    chartFile_ = std::make_unique<TextChannel>(std::make_unique<WriterTextFile>(*p.writer), p.handler);
  }
  const bool pdf = p.form == ChartOutputForm::Pdf;
  const bool prn = p.form == ChartOutputForm::PrinterStream;
  if (!pdf && !prn && !options.print) return;
  Printer* destination = nullptr;
  if (options.print && printer != nullptr) {
    destination = p.given = printer;
  } else if (options.print) {
    // A printer command that goes away is a failure of the job, not the
    // end of the program.
    ignoreBrokenPipes();
    const PrinterDestination where = parsePrinterDestination(std::getenv("KINROW_PRINTER"));
    p.raw = std::make_unique<PosixPrinter>(where);
    protectDataSetFiles(*p.raw);
    // Nor the GEDCOM file the chart is read from.
    p.raw->protectFiles({options.source});
    if (where.pdf()) {
      p.pdf = std::make_unique<printing::PdfPrinter>(*p.raw, paperOrSystem(""));
      destination = p.pdf.get();
    } else {
      destination = p.raw.get();
    }
  }
  p.printer = std::make_unique<StreamPrinter>(pdf ? &p.stream : nullptr, prn ? p.writer.get() : nullptr, destination);
  printer_ = std::make_unique<PrinterPort>(*p.printer, p.handler);
}

ChartCommandOutput::~ChartCommandOutput() = default;

void ChartCommandOutput::setJobTitle(const std::string& cp437Title) {
  if (parts_->raw) {
    parts_->raw->setJobTitle(LocaleText()(cp437Title));
  } else if (parts_->given) {
    parts_->given->titleJob(cp437Title);
  }
}

void ChartCommandOutput::finish() {
  Parts& p = *parts_;
  if (printer_) {
    resetChartPrinter(*printer_);
    printer_->endJob(Loc::TrailerPrinterJob);
  }
  if (p.standardOutput && p.standardOutput->flush() != IoStatus::Ok)
    throw CommandFailure(p.standardOutput->failureReason());
  if (!p.writer) return;
  const std::string name = shownArgument(p.writer->name());
  if (p.form == ChartOutputForm::Pdf) {
    const printing::PdfResult result = printing::writePdf(
        p.stream, paperOrSystem(""), [&p](std::string_view piece) { return p.writer->write(piece).ok(); });
    if (!result.ok && p.writer->problem().empty())
      throw CommandFailure(name + ": no PDF written: " + result.problem);
    if (!result.ok) throw CommandFailure(name + ": cannot be written: " + p.writer->problem());
  }
  if (const Status committed = p.writer->commit(); !committed.ok())
    throw CommandFailure(name + ": cannot be written: " + committed.reason());
}

std::string ChartCommandOutput::asLocaleText(std::string_view chartFile) {
  std::ostringstream out;
  LocaleTextFile file(out);
  while (!chartFile.empty()) {
    std::size_t end = chartFile.find("\r\n");
    const bool ended = end != std::string_view::npos;
    if (!ended) end = chartFile.size();
    file.writeLine(chartFile.substr(0, end));
    chartFile.remove_prefix(ended ? end + 2 : end);
  }
  file.flush();
  return out.str();
}

void addChartCommandOptions(CLI::App& command, ChartCommandOptions& options, const std::string& chartName) {
  addSourceOption(command, options.source);
  command.add_flag("--rins", options.rins, "print the RIN numbers on the chart");
  addOutputOption(command, options.output, ChartExtensions,
                  "FILE.txt: the chart file as the dialogue writes\n" + chartName +
                      " (code page 437, CR LF);\nFILE.pdf: the printer's pages;\nFILE.prn: the raw printer stream\n"
                      "(default: the chart text on standard output)");
  command.add_flag("--print", options.print, "send the chart to the printer KINROW_PRINTER\nnames, as the dialogue's P does");
  addVerboseOption(command, options.verbose);
}

void protectDataSetFiles(PosixPrinter& printer) {
  printer.protectNames(dataSetFileNames());
}

std::string temporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

}  // namespace kinrow::cli
