#include "platform/printable_text.h"

#include <cwchar>
#include <cwctype>

namespace kinrow {

std::size_t appendPrintable(std::string& out, std::string_view text, bool keepLineEnds, bool final) {
  std::mbstate_t state{};
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // Printable ASCII is itself in every character set a locale has.
    if (byte >= 32 && byte < 127) {
      out.push_back(static_cast<char>(byte));
      ++at;
      continue;
    }
    if (byte == '\n' && keepLineEnds) {
      out.push_back('\n');
      ++at;
      continue;
    }
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, text.data() + at, text.size() - at, &state);
    if (length == static_cast<std::size_t>(-2)) {
      // The text ends inside a character: the rest comes later, or never.
      if (!final) return at;
      out.push_back('?');
      break;
    }
    if (length == static_cast<std::size_t>(-1) || length == 0) {
      // No character of the set starts here (or a NUL): one byte is passed.
      state = std::mbstate_t{};
      out.push_back('?');
      ++at;
      continue;
    }
    if (std::iswprint(static_cast<std::wint_t>(character))) {
      out.append(text.substr(at, length));
    } else {
      out.push_back('?');
    }
    at += length;
  }
  return text.size();
}

std::string printableText(std::string_view text, bool keepLineEnds) {
  std::string out;
  out.reserve(text.size());
  appendPrintable(out, text, keepLineEnds, true);
  return out;
}

}  // namespace kinrow
