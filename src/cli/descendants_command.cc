// `kinrow descendants SOURCE -p WHO [-g N] [--numbering SYSTEM]
// [--no-spouses] [-o OUT]`: every descendant of one person as a report, to
// standard output as UTF-8 text, or to a text file, one HTML page or PDF
// pages.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "charts/descendants/descendant_report.h"
#include "charts/descendants/report_pages.h"
#include "charts/descendants/report_text.h"
#include "cli/chart_command.h"
#include "cli/chosen_person.h"
#include "cli/command_harness.h"
#include "cli/family_source.h"
#include "cli/locale_text.h"
#include "cli/picture_file.h"
#include "cli/subcommands.h"
#include "printing/canvas.h"
#include "printing/paper_size.h"

namespace kinrow::cli {

namespace {

const std::vector<std::string> ReportExtensions{".txt", ".html", ".pdf"};

struct DescendantsOptions {
  std::string source;
  std::optional<std::string> who;
  int generations = descendants::MostGenerations;
  descendants::Numbering numbering = descendants::Numbering::DAboville;
  bool noSpouses = false;
  std::string output;
  std::string paper;
  bool landscape = false;
  bool verbose = false;
};

int runDescendants(const DescendantsOptions& o, CommandContext& context) {
  const std::string extension = outputExtension(o.output, ReportExtensions);
  const family::FamilyTree tree = readFamilySource(context.files, o.source, context.err, o.verbose);
  const family::PersonId root = chosenPerson(tree, o.who, shownArgument(o.source));
  const descendants::DescendantReport report =
      descendants::buildReport(tree, root, descendants::ReportOptions{o.generations, o.numbering});
  const descendants::ParagraphOptions paragraphs{!o.noSpouses};

  if (o.output.empty()) {
    descendants::writeReportText(tree, report, paragraphs, [&context](std::string_view piece) {
      context.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      return static_cast<bool>(context.out);
    });
    return 0;
  }

  std::string pages;
  if (extension == ".pdf") {
    const ChosenPaper paper = chosenPaper(o.paper, o.landscape);
    const printing::Canvas canvas;
    if (!canvas.ready()) throw CommandFailure("no report pages can be made: " + canvas.problem());
    const picture::Picture picture =
        descendants::layOutReport(tree, report, paragraphs, descendants::ReportPage{paper.width, paper.height}, canvas.measure());
    pages = std::to_string(picture.pages.size()) + (picture.pages.size() == 1 ? " page" : " pages") + " of " +
            paper.text + ", ";
    writePictureFile(context.files, o.output, o.source,
                     [&](const printing::CanvasOutput& out) { return canvas.pdf(picture, out); });
  } else {
    const bool html = extension == ".html";
    writePictureFile(context.files, o.output, o.source, [&](const printing::CanvasOutput& out) {
      const bool ok = html ? descendants::writeReportHtml(tree, report, paragraphs, out)
                           : descendants::writeReportText(tree, report, paragraphs, out);
      return ok ? printing::CanvasResult{true, ""}
                : printing::CanvasResult{false, "the report could not be handed over"};
    });
  }
  // The summary goes to standard error: standard output carries only
  // data (the report itself, when it is written there).
  std::ostream& summary = context.err;
  const int people = report.people();
  summary << shownArgument(o.output) << ": " << pages << people << (people == 1 ? " person" : " persons") << " in "
          << report.generations << (report.generations == 1 ? " generation" : " generations") << ", numbered "
          << descendants::numberingName(o.numbering) << "\n";
  return 0;
}

}  // namespace

void addDescendantsCommand(CLI::App& app, CommandAction& action) {
  auto o = std::make_shared<DescendantsOptions>();
  CLI::App& command = addCommand(
      app, action, "descendants",
      "Write the report of every descendant of a person. One entry a descendant: the number, the name, the "
      "birth and the death, each spouse with the marriage, and the children of each marriage in birth order, "
      "numbered by the chosen system. A descendant reached through two lines (cousins who married) is entered "
      "once and pointed to from the other places. Without -o the report goes to standard output as UTF-8 text.",
      [o](CommandContext& context) { return runDescendants(*o, context); });
  addSourceOption(command, o->source);
  addPersonOption(command, o->who);
  addGenerationsOption(command, o->generations, {.least = 1, .most = descendants::MostGenerations},
                       "the generations, 1 to 53, the person's\nthe first (default: all)");
  // Checked once, by the option: a name it takes is a numbering.
  command
      .add_option_function<std::string>(
          "--numbering", [o](const std::string& name) { o->numbering = *descendants::numberingNamed(name); },
          "the numbering, one of\n" + descendants::numberingNames() + "\n(default: daboville)")
      ->type_name("SYSTEM")
      ->check([](const std::string& name) {
        return descendants::numberingNamed(name) ? std::string()
                                                 : "unknown numbering " + shownArgument(name) + "; one of " +
                                                       descendants::numberingNames();
      });
  command.add_flag("--no-spouses", o->noSpouses, "leave out the spouses and marriages;\nthe children in one list");
  addOutputOption(command, o->output, ReportExtensions,
                  "OUT.txt: the text; OUT.html: one page,\nthe entries linked by number; OUT.pdf:\npages "
                  "(default: standard output)");
  addPaperOptions(command, o->paper, o->landscape);
  addVerboseOption(command, o->verbose);
}

}  // namespace kinrow::cli
