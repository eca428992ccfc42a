// `kinrow render STREAM [-o OUT.pdf] [--paper NAME]`: a saved printer stream
// (what a path destination collected) laid out as PDF pages, as the printer
// destinations pdf:FILE and the spooler lay out a chart.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <span>
#include <string>

#include "cli/subcommands.h"
#include "io/put_in_place.h"
#include "platform/platform.h"
#include "platform/posix_file_system.h"
#include "platform/printable_text.h"
#include "platform/system_paper.h"
#include "printing/paper_size.h"
#include "printing/pdf_writer.h"
#include "printing/printer_text.h"

namespace kinrow::cli {

namespace {

constexpr int RenderFailed = 1;

// STREAM with its extension (if any) replaced by .pdf.
std::string pdfNameFor(const std::string& stream) {
  const std::size_t slash = stream.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = stream.find_last_of('.');
  const std::string stem = dot != std::string::npos && dot > nameStart ? stream.substr(0, dot) : stream;
  return stem + ".pdf";
}

int runRender(const std::string& stream, std::string output, const std::string& paperName) {
  printing::PaperSize paper = printing::defaultPaperSize();
  const std::string named = paperName.empty() ? systemPaperName() : paperName;
  if (auto known = printing::paperSizeNamed(named)) paper = *known;
  if (output.empty()) output = pdfNameFor(stream);
  if (output == stream) {
    std::cerr << "kinrow render: the PDF would replace the stream " << stream << "; name another with -o\n";
    return RenderFailed;
  }

  // The stream is read through the program's file system, as every file it
  // reads is: a directory, a device or a name the system cannot spell is
  // refused with the system's reason, never taken for a stream. It is read
  // a part at a time, twice (the pages are measured before they are drawn),
  // so memory stays the same however long it is.
  PosixFileSystem files = PosixFileSystem::withNativeNames();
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
    std::cerr << "kinrow render: cannot read " << stream << (why.empty() ? "" : ": " + why) << "\n";
    return RenderFailed;
  }
  if (!printing::looksLikePrinterText(part)) {
    std::cerr << "kinrow render: " << stream
              << " is not a printer stream of text (its first part is mostly codes no chart prints); no PDF written\n";
    return RenderFailed;
  }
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
  if (!out.open()) {
    std::cerr << "kinrow render: cannot write " << output << ": " << out.problem() << "\n";
    return RenderFailed;
  }
  bool writeFailed = false;
  const printing::PdfResult result = printing::writePdf(source, paper, [&out, &writeFailed](std::string_view piece) {
    writeFailed = writeFailed || !out.write(piece);
    return !writeFailed;
  });
  if (writeFailed) {
    std::cerr << "kinrow render: cannot write " << output << ": " << out.problem() << "\n";
    return RenderFailed;
  }
  if (!result.ok || result.pages == 0) {
    const std::string why = !result.ok ? result.problem : "the stream prints nothing";
    std::cerr << "kinrow render: no PDF written for " << stream << ": " << why << "\n";
    return RenderFailed;
  }
  in->close();
  if (!out.commit()) {
    std::cerr << "kinrow render: cannot write " << output << ": " << out.problem() << "\n";
    return RenderFailed;
  }
  // A PDF written into a stream may be standard output itself: the
  // summary then goes to standard error, not into the document.
  std::ostream& summary = out.writesInPlace() ? std::cerr : std::cout;
  summary << printableText(output) << ": " << result.pages << (result.pages == 1 ? " page" : " pages") << " on " << paper.name;
  if (result.scale < 1.0) summary << ", scaled to " << static_cast<int>(result.scale * 100 + 0.5) << "%";
  summary << "\n";
  return 0;
}

}  // namespace

void addRenderCommand(CLI::App& app, CommandAction& action) {
  CLI::App* command = app.add_subcommand(
      "render",
      "Lay out a saved printer stream as PDF pages. The stream is what a path in KINROW_PRINTER collected; the "
      "pages are those the pdf: destinations print.");
  auto stream = std::make_shared<std::string>();
  auto output = std::make_shared<std::string>();
  auto paper = std::make_shared<std::string>();
  command->add_option("STREAM", *stream, "the printer stream to lay out")->required()->type_name("FILE");
  command->add_option("-o,--output", *output, "the PDF file to write (default: STREAM with the extension .pdf)")
      ->type_name("OUT.pdf");
  command
      ->add_option("--paper", *paper,
                   "the paper: " + printing::knownPaperNames() + " (default: PAPERSIZE, the system's setting, A4)")
      ->type_name("NAME")
      ->check([](const std::string& name) {
        return printing::paperSizeNamed(name) ? std::string() : "unknown paper " + name;
      });
  command->callback([&action, stream, output, paper] {
    action = [stream, output, paper] { return runRender(*stream, *output, *paper); };
  });
}

}  // namespace kinrow::cli
