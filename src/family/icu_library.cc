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

// Loads the common library (and with `collation` the library of
// collation) and finds every function of it; a table with one function
// missing is none.
std::unique_ptr<IcuFunctions> load(const IcuLibraryNames& names, bool collation, std::string& problem) {
  SharedLibrary common;
  SharedLibrary i18n;
  if (!common.open(names.common)) {
    problem = unavailable(names, common.problem());
    return nullptr;
  }
  if (collation && !i18n.open(names.i18n)) {
    problem = unavailable(names, i18n.problem());
    return nullptr;
  }
  auto icu = std::make_unique<IcuFunctions>();
  std::string why;
  bool found = true;
#define KINROW_FIND_COMMON(name) found = found && find(common, KINROW_ICU_SYMBOL(name), icu->name, why);
#define KINROW_FIND_I18N(name) found = found && (!collation || find(i18n, KINROW_ICU_SYMBOL(name), icu->name, why));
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

struct LoadedTable {
  IcuLibraryNames names;
  bool collation;
  std::unique_ptr<const IcuFunctions> functions;
};

// Every table loaded whole, under the names it came from; they stay for
// the life of the program, as the libraries do.
std::vector<LoadedTable>& loadedTables() {
  static std::vector<LoadedTable> tables;
  return tables;
}

const IcuFunctions& table(bool collation) {
  static const IcuLibraryNames usual = IcuLibraryNames::usual();
  const std::lock_guard<std::mutex> hold(loading);
  const IcuLibraryNames& names = namesInUse != nullptr ? *namesInUse : usual;
  auto& tables = loadedTables();
  for (const LoadedTable& loaded : tables) {
    if (loaded.names == names && (loaded.collation || !collation)) return *loaded.functions;
  }
  std::string problem;
  std::unique_ptr<IcuFunctions> icu = load(names, collation, problem);
  if (!icu) throw UnicodeUnavailable(problem);
  tables.push_back({names, collation, std::move(icu)});
  return *tables.back().functions;
}

}  // namespace

IcuLibraryNames IcuLibraryNames::usual() {
#if defined(__APPLE__)
  return {"libicuuc." U_ICU_VERSION_SHORT ".dylib", "libicui18n." U_ICU_VERSION_SHORT ".dylib", "icu4c"};
#else
  return {"libicuuc.so." U_ICU_VERSION_SHORT, "libicui18n.so." U_ICU_VERSION_SHORT, "libicu" U_ICU_VERSION_SHORT};
#endif
}

const IcuFunctions& icuFunctions() { return table(false); }

const IcuFunctions& icuCollationFunctions() { return table(true); }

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
