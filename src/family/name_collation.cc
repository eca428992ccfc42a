#include "family/name_collation.h"

#include <cstdlib>
#include <vector>

#include "family/icu_library.h"

namespace kinrow::family {

namespace {

// "sv_SE.UTF-8@euro" -> "sv_SE"; "C" and "POSIX" -> "" (the root).
std::string icuLocaleOf(std::string_view posix) {
  const std::size_t end = posix.find_first_of(".@");
  std::string name(posix.substr(0, end));
  if (name == "C" || name == "POSIX") return "";
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

std::u16string utf16(const IcuFunctions& icu, std::string_view utf8) {
  std::u16string text(utf8.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  icu.u_strFromUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &length, utf8.data(),
                           static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return std::u16string();
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

std::string collationLocaleOfEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

NameCollator::NameCollator(std::string_view locale) : icu_(icuCollationFunctions()), locale_(icuLocaleOf(locale)) {
  UErrorCode status = U_ZERO_ERROR;
  collator_ = icu_.ucol_open(locale_.c_str(), &status);
  if (U_FAILURE(status) || collator_ == nullptr)
    throw UnicodeUnavailable("ICU has no collation for \"" + locale_ + "\": " + icu_.u_errorName(status));
  // Canonically equal texts (é precomposed or as e and its accent) are one
  // name and sort as one.
  status = U_ZERO_ERROR;
  icu_.ucol_setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
}

NameCollator::~NameCollator() {
  if (collator_ != nullptr) icu_.ucol_close(collator_);
}

std::string NameCollator::sortKey(std::string_view text) const {
  const std::u16string units = utf16(icu_, text);
  std::vector<uint8_t> key(units.size() * 4 + 16);
  int32_t length = icu_.ucol_getSortKey(collator_, units.data(), static_cast<int32_t>(units.size()), key.data(),
                                        static_cast<int32_t>(key.size()));
  if (length > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(length));
    length = icu_.ucol_getSortKey(collator_, units.data(), static_cast<int32_t>(units.size()), key.data(),
                                  static_cast<int32_t>(key.size()));
  }
  // The key ends with its terminating zero, which sorts a text before every
  // longer one it begins, and keeps a key joined to the next in order.
  return std::string(reinterpret_cast<const char*>(key.data()), static_cast<std::size_t>(length));
}

std::string NameCollator::nameSortKey(std::string_view surname, std::string_view given, std::string_view suffix) const {
  return sortKey(surname) + sortKey(given) + sortKey(suffix);
}

int NameCollator::compare(std::string_view a, std::string_view b) const {
  const std::u16string x = utf16(icu_, a), y = utf16(icu_, b);
  return static_cast<int>(icu_.ucol_strcoll(collator_, x.data(), static_cast<int32_t>(x.size()), y.data(),
                                            static_cast<int32_t>(y.size())));
}

}  // namespace kinrow::family
