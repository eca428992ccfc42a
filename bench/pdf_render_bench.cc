// The printer stream of an Ahnentafel chart of about 1,000 pages laid out
// as PDF pages by `kinrow render STREAM -o OUT.pdf --paper a4`, each run a
// whole process (its start, the loading of cairo and fontconfig, the
// reading of the stream, the pages, the PDF put in place), against the
// common Unix route for the same text, where it is installed: iconv -f
// CP437 -t UTF-8 | enscript -f Courier7 -o - | ps2pdf - out.pdf, run in turn.
// Pages per second, bytes per page and the peak memory of each.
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
#include "process_run.h"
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

using kinrow::bench::median;

// One whole `kinrow render` process: its time, its peak memory and the
// size of the PDF it wrote.
Measured renderProcess(const fs::path& program, const fs::path& stream, const fs::path& out) {
  Measured m;
  fs::remove(out);
  const kinrow::bench::ProcessRun run = kinrow::bench::runProcess(
      {program.string(), "render", stream.string(), "-o", out.string(), "--paper", "a4"},
      kinrow::bench::ProcessFiles("/dev/null", "/dev/null"));
  m.seconds = run.seconds;
  m.peakKiB = static_cast<long>(run.peakMiB * 1024);
  std::error_code ignored;
  m.bytes = fs::file_size(out, ignored);
  m.ok = m.bytes > 0;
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

  const fs::path program = fs::canonical("/proc/self/exe").parent_path() / "kinrow";
  const fs::path streamFile = directory / "chart.prn";
  std::ofstream(streamFile, std::ios::binary) << stream;

  const bool haveRoute = std::system("command -v enscript >/dev/null && command -v ps2pdf >/dev/null && "
                                     "command -v iconv >/dev/null") == 0;
  const fs::path out = directory / "enscript.pdf";
  const std::string command = "iconv -f CP437 -t UTF-8 '" + (directory / "chart.txt").string() +
                              "' | enscript -q -f Courier7 -o - | ps2pdf - '" + out.string() + "'";
  if (haveRoute) std::ofstream(directory / "chart.txt", std::ios::binary) << chartText(stream);
  std::vector<double> ours, theirs;
  Measured oursLast, theirsLast;
  for (int run = 0; run < Runs; ++run) {
    oursLast = renderProcess(program, streamFile, directory / "kinrow.pdf");
    ours.push_back(oursLast.seconds);
    if (haveRoute) {
      theirsLast = runCommand(command, out);
      theirs.push_back(theirsLast.seconds);
    }
  }
  oursLast.pages = pdfPages(directory / "kinrow.pdf");
  report("kinrow render (A4, whole process)", oursLast, median(ours));
  char row[256];
  std::snprintf(row, sizeof row, "%.2f s, %.0f pages/s, %.1f MiB", median(ours), oursLast.pages / median(ours),
                static_cast<double>(oursLast.peakKiB) / 1024);
  std::string anchor = "none: enscript and ghostscript are not installed", ratio = "-";
  if (!haveRoute) {
    std::printf("iconv | enscript | ps2pdf: not installed (Debian packages enscript, ghostscript)\n");
  } else {
    theirsLast.pages = pdfPages(out);
    report("iconv | enscript -f Courier7 | ps2pdf", theirsLast, median(theirs));
    const double perPage = (median(theirs) / std::max(theirsLast.pages, 1)) / (median(ours) / std::max(oursLast.pages, 1));
    std::printf("KINROW is %.1fx faster per page\n", perPage);
    char text[128];
    std::snprintf(text, sizeof text, "iconv | enscript | ps2pdf %.2f s for %d pages", median(theirs), theirsLast.pages);
    anchor = text;
    std::snprintf(text, sizeof text, "%.1fx faster per page", perPage);
    ratio = text;
  }
  std::printf("medians of %d runs, each a whole process (the route a whole pipeline), in turn\n", Runs);
  // A row of the table bench/run_all prints.
  std::printf("@|PDF pages of an Ahnentafel printer stream, %d pages (kinrow render)|%s|%s|%s|measured\n", oursLast.pages,
              row, anchor.c_str(), ratio.c_str());
  fs::remove_all(directory);
  return oursLast.ok ? 0 : 1;
}
