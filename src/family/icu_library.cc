#include "family/icu_library.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/shared_library.h"

namespace kinrow::family {

namespace {

// The symbol's name as the headers spell it after ICU's renaming
// (u_strFoldCase -> "u_strFoldCase_72").
#define KINROW_ICU_SYMBOL_TEXT(name) #name
#define KINROW_ICU_SYMBOL(name) KINROW_ICU_SYMBOL_TEXT(name)

std::string unavailable(const IcuLibraryNames& names, const std::string& why) {
  return "names are searched and sorted with ICU, the Debian package " + names.package + ": " + why;
}

template <typename Function>
bool find(SharedLibrary& library, const char* name, Function& function, std::string& problem) {
  function = reinterpret_cast<Function>(library.find(name));
  if (function != nullptr) return true;
  problem = library.problem();
  return false;
}

// Loads the two libraries and finds every function; a table with one
// function missing is none.
std::unique_ptr<IcuFunctions> load(const IcuLibraryNames& names, std::string& problem) {
  SharedLibrary common;
  SharedLibrary i18n;
  if (!common.open(names.common)) {
    problem = unavailable(names, common.problem());
    return nullptr;
  }
  if (!i18n.open(names.i18n)) {
    problem = unavailable(names, i18n.problem());
    return nullptr;
  }
  auto icu = std::make_unique<IcuFunctions>();
  std::string why;
  bool found = true;
#define KINROW_FIND_COMMON(name) found = found && find(common, KINROW_ICU_SYMBOL(name), icu->name, why);
#define KINROW_FIND_I18N(name) found = found && find(i18n, KINROW_ICU_SYMBOL(name), icu->name, why);
  KINROW_ICU_COMMON_FUNCTIONS(KINROW_FIND_COMMON)
  KINROW_ICU_I18N_FUNCTIONS(KINROW_FIND_I18N)
#undef KINROW_FIND_COMMON
#undef KINROW_FIND_I18N
  if (!found) {
    problem = unavailable(names, why);
    return nullptr;
  }
  return icu;
}

std::mutex loading;
const IcuLibraryNames* namesInUse = nullptr;  // a test's, while one lives

// Every table loaded whole, under the names it came from; they stay for
// the life of the program, as the libraries do.
std::vector<std::pair<IcuLibraryNames, std::unique_ptr<const IcuFunctions>>>& loadedTables() {
  static std::vector<std::pair<IcuLibraryNames, std::unique_ptr<const IcuFunctions>>> tables;
  return tables;
}

}  // namespace

IcuLibraryNames IcuLibraryNames::usual() {
#if defined(__APPLE__)
  return {"libicuuc." U_ICU_VERSION_SHORT ".dylib", "libicui18n." U_ICU_VERSION_SHORT ".dylib", "icu4c"};
#else
  return {"libicuuc.so." U_ICU_VERSION_SHORT, "libicui18n.so." U_ICU_VERSION_SHORT, "libicu" U_ICU_VERSION_SHORT};
#endif
}

const IcuFunctions& icuFunctions() {
  static const IcuLibraryNames usual = IcuLibraryNames::usual();
  const std::lock_guard<std::mutex> hold(loading);
  const IcuLibraryNames& names = namesInUse != nullptr ? *namesInUse : usual;
  auto& tables = loadedTables();
  for (const auto& [loadedNames, table] : tables) {
    if (loadedNames == names) return *table;
  }
  std::string problem;
  std::unique_ptr<IcuFunctions> icu = load(names, problem);
  if (!icu) throw UnicodeUnavailable(problem);
  tables.emplace_back(names, std::move(icu));
  return *tables.back().second;
}

ScopedIcuLibraryNames::ScopedIcuLibraryNames(IcuLibraryNames names) : names_(std::move(names)) {
  const std::lock_guard<std::mutex> hold(loading);
  before_ = namesInUse;
  namesInUse = &names_;
}

ScopedIcuLibraryNames::~ScopedIcuLibraryNames() {
  const std::lock_guard<std::mutex> hold(loading);
  namesInUse = before_;
}

}  // namespace kinrow::family
