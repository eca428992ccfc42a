#include "cli/locale_text.h"

#include "text/latin_letters.h"
#include "platform/native_name.h"
#include "text/cp437.h"

namespace kinrow::cli {

namespace {

void fill(std::array<std::string, 256>& spelling, const NameEncoding& encoding) {
  std::string plain;
  for (char c : encoding.charset()) {
    if (c == '-' || c == '_') continue;
    plain.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  }
  const bool utf8 = plain == "UTF8";
  for (int code = 0; code < 256; ++code) {
    std::string& out = spelling[static_cast<std::size_t>(code)];
    if (code >= 32 && code < 127) {
      out.assign(1, static_cast<char>(code));
      continue;
    }
    if (utf8) {
      out = std::string(cp437Glyph(static_cast<std::uint8_t>(code)));
      continue;
    }
    if (code >= 128) {
      if (const std::optional<std::string> native = encoding.toNative(std::string(1, static_cast<char>(code)))) {
        out = *native;
        continue;
      }
      if (const LatinLetter* letter = findLatinLetter(cp437Character(static_cast<std::uint8_t>(code)))) {
        out.assign(1, letter->base);
        continue;
      }
    }
    out = code == 0 ? " " : "?";
  }
}

}  // namespace

LocaleText::LocaleText() { fill(spelling_, NameEncoding::ofLocale()); }

LocaleText::LocaleText(const std::string& charset) { fill(spelling_, NameEncoding(charset)); }

}  // namespace kinrow::cli
