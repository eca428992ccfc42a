// One file of a picture (a PDF, an SVG page, a PNG) put in place whole or
// not at all, for every command that draws.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "platform/platform.h"
#include "printing/canvas.h"
#include "printing/paper_size.h"

namespace CLI {
class App;
}

namespace kinrow::cli {

// Paints into the file `name` through the output writer: an input of the
// run (`source`) and a data set's file name are refused, a regular file is
// replaced only when the picture is whole. Throws CommandFailure with the
// reason when it cannot.
void writePictureFile(FileSystem& files, const std::string& name, const std::string& source,
                      const std::function<printing::CanvasResult(const printing::CanvasOutput&)>& paint);

// Paints a document a page to a file, page p into names[p], in order. When
// a page after the first cannot be written, the pages put in place before
// it stay, and the failure says how many there are and which came first.
void writePageFiles(FileSystem& files, const std::vector<std::string>& names, const std::string& source,
                    const std::function<printing::CanvasResult(std::size_t, const printing::CanvasOutput&)>& paintPage);

// The files of a document's pages, a page to a file: OUT for the first,
// OUT-2, OUT-3 ... after it by page number; an index page (indexPage[p]
// true) OUT-index, OUT-index-2 ... by its place in the index. `extension`
// is OUT's own, in the case given.
std::vector<std::string> pageFileNames(const std::string& output, const std::string& extension,
                                       const std::vector<bool>& indexPage);

// The link target of SVG pages written a page to a file (`names`): a link
// opens the file of the page holding its destination, beside its own.
printing::SvgLinkTarget linksAcrossFiles(const std::vector<std::string>& names,
                                         const std::function<std::vector<std::string>(std::size_t)>& destinationsOf);
// The same for the pages of a picture, each holding its own destinations.
printing::SvgLinkTarget linksAcrossFiles(const std::vector<std::string>& names, const picture::Picture& picture);

// How a summary line names the files written: "OUT", or "OUT ... OUT-9"
// from the first to the last.
std::string writtenFiles(const std::vector<std::string>& written);

// A list "a, b, c ..." broken into lines of at most `columns` columns
// for the help's right column, a line at a comma.
std::string wrappedNames(const std::string& names, std::size_t columns);

// The paper names a drawing command knows, broken into lines of the help's
// right column ("a3, a4, a5, ...").
std::string paperNamesForHelp();

// --paper NAME (one the printing knows) and --landscape, as every drawing
// command takes them.
void addPaperOptions(CLI::App& command, std::string& paper, bool& landscape);

// The paper named (one the printing knows), else the system's setting
// (PAPERSIZE, its configuration), else A4.
printing::PaperSize paperOrSystem(const std::string& name);

// The page --paper and --landscape choose: the paper, its measures turned
// on its side with --landscape, and how a message names it ("A4", "Letter
// landscape").
struct ChosenPaper {
  printing::PaperSize paper;
  double width = 0, height = 0;  // points
  std::string text;
};
ChosenPaper chosenPaper(const std::string& name, bool landscape);

// Refuses a page of `width` by `height` points that is too large for a PNG
// image at `dpi`: "a page of A4 at 600 dpi is too large for a PNG image".
void refuseTooLargePng(double width, double height, double dpi, const std::string& paperText);

// --dpi DPI, the resolution of PNG pages.
constexpr double LeastDpi = 36;
constexpr double MostDpi = 600;
void addDpiOption(CLI::App& command, double& dpi);

}  // namespace kinrow::cli
