// Names as the search compares them and the charts print them, by
// Unicode's rules through ICU: every script as itself, nothing through "?".
// A text that is not UTF-8 has each broken sequence as U+FFFD. Each throws
// UnicodeUnavailable (family/icu_library.h) when ICU cannot be loaded; a
// text of ASCII alone is handled without it.
#pragma once

#include <string>
#include <string_view>

namespace kinrow::family {

// The text with its case folded (MARÍN, Marín -> marín; Straße -> strasse;
// ΣΟΦΊΑ -> σοφία), in the composed form (NFC), so canonically equal texts
// have one key.
std::string foldedKey(std::string_view utf8);

// The folded key with the accents set aside: the marks over the letters of
// the alphabets (Latin, Greek, Cyrillic, Hebrew, Arabic) left out (Marín ->
// marin, Σοφία -> σοφια), and the Latin letters whose stroke or ligature is
// no mark as their plain letters (Łódź -> lodz, Ørsted -> orsted). The
// marks of the scripts where they make other letters stay: ガ is not カ.
std::string plainKey(std::string_view utf8);

// The text in capitals by Unicode's rules (Marín -> MARÍN, Тихонов ->
// ТИХОНОВ, Straße -> STRASSE).
std::string capitals(std::string_view utf8);

// Whether the text holds letters of a script in which the surname comes
// first (Han, Hiragana, Katakana, Hangul): "渡辺 健" is surname, given.
bool surnameFirstScript(std::string_view utf8);

}  // namespace kinrow::family
