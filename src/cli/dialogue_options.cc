#include "cli/dialogue_options.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "text/cp437.h"
#include "platform/native_name.h"

namespace kinrow::cli {

void addDialogueOptions(CLI::App& app, ProgramOptions& options) {
  app.add_option_function<std::string>(
         "DATADIR",
         [&options](const std::string& path) {
           // The dialogue takes it as the keys a UTF-8 terminal would send.
           options.dataPath = NameEncoding::ofLocale().nativeToUtf8(path).value_or(path);
         },
         "The PAF data set to open at the start")
      ->type_name("");
  app.add_option_function<std::string>(
         "--work-dir",
         [&options](const std::string& directory) {
           // Shown on the screen like every name, so it must be one the
           // screen's code page can show.
           const std::optional<std::string> utf8 = NameEncoding::ofLocale().nativeToUtf8(directory);
           const std::optional<std::string> text = utf8 ? cp437FromUtf8(*utf8) : std::nullopt;
           if (!text)
             throw CLI::ValidationError("--work-dir", "the name has characters KINROW cannot show: " + directory);
           options.workDirectory = *text;
         },
         "Keep the index and the chart files in DIR,\n"
         "not in the data directory")
      ->type_name("DIR")
      ->envname("KINROW_WORK_DIR");
}

namespace {

// A name of the system's as the program's code page 437 text; nothing when
// it holds a character the screen cannot show.
std::optional<std::string> shownName(const std::string& native) {
  const std::optional<std::string> utf8 = NameEncoding::ofLocale().nativeToUtf8(native);
  return utf8 ? cp437FromUtf8(*utf8) : std::nullopt;
}

}  // namespace

ProgramOptions withUserDefaults(ProgramOptions options) {
  options.defaultWorkRoot = "~/.cache/kinrow/";
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
    if (const std::optional<std::string> root = shownName(cache)) {
      options.defaultWorkRoot = *root + (root->back() == '/' ? "" : "/") + "kinrow/";
    }
  }
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (!error) options.currentDirectory = shownName(current.string()).value_or("");
  return options;
}

}  // namespace kinrow::cli
