// The printer stream of an Ahnentafel chart of about 1,000 pages laid out
// as PDF pages (the renderer and the cairo writer, as the pdf: destinations
// and `kinrow render` do it), against the common Unix route for the same
// text: iconv -f CP437 -t UTF-8 | enscript -f Courier7 -o - | ps2pdf - out.pdf.
// Pages per second, bytes per page and the peak memory of each, the PDF
// rendered in a child process so its peak is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "printing/paper_size.h"
#include "printing/pdf_writer.h"
#include "support/chart_stream.h"

#ifndef KINROW_BENCH_RUNS
#define KINROW_BENCH_RUNS 3
#endif

namespace {

namespace fs = std::filesystem;

// About 43 entries fill a page of the chart.
constexpr int Entries = 43000;
constexpr int Runs = KINROW_BENCH_RUNS;

struct Measured {
  double seconds = 0;
  long peakKiB = 0;
  std::uintmax_t bytes = 0;
  int pages = 0;
  bool ok = false;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Renders in a child process: its time, its peak resident memory and the
// size of the PDF it wrote.
Measured renderInChild(const std::string& stream, const fs::path& out) {
  Measured m;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    std::FILE* file = std::fopen(out.c_str(), "wb");
    if (file == nullptr) ::_exit(2);
    const auto result = kinrow::printing::writePdf(stream, kinrow::printing::defaultPaperSize(),
                                                   [file](std::string_view bytes) {
                                                     return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
                                                   });
    ::_exit(result.ok && std::fclose(file) == 0 ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return m;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.peakKiB = usage.ru_maxrss;
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::error_code ignored;
  m.bytes = fs::file_size(out, ignored);
  return m;
}

// A shell command's time and the peak memory of its biggest process.
Measured runCommand(const std::string& command, const fs::path& out) {
  Measured m;
  rusage before{};
  ::getrusage(RUSAGE_CHILDREN, &before);
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage after{};
  ::getrusage(RUSAGE_CHILDREN, &after);
  m.peakKiB = after.ru_maxrss;  // the largest of all children so far
  m.ok = status == 0;
  std::error_code ignored;
  m.bytes = fs::file_size(out, ignored);
  return m;
}

int pdfPages(const fs::path& pdf) {
  const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null | sed -n 's/^Pages: *//p'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  int pages = 0;
  if (std::fscanf(pipe, "%d", &pages) != 1) pages = 0;
  ::pclose(pipe);
  return pages;
}

// The chart text of the stream: the printer codes the chart sends taken
// out, the form feeds kept (enscript starts a page at each).
std::string chartText(std::string stream) {
  const std::string codes[] = {"\x1bP", "\x1bl\x0a", "\x1bQ\x92", "\x1b" "0", "\x1b" "2", std::string("\x1bl\0", 3),
                               "\x0f", "\x12"};
  for (const std::string& code : codes) {
    std::string kept;
    kept.reserve(stream.size());
    std::size_t from = 0;
    for (std::size_t at; (at = stream.find(code, from)) != std::string::npos; from = at + code.size()) {
      kept.append(stream, from, at - from);
    }
    kept.append(stream, from, std::string::npos);
    stream.swap(kept);
  }
  return stream;
}

void report(const char* what, const Measured& m, double seconds) {
  std::printf("%-44s %6d pages  %8.2f s  %8.0f pages/s  %7.0f bytes/page  peak %6.1f MiB%s\n", what, m.pages,
              seconds, m.pages / seconds, m.pages > 0 ? static_cast<double>(m.bytes) / m.pages : 0.0,
              static_cast<double>(m.peakKiB) / 1024, m.ok ? "" : "  (FAILED)");
}

}  // namespace

int main() {
  std::random_device random;
  const fs::path directory = fs::temp_directory_path() / ("kinrow_pdf_bench_" + std::to_string(random()));
  fs::create_directories(directory);

  const std::string stream = kinrow::test::ahnentafelPrinterStream(Entries);
  const auto formFeeds = std::count(stream.begin(), stream.end(), '\f');
  std::printf("printer stream of an Ahnentafel chart of %d entries: %.1f MB, %ld form feeds\n", Entries,
              static_cast<double>(stream.size()) / 1e6, static_cast<long>(formFeeds));

  std::vector<double> ours;
  Measured oursLast;
  for (int run = 0; run < Runs; ++run) {
    oursLast = renderInChild(stream, directory / "kinrow.pdf");
    ours.push_back(oursLast.seconds);
  }
  oursLast.pages = pdfPages(directory / "kinrow.pdf");
  report("KINROW renderer + cairo (A4)", oursLast, median(ours));

  const bool haveRoute = std::system("command -v enscript >/dev/null && command -v ps2pdf >/dev/null && "
                                     "command -v iconv >/dev/null") == 0;
  if (!haveRoute) {
    std::printf("iconv | enscript | ps2pdf: not installed (Debian packages enscript, ghostscript)\n");
  } else {
    { std::ofstream(directory / "chart.txt", std::ios::binary) << chartText(stream); }
    const fs::path out = directory / "enscript.pdf";
    const std::string command = "iconv -f CP437 -t UTF-8 '" + (directory / "chart.txt").string() +
                                "' | enscript -q -f Courier7 -o - | ps2pdf - '" + out.string() + "'";
    std::vector<double> theirs;
    Measured theirsLast;
    for (int run = 0; run < Runs; ++run) {
      theirsLast = runCommand(command, out);
      theirs.push_back(theirsLast.seconds);
    }
    theirsLast.pages = pdfPages(out);
    report("iconv | enscript -f Courier7 | ps2pdf", theirsLast, median(theirs));
    std::printf("KINROW is %.1fx faster per page\n",
                (median(theirs) / std::max(theirsLast.pages, 1)) / (median(ours) / std::max(oursLast.pages, 1)));
  }
  fs::remove_all(directory);
  return 0;
}
