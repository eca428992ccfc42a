// Code page 437 text (a chart, a name) for the user's terminal or file: in
// the character set of the locale, each control code as its code page 437
// glyph, so no byte of a data set can steer the terminal it is shown on.
// A character the set lacks becomes its plain letter (é as e), else "?".
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kinrow::cli {

class LocaleText {
 public:
  // The character set of LC_CTYPE in force now.
  LocaleText();
  // Another character set, as iconv names it.
  explicit LocaleText(const std::string& charset);

  std::string operator()(std::string_view cp437) const {
    std::string out;
    append(out, cp437);
    return out;
  }
  void append(std::string& out, std::string_view cp437) const {
    for (char c : cp437) out += spelling_[static_cast<unsigned char>(c)];
  }

 private:
  std::array<std::string, 256> spelling_;
};

}  // namespace kinrow::cli
