// One file of a picture (a PDF, an SVG page, a PNG) put in place whole or
// not at all, for every command that draws.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"
#include "printing/canvas.h"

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

}  // namespace kinrow::cli
