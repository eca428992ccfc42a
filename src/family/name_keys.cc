#include "family/name_keys.h"

#include <algorithm>

#include "family/icu_library.h"

namespace kinrow::family {

namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string asciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return lower;
}

std::string asciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return upper;
}

void check(const IcuFunctions& icu, UErrorCode status, const char* what) {
  if (U_FAILURE(status)) throw UnicodeUnavailable(std::string("ICU could not ") + what + ": " + icu.u_errorName(status));
}

std::u16string utf16(const IcuFunctions& icu, std::string_view utf8) {
  std::u16string text(utf8.size(), u'\0');  // never more code units than bytes
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  icu.u_strFromUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &length, utf8.data(),
                           static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (status == U_STRING_NOT_TERMINATED_WARNING) status = U_ZERO_ERROR;
  check(icu, status, "read a text as UTF-8");
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string utf8(const IcuFunctions& icu, std::u16string_view text) {
  std::string bytes(text.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  icu.u_strToUTF8(bytes.data(), static_cast<int32_t>(bytes.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &status);
  if (status == U_STRING_NOT_TERMINATED_WARNING) status = U_ZERO_ERROR;
  check(icu, status, "write a text as UTF-8");
  bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}

// Runs one of ICU's functions that write a text of a length they cannot
// tell in advance: once with room for twice the text, again with the room
// it asked for.
template <typename Call>
std::u16string grown(const IcuFunctions& icu, std::size_t from, const char* what, Call call) {
  std::u16string out(from * 2 + 4, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = call(out.data(), static_cast<int32_t>(out.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    length = call(out.data(), static_cast<int32_t>(out.size()), &status);
  }
  if (status == U_STRING_NOT_TERMINATED_WARNING) status = U_ZERO_ERROR;
  check(icu, status, what);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::u16string normalized(const IcuFunctions& icu, const UNormalizer2* form, std::u16string_view text) {
  return grown(icu, text.size(), "normalise a text", [&](UChar* out, int32_t room, UErrorCode* status) {
    return icu.unorm2_normalize(form, text.data(), static_cast<int32_t>(text.size()), out, room, status);
  });
}

const UNormalizer2* nfd(const IcuFunctions& icu) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* form = icu.unorm2_getNFDInstance(&status);
  check(icu, status, "load its decomposition data");
  return form;
}

const UNormalizer2* nfc(const IcuFunctions& icu) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* form = icu.unorm2_getNFCInstance(&status);
  check(icu, status, "load its composition data");
  return form;
}

// The case folded text, decomposed (NFD): folding may leave a text that is
// no longer normalised, so it is decomposed again after.
std::u16string foldedDecomposed(const IcuFunctions& icu, std::string_view text) {
  const std::u16string decomposed = normalized(icu, nfd(icu), utf16(icu, text));
  const std::u16string folded =
      grown(icu, decomposed.size(), "fold the case of a text", [&](UChar* out, int32_t room, UErrorCode* status) {
        return icu.u_strFoldCase(out, room, decomposed.data(), static_cast<int32_t>(decomposed.size()),
                                 U_FOLD_CASE_DEFAULT, status);
      });
  return normalized(icu, nfd(icu), folded);
}

// One code point of a UTF-16 text at `i`, which moves past it.
UChar32 nextCodePoint(std::u16string_view text, std::size_t& i) {
  const char16_t first = text[i++];
  if (first >= 0xD800 && first <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
    return 0x10000 + ((first - 0xD800) << 10) + (text[i++] - 0xDC00);
  return first;
}

void append(std::u16string& text, UChar32 c) {
  if (c < 0x10000) {
    text.push_back(static_cast<char16_t>(c));
  } else {
    text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  }
}

// Whether the marks over a letter of this script are accents a writer may
// leave out, rather than parts of other letters.
bool marksAreAccents(UScriptCode script) {
  return script == USCRIPT_LATIN || script == USCRIPT_GREEK || script == USCRIPT_CYRILLIC ||
         script == USCRIPT_HEBREW || script == USCRIPT_ARABIC;
}

// The Latin letters (already folded) that have no decomposition but a
// plain letter a writer without them uses.
const char16_t* plainLatin(UChar32 c) {
  switch (c) {
    case 0x00E6: return u"ae";  // æ
    case 0x00F0: return u"d";   // ð
    case 0x00F8: return u"o";   // ø
    case 0x0111: return u"d";   // đ
    case 0x0127: return u"h";   // ħ
    case 0x0131: return u"i";   // ı
    case 0x0142: return u"l";   // ł
    case 0x0153: return u"oe";  // œ
    case 0x0167: return u"t";   // ŧ
    case 0x0180: return u"b";   // ƀ
    case 0x0247: return u"e";   // ɇ
    case 0x0268: return u"i";   // ɨ
    default: return nullptr;
  }
}

}  // namespace

std::string foldedKey(std::string_view text) {
  if (isAscii(text)) return asciiLower(text);
  const IcuFunctions& icu = icuFunctions();
  return utf8(icu, normalized(icu, nfc(icu), foldedDecomposed(icu, text)));
}

std::string plainKey(std::string_view text) {
  if (isAscii(text)) return asciiLower(text);
  const IcuFunctions& icu = icuFunctions();
  const std::u16string folded = foldedDecomposed(icu, text);
  std::u16string plain;
  plain.reserve(folded.size());
  bool afterAccentedScript = false;
  for (std::size_t i = 0; i < folded.size();) {
    const UChar32 c = nextCodePoint(folded, i);
    if (icu.u_charType(c) == U_NON_SPACING_MARK) {
      if (!afterAccentedScript) append(plain, c);
      continue;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = icu.uscript_getScript(c, &status);
    afterAccentedScript = U_SUCCESS(status) && marksAreAccents(script);
    if (const char16_t* letters = plainLatin(c)) {
      plain += letters;
    } else {
      append(plain, c);
    }
  }
  return utf8(icu, normalized(icu, nfc(icu), plain));
}

std::string capitals(std::string_view text) {
  if (isAscii(text)) return asciiUpper(text);
  const IcuFunctions& icu = icuFunctions();
  const std::u16string composed = normalized(icu, nfc(icu), utf16(icu, text));
  return utf8(icu, grown(icu, composed.size(), "put a text in capitals", [&](UChar* out, int32_t room, UErrorCode* status) {
                return icu.u_strToUpper(out, room, composed.data(), static_cast<int32_t>(composed.size()), "", status);
              }));
}

bool surnameFirstScript(std::string_view text) {
  if (isAscii(text)) return false;
  const IcuFunctions& icu = icuFunctions();
  const std::u16string units = utf16(icu, text);
  for (std::size_t i = 0; i < units.size();) {
    const UChar32 c = nextCodePoint(units, i);
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = icu.uscript_getScript(c, &status);
    if (U_SUCCESS(status) && (script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ||
                              script == USCRIPT_HANGUL))
      return true;
  }
  return false;
}

}  // namespace kinrow::family
