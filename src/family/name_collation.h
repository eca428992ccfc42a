// The order of names in the locale's collation (ICU's collator): the index
// of names sorts Łukasz after Lukas, Ærø where a Dane looks for it, and
// every script in its own order, rather than by code points.
#pragma once

#include <string>
#include <string_view>

struct UCollator;

namespace kinrow::family {

struct IcuFunctions;

// The locale whose collation the user asked for: LC_ALL, else LC_COLLATE,
// else LANG, as the C library reads them ("de_DE.UTF-8"); empty when none.
std::string collationLocaleOfEnvironment();

class NameCollator {
 public:
  // The collation of `locale`, a POSIX locale name ("sv_SE.UTF-8",
  // "de_DE@euro") or an ICU one ("sv", "de-DE"); empty, "C" and "POSIX"
  // are the root collation (the Unicode default order). An unknown locale
  // falls back to its language, then to the root. Throws
  // UnicodeUnavailable (family/icu_library.h) when ICU cannot be loaded.
  explicit NameCollator(std::string_view locale);
  ~NameCollator();
  NameCollator(const NameCollator&) = delete;
  NameCollator& operator=(const NameCollator&) = delete;

  // A key whose bytes compare (as std::string's operator< compares them)
  // as the collation orders the texts.
  std::string sortKey(std::string_view utf8) const;

  // The key of a person in an index of names: surname, then given names
  // (then the suffix), each compared whole before the next: every Ash
  // before any Ashford, people of one surname together.
  std::string nameSortKey(std::string_view surname, std::string_view given, std::string_view suffix = {}) const;

  // <0, 0 or >0 as `a` sorts before, with or after `b`.
  int compare(std::string_view a, std::string_view b) const;

  // The ICU locale the collator was opened for ("sv_SE"; "" for the root).
  const std::string& locale() const { return locale_; }

 private:
  const IcuFunctions& icu_;
  UCollator* collator_ = nullptr;
  std::string locale_;
};

}  // namespace kinrow::family
