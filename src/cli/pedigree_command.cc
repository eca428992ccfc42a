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
#include "charts/pedigree/pedigree_plan.h"
#include "charts/pedigree/pedigree_tree.h"
#include "cli/chart_command.h"
#include "cli/chosen_person.h"
#include "cli/family_source.h"
#include "cli/locale_text.h"
#include "cli/picture_file.h"
#include "cli/subcommands.h"
#include "family/icu_library.h"
#include "family/name_collation.h"
#include "io/put_in_place.h"
#include "printing/canvas.h"
#include "printing/paper_size.h"

namespace kinrow::cli {

namespace {

constexpr int DefaultGenerations = 10;
constexpr int MostGenerations = 53;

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

// The form of OUT and its extension (in the case given).
Format formatOf(const std::string& output, std::string& extension) {
  const std::string form = outputExtension(output, PedigreeExtensions);
  extension = output.substr(output.size() - form.size());
  if (form == ".svg") return Format::Svg;
  if (form == ".png") return Format::Png;
  return Format::Pdf;
}



int runPedigree(const PedigreeArguments& a, CommandContext& context) {
  std::string extension;
  const Format format = formatOf(a.output, extension);

  const ChosenPaper paper = chosenPaper(a.paper, a.landscape);
  const pedigree::PageSize page{paper.width, paper.height};
  const std::string& paperText = paper.text;

  const int perChart = a.generationsPerChart > 0 ? a.generationsPerChart : pedigree::generationsPerChartFor(page);
  if (pedigree::chartGeometry(page, perChart).fontSize < pedigree::SmallestSize) {
    int most = 2;
    while (pedigree::chartGeometry(page, most + 1).fontSize >= pedigree::SmallestSize) ++most;
    throw CommandFailure(std::to_string(perChart) + " generations do not fit on one chart of " + paperText +
                         "; at most " + std::to_string(most) + " do");
  }
  if (format == Format::Png) refuseTooLargePng(page.width, page.height, a.dpi, paperText);

  FileSystem& files = context.files;
  {
    pedigree::PedigreePlan plan;
    pedigree::PeopleFacts people;
    {
      // The tree is let go once the plan and the texts of the people drawn
      // are made, before the pages: the fonts and pages then reuse its
      // memory instead of adding to it.
      const family::FamilyTree tree = readFamilySource(files, a.source, context.err, a.verbose);
      const family::PersonId base = chosenPerson(tree, a.who, shownArgument(a.source));
      pedigree::PlanOptions options;
      options.generationsPerChart = perChart;
      options.generations = a.generations;
      options.compact = a.compact;
      plan = pedigree::planFromTree(tree, base, options);
      if (plan.charts.empty()) throw CommandFailure("nobody to draw in " + shownArgument(a.source));
      people = pedigree::factsFromTree(plan, tree, pedigree::NameStyle::unicode(family::collationLocaleOfEnvironment()));
    }

    const printing::Canvas canvas;
    if (!canvas.ready()) throw CommandFailure("no pedigree can be drawn: " + canvas.problem());
    // Each page is laid out and made into a picture as it is painted,
    // never all at once.
    const pedigree::PedigreeLayout layout(plan, people, page, canvas.measure());
    const pedigree::PedigreeDocument& document = layout.document();
    const std::size_t pages = layout.pageCount();
    const auto pageOf = [&layout, page](std::size_t p) { return pedigree::pedigreePage(layout.page(p), page); };
    std::vector<std::string> written{a.output};
    if (format == Format::Pdf) {
      writePictureFile(files, a.output, a.source,
                [&](const printing::CanvasOutput& out) {
                  return canvas.pdf(document.title, document.outline, pages, pageOf, out);
                });
    } else {
      // A file for each page: OUT, OUT-2 ... for the charts, OUT-index ...
      // for the index; a link goes to the file of the page holding its
      // destination.
      std::vector<bool> indexPage;
      for (std::size_t p = 0; p < pages; ++p) indexPage.push_back(layout.kindOf(p) != pedigree::PageKind::Chart);
      written = pageFileNames(a.output, extension, indexPage);
      const printing::SvgLinkTarget target =
          linksAcrossFiles(written, [&layout](std::size_t p) { return layout.destinationsOf(p); });
      writePageFiles(files, written, a.source, [&](std::size_t p, const printing::CanvasOutput& out) {
        return format == Format::Svg ? canvas.svg(pageOf(p), out, target) : canvas.png(pageOf(p), a.dpi, out);
      });
    }
    // Written into a stream (standard output itself, perhaps), the summary
    // goes to standard error, not into the picture.
    std::ostream& summary = context.err;  // standard output carries only data
    const int charts = document.charts;
    const std::size_t indexPages = pages - static_cast<std::size_t>(document.chartPages);
    summary << writtenFiles(written) << ": " << charts << (charts == 1 ? " chart" : " charts") << " of " << perChart << " generations";
    if (document.chartPages != charts)
      summary << " (" << document.chartPages << (document.chartPages == 1 ? " page)" : " pages)");
    summary << " and " << indexPages << (indexPages == 1 ? " page" : " pages") << " of the index ("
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
      "pointed to from the other boxes. Short charts share a page. OUT.pdf holds every chart and the index, each "
      "reference a link; OUT.svg and OUT.png are page 1, with OUT-2, OUT-3 ... for the other pages and OUT-index "
      "for the index.",
      [a](CommandContext& context) { return runPedigree(*a, context); });
  addSourceOption(command, a->source);
  addPersonOption(command, a->who);
  addGenerationsOption(command, a->generations, {.least = 1, .most = MostGenerations},
                       "the generations to draw, 1 to 53\n(default: 10)");
  addOutputOption(command, a->output, PedigreeExtensions,
                  "OUT.pdf: every chart and the index;\nOUT.svg, OUT.png: page 1, then OUT-2 ...\nand OUT-index")
      ->required();
  addPaperOptions(command, a->paper, a->landscape);
  command
      .add_option("--generations-per-chart", a->generationsPerChart,
                   "the generations on one chart (default: 5,\nor 4 on paper too small for 5 to be read)")
      ->type_name("K")
      ->check(CLI::Range(2, 12));
  command.add_flag("--compact", a->compact, "leave out the boxes of unknown parents");
  addDpiOption(command, a->dpi);
  addVerboseOption(command, a->verbose);
}

}  // namespace kinrow::cli
