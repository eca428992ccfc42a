#include "cli/run_on_posix.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/chart_command.h"
#include "cli/picture_file.h"
#include "io/failure.h"
#include "io/printer_setting.h"
#include "platform/posix_file_system.h"
#include "platform/posix_platform.h"
#include "platform/posix_printer.h"
#include "platform/printable_text.h"
#include "platform/terminal_console.h"
#include "platform/terminal_session.h"
#include "printing/pdf_printer.h"

namespace kinrow {

namespace {

// The printer as the program has it, noting whether the last end of a job
// failed: one that fails as the program ends is reported once the terminal
// is the user's again.
class EndWatch final : public Printer {
 public:
  explicit EndWatch(Printer& printer) : printer_(printer) {}
  IoStatus probe() override { return printer_.probe(); }
  IoStatus write(std::string_view bytes) override { return printer_.write(bytes); }
  IoStatus endJob() override {
    const IoStatus status = printer_.endJob();
    lastEndFailed_ = status != IoStatus::Ok;
    return status;
  }
  std::string failureReason() const override { return printer_.failureReason(); }
  void setWaitNotice(std::function<void()> notice) override { printer_.setWaitNotice(std::move(notice)); }
  void titleJob(std::string_view cp437Title) override { printer_.titleJob(cp437Title); }
  bool lastEndFailed() const { return lastEndFailed_; }

 private:
  Printer& printer_;
  bool lastEndFailed_ = false;
};

// The screen or its transcript cannot be written: the run ends here, as
// an ending signal ends it. A reader that has gone (EPIPE) ends it as it
// ends other programs, with the status of SIGPIPE and no word; any other
// failure is told with the system's reason, and the run has failed.
void endForLostOutput(int error) {
  if (error == EPIPE) TerminalSession::endRun(ExitBrokenPipe, {});
  TerminalSession::endRun(ExitOutputLost, std::string("kinrow: the screen cannot be written to standard output: ") +
                                              std::strerror(error) + "\n");
}

}  // namespace

int runOnPosix(const std::function<int(Platform&)>& program) {
  ignoreBrokenPipes();
  // Standard output that is no terminal (a file, a pipe) gets the screen as
  // plain text.
  const bool screen = isTerminal(StandardOutputFd);
  if (screen) {
    const std::string problem = unusableTerminal();
    if (!problem.empty()) {
      std::fprintf(stderr, "kinrow: %s\n", problem.c_str());
      return ExitScreenTooSmall;
    }
  }

  TerminalSession session(StandardInputFd, StandardOutputFd);
  if (!session.started()) {
    std::fprintf(stderr, "kinrow: the terminal's mode cannot be set: %s\n", std::strerror(session.error()));
    return ExitScreenTooSmall;
  }
  TerminalConsole::Options options;
  options.inputIsTerminal = isTerminal(StandardInputFd);
  options.transcript = !screen;
  options.resized = &TerminalSession::takeResized;
  options.closing = &TerminalSession::setClosing;
  options.outputFailed = &endForLostOutput;
  TerminalConsole console(StandardInputFd, StandardOutputFd, std::move(options));
  PosixFileSystem files;
  const PrinterDestination destination = parsePrinterDestination(std::getenv("KINROW_PRINTER"));
  PosixPrinter raw(destination);
  cli::protectDataSetFiles(raw);
  printing::PdfPrinter pdf(raw, cli::paperOrSystem(""));
  EndWatch printer(destination.pdf() ? static_cast<Printer&>(pdf) : raw);
  // While the printer waits on its destination, the screen shows what the
  // chart has printed so far.
  printer.setWaitNotice([&console] { console.flush(); });
  Platform platform{console, files, printer};
  int status;
  try {
    status = program(platform);
  } catch (...) {
    TerminalSession::restore();
    throw;
  }
  console.finish();
  TerminalSession::restore();
  if (printer.lastEndFailed()) {
    // The reason may be what the printer command said.
    const std::string reason = printableText(printer.failureReason());
    std::fprintf(stderr, "kinrow: the last printer job failed%s%s\n", reason.empty() ? "" : ": ", reason.c_str());
    if (status == ExitNormal) status = ExitPrinterJobFailed;
  }
  return status;
}

}  // namespace kinrow
