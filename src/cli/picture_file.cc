#include "cli/picture_file.h"

#include "cli/command_failure.h"
#include "cli/chart_source.h"
#include "io/put_in_place.h"

namespace kinrow::cli {

void writePictureFile(FileSystem& files, const std::string& name, const std::string& source,
                      const std::function<printing::CanvasResult(const printing::CanvasOutput&)>& paint) {
  OutputWriter out(files, name, RunInputs{source}, OutputOptions{.refusePafNames = true});
  Status written = out.open();
  if (!written.ok()) throw CommandFailure(shownArgument(name) + ": " + written.reason());
  const printing::CanvasResult painted = paint([&out, &written](std::string_view piece) {
    if (written.ok()) written = out.write(piece);
    return written.ok();
  });
  if (!written.ok()) throw CommandFailure(shownArgument(name) + ": " + written.reason());
  if (!painted.ok) {
    out.abandon();
    throw CommandFailure(shownArgument(name) + ": " + painted.problem);
  }
  if (written = out.commit(); !written.ok()) throw CommandFailure(shownArgument(name) + ": " + written.reason());
}

}  // namespace kinrow::cli
