#include "cli/picture_file.h"

#include <CLI/CLI.hpp>

#include "cli/command_failure.h"
#include "cli/chart_source.h"
#include "io/put_in_place.h"
#include "printing/paper_size.h"

namespace kinrow::cli {

namespace {

// A list "a, b, c ..." broken into lines of the help's right column.
std::string wrappedNames(const std::string& names) {
  constexpr std::size_t Width = 48;
  std::string out;
  std::size_t lineStart = 0;
  std::size_t start = 0;
  while (start < names.size()) {
    std::size_t end = names.find(", ", start);
    const std::string word = names.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
    if (out.size() - lineStart + word.size() + 1 > Width && out.size() > lineStart) {
      out.back() = '\n';
      lineStart = out.size();
    }
    out += word;
    out += ' ';
    if (end == std::string::npos) break;
    start = end + 2;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace

std::string paperNamesForHelp() { return wrappedNames(printing::knownPaperNames()); }

void addPaperOptions(CLI::App& command, std::string& paper, bool& landscape) {
  command
      .add_option("--paper", paper,
                  "the paper, one of\n" + paperNamesForHelp() + "\n(default: PAPERSIZE, the system's setting, A4)")
      ->type_name("NAME")
      ->check([](const std::string& name) {
        return printing::paperSizeNamed(name) ? std::string() : "unknown paper " + name;
      });
  command.add_flag("--landscape", landscape, "the paper on its side");
}

void addDpiOption(CLI::App& command, double& dpi) {
  command.add_option("--dpi", dpi, "the resolution of PNG pages, 36 to 600\n(default: 150)")
      ->type_name("DPI")
      ->check(CLI::Range(LeastDpi, MostDpi));
}

void writePictureFile(FileSystem& files, const std::string& name, const std::string& source,
                      const std::function<printing::CanvasResult(const printing::CanvasOutput&)>& paint) {
  OutputWriter out(files, name, RunInputs{source}, OutputOptions{.refusePafNames = true});
  Status written = out.open();
  if (!written.ok()) throw CommandFailure(shownArgument(name) + ": " + written.reason());
  const printing::CanvasResult painted = paint([&out, &written](std::string_view piece) {
    if (written.ok()) written = out.write(piece);
    return written.ok();
  });
  if (!written.ok()) throw CommandFailure(shownArgument(name) + ": " + written.reason());
  if (!painted.ok) {
    out.abandon();
    throw CommandFailure(shownArgument(name) + ": " + painted.problem);
  }
  if (written = out.commit(); !written.ok()) throw CommandFailure(shownArgument(name) + ": " + written.reason());
}

}  // namespace kinrow::cli
