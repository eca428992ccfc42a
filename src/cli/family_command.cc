// `kinrow family SOURCE [-p WHO | --all-families] [-o OUT]`: the family
// group sheets of one person's families, or of every family of SOURCE with
// an index of names, as text (standard output or OUT.txt) or as printed
// forms (OUT.pdf; OUT.svg and OUT.png a page to a file).
#include <CLI/CLI.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "charts/family/family_sheet.h"
#include "charts/family/sheet_letters.h"
#include "charts/family/sheet_pages.h"
#include "charts/family/sheet_picture.h"
#include "charts/family/sheet_text.h"
#include "cli/chart_source.h"
#include "cli/chosen_person.h"
#include "cli/command_harness.h"
#include "cli/family_source.h"
#include "cli/picture_file.h"
#include "cli/subcommands.h"
#include "io/put_in_place.h"
#include "platform/native_name.h"
#include "printing/canvas.h"
#include "printing/paper_size.h"

namespace kinrow::cli {

namespace {


struct FamilyArguments {
  std::string source;
  std::optional<std::string> who;
  bool allFamilies = false;
  std::string output;
  std::string paper;
  bool landscape = false;
  double dpi = 150;
  bool verbose = false;
};

const std::vector<std::string> FamilyExtensions{".txt", ".pdf", ".svg", ".png"};

// The sheets' UTF-8 text in the character set of the locale: as it is
// under UTF-8 (and under the C locale, whose terminals are sent UTF-8 by
// every other program), each letter as its byte under a character set of
// one byte a letter, "?" for one it lacks.
class LocaleCharset {
 public:
  LocaleCharset() {
    const std::optional<std::array<char32_t, 128>> upper = NameEncoding::ofLocale().singleByteUpperHalf();
    if (!upper) return;
    singleByte_ = true;
    for (std::size_t i = 0; i < upper->size(); ++i)
      if ((*upper)[i] != 0) byteOf_.emplace((*upper)[i], static_cast<char>(128 + i));
  }

  std::string operator()(std::string_view utf8) const {
    if (!singleByte_) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
      const char32_t c = family_sheet::nextLetter(utf8, at);
      if (c < 128) {
        out += static_cast<char>(c);
        continue;
      }
      const auto found = byteOf_.find(c);
      out += found == byteOf_.end() ? '?' : found->second;
    }
    return out;
  }

 private:
  bool singleByte_ = false;
  std::unordered_map<char32_t, char> byteOf_;
};

// The last part of SOURCE's name, for the title of a document of all its
// families.
std::string sourceTitle(const std::string& source) {
  std::string name = source;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos && slash + 1 < name.size()) name = name.substr(slash + 1);
  return NameEncoding::ofLocale().nativeToUtf8(name).value_or(name);
}

std::string counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}


int runFamily(const FamilyArguments& a, CommandContext& context) {
  if (a.allFamilies && a.who) throw UsageFailure("family takes -p WHO or --all-families, not both");
  const std::string form = a.output.empty() ? std::string() : outputExtension(a.output, FamilyExtensions);
  const bool pictured = form == ".pdf" || form == ".svg" || form == ".png";

  const ChosenPaper paper = chosenPaper(a.paper, a.landscape);
  const double pageWidth = paper.width, pageHeight = paper.height;
  if (form == ".png") refuseTooLargePng(pageWidth, pageHeight, a.dpi, paper.text);

  FileSystem& files = context.files;
  // The tree is let go once its sheets are made: they hold every text they show.
  family_sheet::SheetDocument document = [&] {
    const family::FamilyTree tree = readFamilySource(files, a.source, context.err, a.verbose);
    if (a.allFamilies) {
      family_sheet::SheetDocument all =
          family_sheet::sheetsOfEveryFamily(tree, "Family group sheets of " + sourceTitle(a.source));
      if (all.sheets.empty()) throw CommandFailure(shownArgument(a.source) + ": it records no family");
      return all;
    }
    const family::PersonId who = chosenPerson(tree, a.who, shownArgument(a.source));
    family_sheet::SheetDocument own = family_sheet::sheetsOfPerson(tree, who);
    if (own.sheets.empty()) {
      const family::Person& p = tree.person(who);
      throw CommandFailure(family_sheet::shownText(family_sheet::wholeName(p)) + " (RIN " + std::to_string(p.rin) +
                           ") is a partner in no family of " + shownArgument(a.source));
    }
    return own;
  }();
  const std::size_t sheets = document.sheets.size();
  const std::size_t names = document.index.size();

  if (!pictured) {
    if (a.output.empty()) {
      const LocaleCharset inLocaleCharset;
      family_sheet::writeSheetText(document, [&context, &inLocaleCharset](std::string_view piece) {
        context.out << inLocaleCharset(piece);
        return static_cast<bool>(context.out);
      });
      return 0;
    }
    writePictureFile(files, a.output, a.source,
              [&document](const printing::CanvasOutput& out) {
                return family_sheet::writeSheetText(document, out)
                           ? printing::CanvasResult{true, ""}
                           : printing::CanvasResult{false, "the text could not be handed over"};
              });
    std::ostream& summary = context.err;  // standard output carries only data
    summary << shownArgument(a.output) << ": " << counted(sheets, "sheet", "sheets");
    if (names > 0) summary << " and the index of " << counted(names, "name", "names");
    summary << "\n";
    return 0;
  }

  const printing::Canvas canvas;
  if (!canvas.ready()) throw CommandFailure("no family group sheet can be drawn: " + canvas.problem());
  std::size_t sheetPages = 0;
  const picture::Picture picture = [&] {
    // Each page drawn as soon as it is laid out; the sheets' facts let go
    // once every page is.
    const family_sheet::PictureMeasure measure(canvas.measure());
    family_sheet::SheetPictureMaker maker(document, pageWidth, pageHeight);
    family_sheet::layOutSheets(document, pageWidth, pageHeight, measure, [&](family_sheet::SheetPage&& page) {
      sheetPages += page.kind == family_sheet::SheetPageKind::Sheet;
      maker.add(std::move(page));
    });
    document = {};
    return maker.finish(measure);
  }();
  const std::size_t allPages = picture.pages.size();
  std::vector<std::string> written{a.output};
  if (form == ".pdf") {
    writePictureFile(files, a.output, a.source, [&](const printing::CanvasOutput& out) { return canvas.pdf(picture, out); });
  } else {
    // Every page OUT, OUT-2 ..., the index's too; a link of an SVG page
    // opens the first page of its sheet, in its own file.
    const std::string extension = a.output.substr(a.output.size() - form.size());
    written = pageFileNames(a.output, extension, std::vector<bool>(allPages, false));
    const printing::SvgLinkTarget target = linksAcrossFiles(written, picture);
    writePageFiles(files, written, a.source, [&](std::size_t p, const printing::CanvasOutput& out) {
      return form == ".svg" ? canvas.svg(picture.pages[p], out, target) : canvas.png(picture.pages[p], a.dpi, out);
    });
  }
  // Written into a stream (standard output itself, perhaps), the summary
  // goes to standard error, not into the picture.
  std::ostream& summary = context.err;  // standard output carries only data
  summary << writtenFiles(written) << ": " << counted(sheets, "sheet", "sheets") << " on " << counted(sheetPages, "page", "pages");
  if (names > 0)
    summary << " and the index of " << counted(names, "name", "names") << " on "
            << counted(allPages - sheetPages, "page", "pages");
  summary << ", " << paper.text << "\n";
  return 0;
}


}  // namespace

void addFamilyCommand(CLI::App& app, CommandAction& action) {
  auto a = std::make_shared<FamilyArguments>();
  CLI::App& command = addCommand(
      app, action, "family",
      "Make family group sheets. A sheet for each family in which WHO is a "
      "partner, in marriage order, holds the two partners, their events and parents, the marriage, and every child in birth order with "
      "his or her events and spouses. With --all-families, a sheet for every family of SOURCE in record order and "
      "an index of names. A person who has a sheet of his or her own in the same document is pointed to it (\"see "
      "sheet 4\"). Without -o the sheets go to standard output as text; OUT.txt is the same text in UTF-8, OUT.pdf "
      "every page, OUT.svg and OUT.png the first page, with OUT-2, OUT-3 ... for the others.",
      [a](CommandContext& context) { return runFamily(*a, context); });
  addSourceOption(command, a->source);
  addPersonOption(command, a->who);
  command.add_flag("--all-families", a->allFamilies, "a sheet for every family of SOURCE,\nwith an index of names");
  addOutputOption(command, a->output, FamilyExtensions,
                  "OUT.txt: the sheets as UTF-8 text; OUT.pdf:\nevery page; OUT.svg, OUT.png: page 1, then\n"
                  "OUT-2 ... (default: text on standard output)");
  addPaperOptions(command, a->paper, a->landscape);
  addDpiOption(command, a->dpi);
  addVerboseOption(command, a->verbose);
}

}  // namespace kinrow::cli
