// `kinrow fan SOURCE [-p WHO] [-g N] [--shape S] [--colour C] -o OUT ...`:
// the fan chart of one person's ancestors, as a PDF of the fan and the list
// of the names its numbered cells stand for, or as one SVG or PNG file for
// each of those pages.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/fan/fan_ancestors.h"
#include "charts/fan/fan_layout.h"
#include "cli/chart_source.h"
#include "cli/chosen_person.h"
#include "cli/family_source.h"
#include "cli/locale_text.h"
#include "cli/picture_file.h"
#include "cli/subcommands.h"
#include "io/put_in_place.h"
#include "platform/system_paper.h"
#include "printing/canvas.h"
#include "printing/paper_size.h"

namespace kinrow::cli {

namespace {

constexpr int DefaultGenerations = 8;
// A PNG page of more pixels than this takes more than a gigabyte to paint.
constexpr double MostPixels = 256.0 * 1024 * 1024;
constexpr double PointsPerMillimetre = 72.0 / 25.4;

struct FanArguments {
  std::string source;
  std::optional<std::string> who;
  int generations = DefaultGenerations;
  std::string shape = "half";
  std::string colour = "line";
  std::string output;
  std::string paper;
  double dpi = 150;
  bool verbose = false;
};

enum class Format { Pdf, Svg, Png };
const std::vector<std::string> FanExtensions{".pdf", ".svg", ".png"};

// The sheets larger than the printer's papers a fan of many generations
// is printed on, from the smallest.
struct Sheet {
  const char* name;
  double width, height;  // millimetres
};
constexpr Sheet LargeSheets[] = {
    {"a2", 420, 594}, {"a1", 594, 841}, {"a0", 841, 1189}, {"2a0", 1189, 1682}, {"4a0", 1682, 2378},
};

std::optional<printing::PaperSize> paperNamed(const std::string& name) {
  if (auto known = printing::paperSizeNamed(name)) return known;
  std::string lower;
  for (char c : name)
    if (c != ' ') lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (const Sheet& s : LargeSheets)
    if (lower == s.name) return printing::PaperSize{s.name, s.width * PointsPerMillimetre, s.height * PointsPerMillimetre};
  return std::nullopt;
}

// The names, in lines of the help's right column.
std::string paperNames() {
  std::string names = printing::knownPaperNames();
  for (const Sheet& s : LargeSheets) names += std::string(", ") + s.name;
  names += ", fit";
  return wrappedNames(names, 44);
}

// The paper turned to suit the shape: a half fan is twice as wide as high.
fan::PageSize turned(const printing::PaperSize& paper, fan::Shape shape) {
  fan::PageSize page{paper.widthPoints, paper.heightPoints};
  const bool wide = shape == fan::Shape::Half;
  if (wide != (page.width > page.height)) std::swap(page.width, page.height);
  return page;
}

std::string turnedName(const printing::PaperSize& paper, fan::PageSize page) {
  return paper.name + ((page.width > page.height) != (paper.widthPoints > paper.heightPoints) ? " landscape" : "");
}

std::string millimetres(fan::PageSize page) {
  const auto mm = [](double points) { return std::to_string(static_cast<int>(std::lround(points / PointsPerMillimetre))); };
  return mm(page.width) + " x " + mm(page.height) + " mm";
}


int runFan(const FanArguments& a, CommandContext& context) {
  const std::string form = outputExtension(a.output, FanExtensions);
  const Format format = form == ".svg" ? Format::Svg : form == ".png" ? Format::Png : Format::Pdf;
  const std::string extension = a.output.substr(a.output.size() - form.size());
  const std::string stem = a.output.substr(0, a.output.size() - form.size());
  fan::FanOptions options;
  options.shape = a.shape == "full" ? fan::Shape::Full : a.shape == "quarter" ? fan::Shape::Quarter : fan::Shape::Half;
  options.colouring = a.colour == "generation" ? fan::Colouring::Generation
                      : a.colour == "none"     ? fan::Colouring::None
                                               : fan::Colouring::Line;

  const printing::Canvas canvas;
  if (!canvas.ready()) throw CommandFailure("no fan can be drawn: " + canvas.problem());

  const family::FamilyTree tree = readFamilySource(context.files, a.source, context.err, a.verbose);
  const family::PersonId base = chosenPerson(tree, a.who, shownArgument(a.source));
  const fan::FanAncestors ancestors = fan::walkAncestors(tree, base, a.generations);
  const fan::PeopleTexts people = fan::peopleTexts(tree, ancestors);

  // The paper asked for, or the system's when the fan is read on it, else
  // the smallest larger sheet that holds it, else a page to its measure.
  std::optional<fan::FanLayout> layout;
  std::string paperText;
  const bool asked = !a.paper.empty();
  const std::string named = asked ? a.paper : systemPaperName();
  std::string lower = named;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (lower != "fit") {
    const printing::PaperSize paper = paperNamed(named).value_or(printing::defaultPaperSize());
    const fan::PageSize page = turned(paper, options.shape);
    fan::FanResult laid = fan::layOutFan(ancestors, people, page, options, canvas.measure());
    if (laid.layout) {
      layout = std::move(laid.layout);
      paperText = turnedName(paper, page);
    } else if (asked) {
      const fan::PageSize least = fan::fittedPage(ancestors, people, options, canvas.measure());
      throw CommandFailure(std::to_string(a.generations) + " generations of this fan cannot be read on " +
                           turnedName(paper, page) + " (every known ancestor's cell shows at least its number at " +
                           std::to_string(static_cast<int>(fan::SmallestText)) + " points); a page of about " +
                           millimetres(least) + " holds them (--paper fit makes one), or fewer generations fit");
    } else {
      for (const Sheet& s : LargeSheets) {
        const printing::PaperSize sheet{s.name, s.width * PointsPerMillimetre, s.height * PointsPerMillimetre};
        if (sheet.widthPoints * sheet.heightPoints <= paper.widthPoints * paper.heightPoints) continue;
        const fan::PageSize on = turned(sheet, options.shape);
        laid = fan::layOutFan(ancestors, people, on, options, canvas.measure());
        if (laid.layout) {
          layout = std::move(laid.layout);
          paperText = turnedName(sheet, on) + " (the smallest sheet it is read on)";
          break;
        }
      }
    }
  }
  if (!layout) {
    fan::FanResult laid = fan::layOutFan(ancestors, people, std::nullopt, options, canvas.measure());
    if (!laid.layout) {
      // How many generations of this person can be read, for the message.
      int most = a.generations - 1;
      for (; most >= fan::LeastGenerations; --most) {
        const fan::FanAncestors fewer = fan::walkAncestors(tree, base, most);
        if (fan::layOutFan(fewer, fan::peopleTexts(tree, fewer), std::nullopt, options, canvas.measure()).layout) break;
      }
      throw CommandFailure(laid.problem + "; at most " + std::to_string(most) + " generations can be drawn for this person");
    }
    layout = std::move(laid.layout);
    paperText = "a page of " + millimetres(layout->page) + " made to the fan's measure";
  }

  if (format == Format::Png) {
    const auto [width, height] = printing::Canvas::pixelSize(layout->page.width, layout->page.height, a.dpi);
    if (width > printing::Canvas::MostPixels || height > printing::Canvas::MostPixels ||
        static_cast<double>(width) * height > MostPixels)
      throw CommandFailure("the fan's page (" + millimetres(layout->page) + ") at " +
                           std::to_string(static_cast<int>(a.dpi)) +
                           " dpi is too large for a PNG image; a lower --dpi, or a PDF or SVG, holds it");
  }

  const picture::Picture picture = fan::fanPicture(*layout);
  std::vector<std::string> written{a.output};
  FileSystem& files = context.files;
  if (format == Format::Pdf) {
    writePictureFile(files, a.output, a.source,
              [&](const printing::CanvasOutput& out) { return canvas.pdf(picture, out); });
  } else {
    // The fan OUT, the list of names after it OUT-names, OUT-names-2 ...
    for (std::size_t p = 1; p < picture.pages.size(); ++p)
      written.push_back(stem + "-names" + (p > 1 ? "-" + std::to_string(p) : "") + extension);
    writePageFiles(files, written, a.source, [&](std::size_t p, const printing::CanvasOutput& out) {
      return format == Format::Svg ? canvas.svg(picture.pages[p], out) : canvas.png(picture.pages[p], a.dpi, out);
    });
  }
  int known = 0;
  for (std::uint32_t n = 2; n <= ancestors.cells.size(); ++n)
    known += ancestors.at(n).kind == fan::CellKind::Person ? 1 : 0;
  // Written into a stream (standard output itself, perhaps), the summary
  // goes to standard error, not into the picture.
  std::ostream& summary = context.err;  // standard output carries only data
  summary << writtenFiles(written) << ": a fan of " << a.generations << " generations, " << known << (known == 1 ? " ancestor" : " ancestors")
          << " known";
  if (!layout->listed.empty()) {
    summary << ", " << layout->listed.size() << (layout->listed.size() == 1 ? " cell" : " cells")
            << " numbered and listed ";
    if (layout->pages.size() == 1) summary << "on the fan's page";
    else summary << "on " << (layout->pages.size() - 1) << (layout->pages.size() == 2 ? " page" : " pages");
  }
  summary << ", on " << paperText << "\n";
  return 0;
}

}  // namespace

void addFanCommand(CLI::App& app, CommandAction& action) {
  auto a = std::make_shared<FanArguments>();
  CLI::App& command = addCommand(
      app, action, "fan",
      "Draw the fan chart of one person's ancestors. The person is at the centre and each generation a ring "
      "around, every ancestor in the cell of his or her Ahnentafel number, the father's before the mother's "
      "clockwise. Names run along the arcs in the inner rings and along the radii in the outer ones, never "
      "under 6 points; a cell too small for its name shows its number, and a list of names (at the foot of the "
      "page, or after the fan) gives the person. An ancestor reached through two lines is drawn in full once and pointed to as \"= no. N\" "
      "elsewhere. SOURCE is a PAF data directory (only read) or a GEDCOM file. OUT.pdf holds the fan and the "
      "list; OUT.svg and OUT.png are the fan, with OUT-names for a list on pages of its own.",
      [a](CommandContext& context) { return runFan(*a, context); });
  addSourceOption(command, a->source);
  addPersonOption(command, a->who);
  addGenerationsOption(command, a->generations, {.least = fan::LeastGenerations, .most = fan::MostGenerations},
                       "the generations to draw, 2 to 16\n(default: 8)");
  command.add_option("--shape", a->shape, "full, half (the person at the bottom\ncentre) or quarter (default: half)")
      ->type_name("SHAPE")
      ->check(CLI::IsMember({"full", "half", "quarter"}));
  command
      .add_option("--colour,--color", a->colour,
                  "line (the four grandparents' lines),\ngeneration or none (default: line)")
      ->type_name("COLOUR")
      ->check(CLI::IsMember({"line", "generation", "none"}));
  addOutputOption(command, a->output, FanExtensions, "OUT.pdf: the fan and the list of names;\nOUT.svg, OUT.png: the fan, then\nOUT-names")
      ->required();
  command
      .add_option("--paper", a->paper,
                  "the paper, one of\n" + paperNames() +
                      "\n(default: PAPERSIZE, the system's setting,\nA4; a larger sheet when the fan is not read\non it)")
      ->type_name("NAME")
      ->check([](const std::string& name) {
        std::string lower;
        for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return paperNamed(name) || lower == "fit" ? std::string() : "unknown paper " + name;
      });
  addDpiOption(command, a->dpi);
  addVerboseOption(command, a->verbose);
}

}  // namespace kinrow::cli
