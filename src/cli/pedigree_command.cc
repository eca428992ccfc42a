// `kinrow pedigree SOURCE [-p WHO] [-g N] -o OUT ...`: the pictured pedigree
// of one person, chart after chart, with the index of names, as a PDF, or
// as one SVG or PNG file for each page.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/pedigree/pedigree_layout.h"
#include "charts/pedigree/pedigree_painter.h"
#include "charts/pedigree/pedigree_people.h"
#include "charts/pedigree/pedigree_plan.h"
#include "cli/chart_command.h"
#include "cli/chart_source.h"
#include "cli/chosen_person.h"
#include "cli/locale_text.h"
#include "cli/subcommands.h"
#include "io/put_in_place.h"
#include "platform/system_paper.h"
#include "printing/paper_size.h"

namespace kinrow::cli {

namespace {

constexpr int DefaultGenerations = 10;
constexpr int MostGenerations = 53;
constexpr double LeastDpi = 36;
constexpr double MostDpi = 600;

struct PedigreeArguments {
  std::string source;
  std::optional<std::string> who;
  int generations = DefaultGenerations;
  std::string output;
  std::string paper;
  bool landscape = false;
  int generationsPerChart = 0;  // 0: as many as the paper holds readably
  bool compact = false;
  double dpi = 150;
  bool verbose = false;
};

enum class Format { Pdf, Svg, Png };

const std::vector<std::string> PedigreeExtensions{".pdf", ".svg", ".png"};

// The form of OUT, its extension (in the case given) and the name without it.
Format formatOf(const std::string& output, std::string& stem, std::string& extension) {
  const std::string form = outputExtension(output, PedigreeExtensions);
  extension = output.substr(output.size() - form.size());
  stem = output.substr(0, output.size() - form.size());
  if (form == ".svg") return Format::Svg;
  if (form == ".png") return Format::Png;
  return Format::Pdf;
}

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

// Writes one file through the put-in-place: whole or not at all. Throws
// CommandFailure when it cannot.
void writeFile(FileSystem& files, const std::string& name, const std::string& source,
               const std::function<pedigree::PaintResult(const pedigree::PaintOutput&)>& paint, bool& intoStream) {
  OutputWriter out(files, name, RunInputs{source}, OutputOptions{.refusePafNames = true});
  Status written = out.open();
  if (!written.ok()) throw CommandFailure(shownArgument(name) + ": " + written.reason());
  const pedigree::PaintResult painted = paint([&out, &written](std::string_view piece) {
    if (written.ok()) written = out.write(piece);
    return written.ok();
  });
  if (!written.ok()) throw CommandFailure(shownArgument(name) + ": " + written.reason());
  if (!painted.ok) {
    out.abandon();
    throw CommandFailure(shownArgument(name) + ": " + painted.problem);
  }
  if (written = out.commit(); !written.ok()) throw CommandFailure(shownArgument(name) + ": " + written.reason());
  intoStream = intoStream || out.writesInPlace();
}

int runPedigree(const PedigreeArguments& a, CommandContext& context) {
  std::string stem, extension;
  const Format format = formatOf(a.output, stem, extension);

  printing::PaperSize paper = printing::defaultPaperSize();
  const std::string named = a.paper.empty() ? systemPaperName() : a.paper;
  if (auto known = printing::paperSizeNamed(named)) paper = *known;
  pedigree::PageSize page{paper.widthPoints, paper.heightPoints};
  if (a.landscape != (page.width > page.height)) std::swap(page.width, page.height);
  const std::string paperText = paper.name + (a.landscape ? " landscape" : "");

  const int perChart = a.generationsPerChart > 0 ? a.generationsPerChart : pedigree::generationsPerChartFor(page);
  if (pedigree::chartGeometry(page, perChart).fontSize < pedigree::SmallestSize) {
    int most = 2;
    while (pedigree::chartGeometry(page, most + 1).fontSize >= pedigree::SmallestSize) ++most;
    throw CommandFailure(std::to_string(perChart) + " generations do not fit on one chart of " + paperText +
                         "; at most " + std::to_string(most) + " do");
  }
  if (format == Format::Png) {
    const auto [width, height] = pedigree::PedigreePainter::pixelSize(page, a.dpi);
    // cairo's images end at 32767 pixels a side.
    if (width > 32767 || height > 32767)
      throw CommandFailure("a page of " + paperText + " at " + std::to_string(static_cast<int>(a.dpi)) +
                           " dpi is too large for a PNG image");
  }

  FileSystem& files = context.files;
  {
    ChartSource source(files, a.source, context.err, a.verbose);
    ChartWho who(files, a.source);
    const int rin = who.rin(source, a.who);
    pedigree::PlanOptions options;
    options.generationsPerChart = perChart;
    options.generations = a.generations;
    options.compact = a.compact;
    const pedigree::PedigreePlan plan =
        pedigree::planFromIndex(source.buildIndex(rin, a.generations), options);
    if (plan.charts.empty()) throw CommandFailure("RIN " + std::to_string(rin) + " names no individual to draw");
    const pedigree::PeopleFacts people =
        pedigree::readPeopleFacts(plan, source.individuals(), source.marriages(), source.names());

    const pedigree::PedigreePainter painter;
    if (!painter.ready()) throw CommandFailure("no pedigree can be drawn: " + painter.problem());
    const pedigree::PedigreeDocument document = pedigree::layOutPedigree(plan, people, page, painter.measure());
    const std::string title = "Pedigree of " + people.at(plan.charts.front().boxes.front().rin).name;

    bool intoStream = false;
    std::vector<std::string> written;
    if (format == Format::Pdf) {
      writeFile(files, a.output, a.source,
                [&](const pedigree::PaintOutput& out) { return painter.pdf(document, title, out); }, intoStream);
      written.push_back(a.output);
    } else {
      int indexPage = 0;
      for (std::size_t p = 0; p < document.pages.size(); ++p) {
        std::string name;
        if (document.pages[p].kind == pedigree::PageKind::Chart) {
          name = p == 0 ? a.output : stem + "-" + std::to_string(p + 1) + extension;
        } else {
          ++indexPage;
          name = stem + "-index" + (indexPage > 1 ? "-" + std::to_string(indexPage) : "") + extension;
        }
        const auto paint = [&, p](const pedigree::PaintOutput& out) {
          return format == Format::Svg ? painter.svg(document, p, out) : painter.png(document, p, a.dpi, out);
        };
        try {
          writeFile(files, name, a.source, paint, intoStream);
        } catch (const CommandFailure& failure) {
          if (written.empty()) throw;
          // What was put in place before stays: the user is told where.
          throw CommandFailure(failure.what(), {"kinrow: " + std::to_string(written.size()) +
                                                (written.size() == 1 ? " page was" : " pages were") +
                                                " written before it, " + shownArgument(written.front()) + " first"});
        }
        written.push_back(name);
      }
    }
    // Written into a stream (standard output itself, perhaps), the summary
    // goes to standard error, not into the picture.
    std::ostream& summary = intoStream ? context.err : context.out;
    const int charts = document.chartPages;
    const std::size_t indexPages = document.pages.size() - static_cast<std::size_t>(charts);
    summary << shownArgument(written.front());
    if (written.size() > 1) summary << " ... " << shownArgument(written.back());
    summary << ": " << charts << (charts == 1 ? " chart" : " charts") << " of " << perChart
            << " generations and " << indexPages << (indexPages == 1 ? " page" : " pages") << " of the index ("
            << document.names.size() << (document.names.size() == 1 ? " person" : " persons") << ") on "
            << paperText << "\n";
    return 0;
  }
}

}  // namespace

void addPedigreeCommand(CLI::App& app, CommandAction& action) {
  auto a = std::make_shared<PedigreeArguments>();
  CLI::App& command = addCommand(
      app, action, "pedigree",
      "Draw the pedigree charts of one person. They are PDF, SVG or PNG pages; each ancestor stands in a box, father "
      "above and mother below, chart after chart with every continued line pointing to its chart, and an index "
      "of names follows. SOURCE is a PAF data "
      "directory (only read) or a GEDCOM file; an ancestor reached through two lines is drawn in full once and "
      "pointed to from the other boxes. OUT.pdf holds every chart and the index; OUT.svg and OUT.png are chart 1, "
      "with OUT-2, OUT-3 ... for the other charts and OUT-index for the index.",
      [a](CommandContext& context) { return runPedigree(*a, context); });
  addSourceOption(command, a->source);
  addPersonOption(command, a->who);
  addGenerationsOption(command, a->generations, {.least = 1, .most = MostGenerations},
                       "the generations to draw, 1 to 53\n(default: 10)");
  addOutputOption(command, a->output, PedigreeExtensions,
                  "OUT.pdf: every chart and the index;\nOUT.svg, OUT.png: chart 1, then OUT-2 ...\nand OUT-index")
      ->required();
  command
      .add_option("--paper", a->paper,
                   "the paper, one of\n" + wrappedNames(printing::knownPaperNames()) +
                       "\n(default: PAPERSIZE, the system's setting, A4)")
      ->type_name("NAME")
      ->check([](const std::string& name) {
        return printing::paperSizeNamed(name) ? std::string() : "unknown paper " + name;
      });
  command.add_flag("--landscape", a->landscape, "the paper on its side");
  command
      .add_option("--generations-per-chart", a->generationsPerChart,
                   "the generations on one chart (default: 5,\nor 4 on paper too small for 5 to be read)")
      ->type_name("K")
      ->check(CLI::Range(2, 12));
  command.add_flag("--compact", a->compact, "leave out the boxes of unknown parents");
  command.add_option("--dpi", a->dpi, "the resolution of PNG pages, 36 to 600\n(default: 150)")
      ->type_name("DPI")
      ->check(CLI::Range(LeastDpi, MostDpi));
  command.add_flag("--verbose", a->verbose, "list what reading a GEDCOM file repaired\nor left out");
}

}  // namespace kinrow::cli
