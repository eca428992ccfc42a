// `kinrow descendant-tree SOURCE -p WHO [-g N] -o OUT.pdf|.svg|.png
// [--paper P] [--landscape] [--dpi DPI]`: the descendants of one person drawn as a
// tree, chart after chart, with the index of names, as a PDF, or as one
// SVG or PNG file for each page.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "charts/descendants/descendant_report.h"
#include "charts/descendants/descendant_tree.h"
#include "cli/chart_command.h"
#include "cli/chosen_person.h"
#include "cli/command_harness.h"
#include "cli/family_source.h"
#include "cli/locale_text.h"
#include "cli/picture_file.h"
#include "cli/subcommands.h"
#include "family/icu_library.h"
#include "family/name_collation.h"
#include "io/put_in_place.h"
#include "printing/canvas.h"

namespace kinrow::cli {

namespace {

const std::vector<std::string> TreeExtensions{".pdf", ".svg", ".png"};

struct TreeOptions {
  std::string source;
  std::optional<std::string> who;
  int generations = descendants::MostGenerations;
  std::string output;
  std::string paper;
  bool landscape = false;
  double dpi = 150;
  bool verbose = false;
};


int runTree(const TreeOptions& o, CommandContext& context) {
  const std::string form = outputExtension(o.output, TreeExtensions);
  const std::string extension = o.output.substr(o.output.size() - form.size());

  const ChosenPaper paper = chosenPaper(o.paper, o.landscape);
  const descendants::TreePageSize page{paper.width, paper.height};
  const std::string& paperText = paper.text;

  const family::FamilyTree tree = readFamilySource(context.files, o.source, context.err, o.verbose);
  const family::PersonId root = chosenPerson(tree, o.who, shownArgument(o.source));
  const descendants::DescendantReport report =
      descendants::buildReport(tree, root, descendants::ReportOptions{o.generations, descendants::Numbering::DAboville});

  const printing::Canvas canvas;
  if (!canvas.ready()) throw CommandFailure("no tree can be drawn: " + canvas.problem());
  // The pages as the canvas takes them; the layout's own geometry is let
  // go once they are made (a tree of thousands of charts holds both twice).
  std::vector<bool> isChart;
  int charts = 0, chartPages = 0;
  std::size_t persons = 0;
  picture::Picture picture;
  {
    const pedigree::NameStyle style = pedigree::NameStyle::unicode(family::collationLocaleOfEnvironment());
    const descendants::TreeDocument document =
        descendants::layOutDescendantTree(tree, report, page, canvas.measure(), style);
    for (const descendants::TreePage& p : document.pages) isChart.push_back(p.kind == descendants::TreePageKind::Chart);
    charts = document.charts;
    chartPages = document.chartPages;
    persons = document.names.size();
    picture = descendants::treePicture(document);
  }
  std::vector<std::string> written{o.output};
  if (form == ".pdf") {
    writePictureFile(context.files, o.output, o.source,
                               [&](const printing::CanvasOutput& out) { return canvas.pdf(picture, out); });
  } else {
    // A file for each page: OUT, OUT-2 ... for the charts, OUT-index ...
    // for the index; a link goes to the file of the page holding its
    // destination.
    std::vector<bool> indexPage;
    for (const bool chart : isChart) indexPage.push_back(!chart);
    written = pageFileNames(o.output, extension, indexPage);
    const printing::SvgLinkTarget target = linksAcrossFiles(written, picture);
    if (form == ".png") refuseTooLargePng(page.width, page.height, o.dpi, paperText);
    writePageFiles(context.files, written, o.source, [&](std::size_t p, const printing::CanvasOutput& out) {
      return form == ".svg" ? canvas.svg(picture.pages[p], out, target) : canvas.png(picture.pages[p], o.dpi, out);
    });
  }
  std::ostream& summary = context.err;  // standard output carries only data
  const std::size_t indexPages = isChart.size() - static_cast<std::size_t>(chartPages);
  summary << writtenFiles(written) << ": " << charts << (charts == 1 ? " chart" : " charts") << " on " << chartPages
          << (chartPages == 1 ? " page" : " pages") << " and " << indexPages
          << (indexPages == 1 ? " page" : " pages") << " of the index (" << persons
          << (persons == 1 ? " person" : " persons") << ") on " << paperText << "\n";
  return 0;
}

}  // namespace

void addDescendantTreeCommand(CLI::App& app, CommandAction& action) {
  auto o = std::make_shared<TreeOptions>();
  CLI::App& command = addCommand(
      app, action, "descendant-tree",
      "Draw the descendants of one person as a tree. The person stands at the top, each generation a row below, "
      "each descendant beside his or her spouses and their children under them, chart after chart with every "
      "continued family pointing to its chart, and an index of names follows. Each person is drawn in full once; "
      "every other place of the same person points there. OUT.pdf holds every chart and the index; OUT.svg and "
      "OUT.png are the first page, with OUT-2, OUT-3 ... for the other pages of charts and OUT-index for the index.",
      [o](CommandContext& context) { return runTree(*o, context); });
  addSourceOption(command, o->source);
  addPersonOption(command, o->who);
  addGenerationsOption(command, o->generations, {.least = 1, .most = descendants::MostGenerations},
                       "the generations, 1 to 53, the person's\nthe first (default: all)");
  addOutputOption(command, o->output, TreeExtensions,
                  "OUT.pdf: every chart and the index;\nOUT.svg, OUT.png: page 1, then OUT-2 ...\nand OUT-index")
      ->required();
  addPaperOptions(command, o->paper, o->landscape);
  addDpiOption(command, o->dpi);
  addVerboseOption(command, o->verbose);
}

}  // namespace kinrow::cli
