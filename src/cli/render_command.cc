// `kinrow render STREAM [-o OUT.pdf] [--paper NAME]`: a saved printer stream
// (what a path destination collected) laid out as PDF pages, as the printer
// destinations pdf:FILE and the spooler lay out a chart.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "cli/chart_source.h"
#include "cli/picture_file.h"
#include "cli/subcommands.h"
#include "io/put_in_place.h"
#include "platform/platform.h"
#include "platform/printable_text.h"
#include "printing/paper_size.h"
#include "printing/pdf_writer.h"
#include "printing/printer_text.h"

namespace kinrow::cli {

namespace {

// STREAM with its extension (if any) replaced by .pdf.
std::string pdfNameFor(const std::string& stream) {
  const std::size_t slash = stream.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = stream.find_last_of('.');
  const std::string stem = dot != std::string::npos && dot > nameStart ? stream.substr(0, dot) : stream;
  return stem + ".pdf";
}

struct RenderOptions {
  std::string stream;
  std::string output;
  std::string paper;
};

int runRender(const RenderOptions& options, CommandContext& context) {
  const std::string& stream = options.stream;
  const printing::PaperSize paper = paperOrSystem(options.paper);
  const std::string output = options.output.empty() ? pdfNameFor(stream) : options.output;
  const std::string shownStream = shownArgument(stream);
  const std::string shownOutput = shownArgument(output);
  if (output == stream)
    throw CommandFailure(shownOutput + ": the PDF would replace the stream; name another with -o");

  // The stream is read through the program's file system, as every file it
  // reads is: a directory, a device or a name the system cannot spell is
  // refused with the system's reason, never taken for a stream. It is read
  // a part at a time, twice (the pages are measured before they are drawn),
  // so memory stays the same however long it is.
  FileSystem& files = context.files;
  std::unique_ptr<RecordFile> in;
  std::uint64_t length = 0;
  IoStatus read = files.openRecordFile(stream, RecordAccess::ReadOnly, in);
  if (read == IoStatus::Ok) read = in->length(length);
  std::string part;
  if (read == IoStatus::Ok) {
    part.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, printing::PrinterTextSample)));
    read = in->read(0, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(part.data()), part.size()));
  }
  if (read != IoStatus::Ok) {
    const std::string why = in ? in->failureReason() : files.failureReason();
    throw CommandFailure(shownStream + ": cannot be read" + (why.empty() ? "" : ": " + why));
  }
  if (!printing::looksLikePrinterText(part))
    throw CommandFailure(shownStream +
                         ": not a printer stream of text (its first part is mostly codes no chart prints); no PDF "
                         "written");
  const printing::StreamSource source = [&in, &part, length](const printing::StreamFeed& feed, std::string& problem) {
    for (std::uint64_t offset = 0; offset < length;) {
      part.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length - offset, printing::PrinterTextSample)));
      if (in->read(offset, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(part.data()), part.size())) !=
          IoStatus::Ok) {
        problem = in->failureReason();
        return false;
      }
      feed(part);
      offset += part.size();
    }
    return true;
  };

  // The document goes to a temporary of its own first, so a failure leaves
  // no half-written PDF under the name asked for; the stream itself, by
  // whatever spelling, is never replaced.
  OutputWriter out(files, output, RunInputs{stream}, OutputOptions{.refusePafNames = true});
  const auto cannotWrite = [&](const Status& status) {
    return CommandFailure(shownOutput + ": cannot be written: " + status.reason());
  };
  Status written = out.open();
  if (!written.ok()) throw cannotWrite(written);
  const printing::PdfResult result = printing::writePdf(source, paper, [&out, &written](std::string_view piece) {
    if (written.ok()) written = out.write(piece);
    return written.ok();
  });
  if (!written.ok()) throw cannotWrite(written);
  if (!result.ok || result.pages == 0) {
    const std::string why = !result.ok ? result.problem : "the stream prints nothing";
    throw CommandFailure(shownStream + ": no PDF written: " + why);
  }
  in->close();
  if (written = out.commit(); !written.ok()) throw cannotWrite(written);
  // The summary goes to standard error: standard output carries only data
  // (the PDF itself, when it is written there).
  std::ostream& summary = context.err;
  summary << shownOutput << ": " << result.pages << (result.pages == 1 ? " page" : " pages") << " on " << paper.name;
  if (result.scale < 1.0) summary << ", scaled to " << static_cast<int>(result.scale * 100 + 0.5) << "%";
  summary << "\n";
  return 0;
}

}  // namespace

void addRenderCommand(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<RenderOptions>();
  CLI::App& command = addCommand(
      app, action, "render",
      "Lay out a saved printer stream as PDF pages. The stream is what a path in KINROW_PRINTER collected; the "
      "pages are those the pdf: destinations print.",
      [options](CommandContext& context) { return runRender(*options, context); });
  command.add_option("STREAM", options->stream, "the printer stream to lay out")->required()->type_name("FILE");
  addOutputOption(command, options->output, {".pdf"}, "the PDF file to write (default: STREAM with the extension .pdf)")
      ->type_name("OUT.pdf");
  command
      .add_option("--paper", options->paper,
                  "the paper: " + printing::knownPaperNames() + " (default: PAPERSIZE, the system's setting, A4)")
      ->type_name("NAME")
      ->check([](const std::string& name) {
        return printing::paperSizeNamed(name) ? std::string() : "unknown paper " + name;
      });
}

}  // namespace kinrow::cli
