// The functions of ICU the name search and the collation of names use,
// found in ICU's libraries the first time a name is searched or sorted: a
// command that looks up no name (a RIN, --version, the dialogue) never
// loads them, nor the C++ runtime and the 30 MB of Unicode data they bring,
// which the dynamic loader would otherwise map at every start.
//
// ICU's headers give the types and constants; each function is reached
// through this table under its own name (icu.u_strFoldCase(...)). ICU names
// its symbols with its major version (u_strFoldCase_72): the table looks
// them up under the names of the headers it was built with.
#pragma once

#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <stdexcept>
#include <string>

namespace kinrow::family {

#define KINROW_ICU_COMMON_FUNCTIONS(F) \
  F(u_charType)                        \
  F(u_errorName)                       \
  F(u_strFoldCase)                     \
  F(u_strFromUTF8WithSub)              \
  F(u_strToUTF8)                       \
  F(u_strToUpper)                      \
  F(unorm2_getNFCInstance)             \
  F(unorm2_getNFDInstance)             \
  F(unorm2_normalize)                  \
  F(uscript_getScript)

#define KINROW_ICU_I18N_FUNCTIONS(F) \
  F(ucol_close)                      \
  F(ucol_getSortKey)                 \
  F(ucol_open)                       \
  F(ucol_setAttribute)               \
  F(ucol_strcoll)

struct IcuFunctions {
#define KINROW_ICU_FUNCTION(name) decltype(&::name) name = nullptr;
  KINROW_ICU_COMMON_FUNCTIONS(KINROW_ICU_FUNCTION)
  KINROW_ICU_I18N_FUNCTIONS(KINROW_ICU_FUNCTION)
#undef KINROW_ICU_FUNCTION
};

// The library names ICU has on this platform (those of the ICU the program
// was built with) and the package that holds them.
struct IcuLibraryNames {
  std::string common;  // libicuuc.so.72
  std::string i18n;    // libicui18n.so.72
  std::string package; // libicu72
  static IcuLibraryNames usual();
  bool operator==(const IcuLibraryNames&) const = default;
};

// The table, loaded the first time it is asked for and kept for the life
// of the program; throws UnicodeUnavailable when ICU cannot be loaded (the
// next call tries again). icuFunctions() loads ICU's common library alone
// and leaves the collation functions null: a search that sorts nothing
// does not map the larger library of collation (3 MB, a few thousand
// relocations); icuCollationFunctions() has every function.
const IcuFunctions& icuFunctions();
const IcuFunctions& icuCollationFunctions();

// Why Unicode names cannot be searched or sorted: the message names the
// library and its package.
class UnicodeUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// For tests: while one lives, icuFunctions() loads from the libraries it
// names, so a name no library has fails as on a machine without ICU.
class ScopedIcuLibraryNames {
 public:
  explicit ScopedIcuLibraryNames(IcuLibraryNames names);
  ~ScopedIcuLibraryNames();
  ScopedIcuLibraryNames(const ScopedIcuLibraryNames&) = delete;
  ScopedIcuLibraryNames& operator=(const ScopedIcuLibraryNames&) = delete;

 private:
  IcuLibraryNames names_;
  const IcuLibraryNames* before_;
};

}  // namespace kinrow::family
