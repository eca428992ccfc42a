// `kinrow relate SOURCE A B [--all] [--style ordinal|hyphen] [--json] [-o OUT]`:
// how two people of a data set or a GEDCOM file are related, in sentences
// with their lines down from the common ancestors, as JSON for scripts, or
// pictured (PDF, SVG, PNG).
#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "charts/relation/relation_picture.h"
#include "charts/relation/relation_report.h"
#include "cli/chart_source.h"
#include "cli/chosen_person.h"
#include "cli/command_harness.h"
#include "cli/family_source.h"
#include "cli/person_line.h"
#include "cli/picture_file.h"
#include "cli/subcommands.h"
#include "family/relationship.h"
#include "printing/canvas.h"

namespace kinrow::cli {

namespace {

struct RelateOptions {
  std::string source;
  std::string a;
  std::string b;
  bool all = false;
  std::string style = "ordinal";
  bool json = false;
  std::string output;
  std::string paper;
  bool landscape = false;
  double dpi = 150;
  bool verbose = false;
};

const std::vector<std::string> RelateExtensions{".txt", ".json", ".pdf", ".svg", ".png"};

void drawPicture(FileSystem& files, const RelateOptions& options, const std::string& form,
                 const family::FamilyTree& tree, family::PersonId a, family::PersonId b,
                 const family::Relatedness& found, relation::GreatsStyle style, std::ostream& err) {
  const ChosenPaper paper = chosenPaper(options.paper, options.landscape);
  const relation::PaperPage page{paper.width, paper.height};
  const std::string& paperText = paper.text;
  if (form == ".png") refuseTooLargePng(page.width, page.height, options.dpi, paperText);
  const printing::Canvas canvas;
  if (!canvas.ready()) throw CommandFailure("no picture can be drawn: " + canvas.problem());
  const picture::Picture drawn = relation::relationPicture(tree, a, b, found, style, canvas.measure(), page);
  std::vector<std::string> written{options.output};
  if (form == ".pdf") {
    writePictureFile(files, options.output, options.source,
                     [&](const printing::CanvasOutput& out) { return canvas.pdf(drawn, out); });
  } else {
    // A file a page: OUT, then OUT-2 ... for lines continued.
    const std::string extension = options.output.substr(options.output.size() - form.size());
    written = pageFileNames(options.output, extension, std::vector<bool>(drawn.pages.size(), false));
    writePageFiles(files, written, options.source, [&](std::size_t p, const printing::CanvasOutput& out) {
      return form == ".svg" ? canvas.svg(drawn.pages[p], out) : canvas.png(drawn.pages[p], options.dpi, out);
    });
  }
  const std::size_t pages = drawn.pages.size();
  err << writtenFiles(written) << ": " << pages << (pages == 1 ? " page" : " pages") << " on " << paperText << "\n";
}

int runRelate(const RelateOptions& options, CommandContext& context) {
  const std::string form = options.output.empty() ? "" : outputExtension(options.output, RelateExtensions);
  // JSON is text: a picture or a text file of the answer is no place for it.
  if (options.json && !form.empty() && form != ".json")
    throw UsageFailure("--json writes JSON: name the output OUT.json, or leave -o out");
  const family::FamilyTree tree = readFamilySource(context.files, options.source, context.err, options.verbose);
  const std::string shown = shownArgument(options.source);
  const family::PersonId a = chosenPerson(tree, options.a, shown);
  const family::PersonId b = chosenPerson(tree, options.b, shown);
  const relation::GreatsStyle style =
      options.style == "hyphen" ? relation::GreatsStyle::Hyphen : relation::GreatsStyle::Ordinal;
  const family::Relatedness found = family::relate(tree, a, b, {.everySharedAncestor = options.all});

  const bool json = options.json || form == ".json";
  const bool textToTerminal = form.empty() && !json;
  // The text tells the loops itself; elsewhere they are told here.
  if (!textToTerminal)
    for (const family::AncestorLoop& loop : found.loops)
      context.err << "kinrow: " << shown << ": " << relation::sentenceName(tree, loop.person)
                  << " is recorded as an ancestor of " << relation::sentenceName(tree, loop.child)
                  << " and as a parent of them too; that link was left out\n";
  if (form == ".pdf" || form == ".svg" || form == ".png") {
    drawPicture(context.files, options, form, tree, a, b, found, style, context.err);
    return 0;
  }
  const std::string answer = json ? relation::relationJson(tree, a, b, found, style, options.all)
                                  : relation::relationText(tree, a, b, found, style, options.all);
  if (form.empty()) {
    // Line by line: the line ends are the text's own.
    std::string shownAnswer;
    for (std::size_t start = 0; start < answer.size();) {
      std::size_t end = answer.find('\n', start);
      if (end == std::string::npos) end = answer.size();
      shownAnswer += printableUtf8(std::string_view(answer).substr(start, end - start)) + '\n';
      start = end + 1;
    }
    context.out << shownAnswer;
  }
  else
    writePictureFile(context.files, options.output, options.source, [&answer](const printing::CanvasOutput& out) {
      return out(answer) ? printing::CanvasResult{true, ""}
                         : printing::CanvasResult{false, "the answer could not be handed over"};
    });
  return 0;
}

}  // namespace

void addRelateCommand(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<RelateOptions>();
  CLI::App& command = addCommand(
      app, action, "relate",
      "Tell how two people are related. One sentence a relationship, the nearest first (\"Sue HART is the double "
      "second cousin of Quin ABLE\"): by blood, half and double, through an adoption, by marriage and as step "
      "relations; then the common ancestors with each one's line down to A and to B side by side, and the "
      "coefficient of relationship as an exact fraction and a percentage. A and B are each a RIN, a GEDCOM "
      "cross-reference or a name. The exit status is 0 when the two are not related (one line says so), 1 when A "
      "or B is not found.",
      [options](CommandContext& context) { return runRelate(*options, context); });
  addSourceOption(command, options->source);
  command.add_option("A", options->a, "the first person: a RIN, a cross-reference or a name")->required();
  command.add_option("B", options->b, "the second person")->required();
  command.add_flag("--all", options->all,
                   "list every ancestor of both, with the generations\nit stands at from each and the number of "
                   "lines\nof descent there");
  command.add_option("--style", options->style,
                     "ordinal: \"2nd great-grandfather\" (the default);\nhyphen: \"great-great-grandfather\"")
      ->check(CLI::IsMember({"ordinal", "hyphen"}));
  command.add_flag("--json", options->json, "the answer as one JSON object, for scripts");
  addOutputOption(command, options->output, RelateExtensions,
                  "OUT.txt or OUT.json: the answer as text or JSON;\nOUT.pdf, OUT.svg, OUT.png: the two lines "
                  "drawn\nas boxes under the common ancestors");
  addPaperOptions(command, options->paper, options->landscape);
  addDpiOption(command, options->dpi);
  addVerboseOption(command, options->verbose);
}

}  // namespace kinrow::cli
