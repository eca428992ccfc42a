#include "printing/pdf_libraries.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/shared_library.h"

namespace kinrow::printing {

namespace {

std::string noPages(const PdfLibrary& library, const std::string& why) {
#if defined(__APPLE__)
  return "PDF pages need the package " + library.package + ": " + why;
#else
  return "PDF pages need the Debian package " + library.package + ": " + why;
#endif
}

// Finds `name` in `library` into `function`; false, with `problem` set, when
// the library has no such function.
template <typename Function>
bool find(SharedLibrary& library, const PdfLibrary& names, const char* name, Function& function,
          std::string& problem) {
  function = reinterpret_cast<Function>(library.find(name));
  if (function != nullptr) return true;
  problem = noPages(names, library.problem());
  return false;
}

std::mutex loading;
const PdfLibraryNames* namesInUse = nullptr;  // a test's, while one lives

// Every table that was loaded whole, each under the names it came from;
// they stay for the life of the program, as the libraries do.
std::vector<std::pair<PdfLibraryNames, std::unique_ptr<const PdfLibraries>>>& loadedTables() {
  static std::vector<std::pair<PdfLibraryNames, std::unique_ptr<const PdfLibraries>>> tables;
  return tables;
}

}  // namespace

PdfLibraries loadPdfLibraries(const PdfLibraryNames& names) {
  PdfLibraries lib;
  SharedLibrary cairo;
  SharedLibrary fontconfig;
  if (!cairo.open(names.cairo.soname)) {
    lib.problem = noPages(names.cairo, cairo.problem());
    return lib;
  }
  if (!fontconfig.open(names.fontconfig.soname)) {
    lib.problem = noPages(names.fontconfig, fontconfig.problem());
    return lib;
  }
  SharedLibrary pango;
  SharedLibrary pangocairo;
  SharedLibrary gobject;
  for (auto [library, named] : {std::pair{&pango, &names.pango}, std::pair{&pangocairo, &names.pangocairo},
                                std::pair{&gobject, &names.gobject}}) {
    if (!library->open(named->soname)) {
      lib.problem = noPages(*named, library->problem());
      return lib;
    }
  }
  // Stops at the first function missing; a table with one missing is none.
  bool found = true;
#define KINROW_FIND_CAIRO(name) found = found && find(cairo, names.cairo, #name, lib.name, lib.problem);
#define KINROW_FIND_FONTCONFIG(name) found = found && find(fontconfig, names.fontconfig, #name, lib.name, lib.problem);
#define KINROW_FIND_PANGO(name) found = found && find(pango, names.pango, #name, lib.name, lib.problem);
#define KINROW_FIND_PANGOCAIRO(name) found = found && find(pangocairo, names.pangocairo, #name, lib.name, lib.problem);
#define KINROW_FIND_GOBJECT(name) found = found && find(gobject, names.gobject, #name, lib.name, lib.problem);
  KINROW_CAIRO_FUNCTIONS(KINROW_FIND_CAIRO)
  KINROW_FONTCONFIG_FUNCTIONS(KINROW_FIND_FONTCONFIG)
  KINROW_PANGO_FUNCTIONS(KINROW_FIND_PANGO)
  KINROW_PANGOCAIRO_FUNCTIONS(KINROW_FIND_PANGOCAIRO)
  KINROW_GOBJECT_FUNCTIONS(KINROW_FIND_GOBJECT)
#undef KINROW_FIND_CAIRO
#undef KINROW_FIND_FONTCONFIG
#undef KINROW_FIND_PANGO
#undef KINROW_FIND_PANGOCAIRO
#undef KINROW_FIND_GOBJECT
  if (!found) {
    PdfLibraries none;
    none.problem = std::move(lib.problem);
    return none;
  }
  return lib;
}

const PdfLibraries* pdfLibraries(std::string& problem) {
  static const PdfLibraryNames usual;
  const std::lock_guard<std::mutex> hold(loading);
  const PdfLibraryNames& names = namesInUse != nullptr ? *namesInUse : usual;
  auto& tables = loadedTables();
  for (const auto& [loadedNames, table] : tables) {
    if (loadedNames == names) return table.get();
  }
  PdfLibraries lib = loadPdfLibraries(names);
  if (!lib.problem.empty()) {
    problem = std::move(lib.problem);
    return nullptr;
  }
  tables.emplace_back(names, std::make_unique<const PdfLibraries>(std::move(lib)));
  return tables.back().second.get();
}

ScopedPdfLibraryNames::ScopedPdfLibraryNames(PdfLibraryNames names) : names_(std::move(names)) {
  const std::lock_guard<std::mutex> hold(loading);
  before_ = namesInUse;
  namesInUse = &names_;
}

ScopedPdfLibraryNames::~ScopedPdfLibraryNames() {
  const std::lock_guard<std::mutex> hold(loading);
  namesInUse = before_;
}

}  // namespace kinrow::printing
