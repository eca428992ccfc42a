#include "cli/picture_file.h"

#include <CLI/CLI.hpp>

#include <map>
#include <memory>

#include "cli/command_failure.h"
#include "cli/chart_source.h"
#include "io/put_in_place.h"
#include "platform/system_paper.h"
#include "printing/paper_size.h"

namespace kinrow::cli {

std::string wrappedNames(const std::string& names, std::size_t columns) {
  std::string out;
  std::size_t lineStart = 0;
  std::size_t start = 0;
  while (start < names.size()) {
    std::size_t end = names.find(", ", start);
    const std::string word = names.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
    // The line so far ends in the blank after its last word.
    if (out.size() - lineStart + word.size() > columns && out.size() > lineStart) {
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

std::string paperNamesForHelp() { return wrappedNames(printing::knownPaperNames(), 47); }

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

printing::PaperSize paperOrSystem(const std::string& name) {
  return printing::paperSizeNamed(name.empty() ? systemPaperName() : name).value_or(printing::defaultPaperSize());
}

ChosenPaper chosenPaper(const std::string& name, bool landscape) {
  ChosenPaper chosen{paperOrSystem(name), 0, 0, ""};
  chosen.width = chosen.paper.widthPoints;
  chosen.height = chosen.paper.heightPoints;
  if (landscape != (chosen.width > chosen.height)) std::swap(chosen.width, chosen.height);
  chosen.text = chosen.paper.name + (landscape ? " landscape" : "");
  return chosen;
}

void refuseTooLargePng(double width, double height, double dpi, const std::string& paperText) {
  const auto [across, down] = printing::Canvas::pixelSize(width, height, dpi);
  if (across > printing::Canvas::MostPixels || down > printing::Canvas::MostPixels)
    throw CommandFailure("a page of " + paperText + " at " + std::to_string(static_cast<int>(dpi)) +
                         " dpi is too large for a PNG image");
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

void writePageFiles(FileSystem& files, const std::vector<std::string>& names, const std::string& source,
                    const std::function<printing::CanvasResult(std::size_t, const printing::CanvasOutput&)>& paintPage) {
  for (std::size_t p = 0; p < names.size(); ++p) {
    try {
      writePictureFile(files, names[p], source,
                       [&paintPage, p](const printing::CanvasOutput& out) { return paintPage(p, out); });
    } catch (const CommandFailure& failure) {
      if (p == 0) throw;
      // What was put in place before stays: the user is told where.
      throw CommandFailure(failure.what(), {"kinrow: " + std::to_string(p) + (p == 1 ? " page was" : " pages were") +
                                            " written before it, " + shownArgument(names.front()) + " first"});
    }
  }
}

std::vector<std::string> pageFileNames(const std::string& output, const std::string& extension,
                                       const std::vector<bool>& indexPage) {
  const std::string stem = output.substr(0, output.size() - extension.size());
  std::vector<std::string> names;
  names.reserve(indexPage.size());
  int indexPages = 0;
  for (std::size_t p = 0; p < indexPage.size(); ++p) {
    if (!indexPage[p]) {
      names.push_back(p == 0 ? output : stem + "-" + std::to_string(p + 1) + extension);
    } else {
      ++indexPages;
      names.push_back(stem + "-index" + (indexPages > 1 ? "-" + std::to_string(indexPages) : "") + extension);
    }
  }
  return names;
}

printing::SvgLinkTarget linksAcrossFiles(const std::vector<std::string>& names,
                                         const std::function<std::vector<std::string>(std::size_t)>& destinationsOf) {
  // The pages are written side by side: a link names its file without the
  // directory.
  auto fileOf = std::make_shared<std::map<std::string, std::string>>();
  for (std::size_t p = 0; p < names.size(); ++p) {
    const std::size_t slash = names[p].find_last_of('/');
    const std::string file = slash == std::string::npos ? names[p] : names[p].substr(slash + 1);
    for (std::string& d : destinationsOf(p)) (*fileOf)[std::move(d)] = file;
  }
  return [fileOf](const std::string& destination) {
    const auto it = fileOf->find(destination);
    return it == fileOf->end() ? std::string() : it->second + "#" + destination;
  };
}

printing::SvgLinkTarget linksAcrossFiles(const std::vector<std::string>& names, const picture::Picture& picture) {
  return linksAcrossFiles(names, [&picture](std::size_t p) {
    std::vector<std::string> destinations;
    if (p < picture.pages.size())
      for (const picture::Destination& d : picture.pages[p].destinations) destinations.push_back(d.name);
    return destinations;
  });
}

std::string writtenFiles(const std::vector<std::string>& written) {
  if (written.empty()) return std::string();
  std::string shown = shownArgument(written.front());
  if (written.size() > 1) shown += " ... " + shownArgument(written.back());
  return shown;
}

}  // namespace kinrow::cli
