// One file of a picture (a PDF, an SVG page, a PNG) put in place whole or
// not at all, for every command that draws.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"
#include "printing/canvas.h"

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

// The paper names a drawing command knows, broken into lines of the help's
// right column ("a3, a4, a5, ...").
std::string paperNamesForHelp();

// --paper NAME (one the printing knows) and --landscape, as every drawing
// command takes them.
void addPaperOptions(CLI::App& command, std::string& paper, bool& landscape);

// --dpi DPI, the resolution of PNG pages.
constexpr double LeastDpi = 36;
constexpr double MostDpi = 600;
void addDpiOption(CLI::App& command, double& dpi);

}  // namespace kinrow::cli
