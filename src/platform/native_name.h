// File names between the program and the machine. Inside the program a name
// is code page 437 text, as typed on its screen (é is 130); the file system
// spells names in the character set of the locale (UTF-8 under a UTF-8
// locale, ISO 8859-1 under a Latin-1 one). Typed paths also begin with "~"
// for the home directory, as in a shell.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kinrow {

class NameEncoding {
 public:
  // The character set of LC_CTYPE in force now (after setlocale).
  static NameEncoding ofLocale();
  // A character set as iconv names it ("UTF-8", "ISO-8859-1").
  explicit NameEncoding(std::string charset);

  const std::string& charset() const { return charset_; }
  // The name spelled in the character set; nothing when one of its
  // characters has no spelling there. Codes below 128 stay as they are.
  std::optional<std::string> toNative(std::string_view cp437) const;
  // Bytes in the character set (an argument, a setting) as UTF-8; nothing
  // when they are not valid there.
  std::optional<std::string> nativeToUtf8(std::string_view native) const;
  // For a character set of one byte a character other than ASCII (ISO
  // 8859-1, Windows-1252, KOI8-R): the character of each byte from 128, 0
  // for a byte that is none. Nothing for UTF-8, for ASCII (whose bytes from
  // 128 are best read as the UTF-8 a terminal sends all the same) and for
  // character sets of several bytes a character.
  std::optional<std::array<char32_t, 128>> singleByteUpperHalf() const;

 private:
  std::string charset_;
  bool utf8_;
};

// A leading "~" or "~/" stands for the home directory ($HOME, or the
// account's when HOME is unset), "~name" for that account's; anything else,
// and a "~" whose directory is not known, stays as it is. `path` uses "/".
std::string expandHomeDirectory(const std::string& path);

}  // namespace kinrow
