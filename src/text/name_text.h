// The rules of a name's text shared by the charts, the candidate screen and
// the name search: where a stored piece's padding begins, the capitals, and
// the key a name is searched by.
#pragma once

#include <string>
#include <string_view>

namespace kinrow {

// Whether a code that ends a stored piece is padding rather than part of the
// name: blanks and control codes (below 33), and of code page 437 the signs
// and line-drawing codes (155-159, 166-223, 236, 239-254) and the no-break
// blank (255). Every code from 33 to 127 and the code page's letters
// (128-154, 160-165, 224-235, 237, 238) belong to the name, so "Dub\x82"
// keeps its last letter. This one rule trims the charts' texts, the
// candidate screen's pieces, the search keys and the name tree's texts.
constexpr bool isPiecePadding(unsigned char code) {
  if (code < 33) return true;
  if (code <= 154) return false;  // ASCII, 127, and the letters from 128
  if (code <= 159) return true;   // cent, pound, yen, peseta, florin
  if (code <= 165) return false;  // a, i, o, u acute, n tilde
  if (code <= 223) return true;   // ordinals, signs, the box-drawing codes
  if (code <= 235) return false;  // alpha, sharp s, Greek letters
  return code != 237 && code != 238;  // phi and epsilon are letters
}

// The length of `text` once trailing padding is dropped, never below one
// character.
std::size_t trimmedPieceLength(std::string_view text);
// Drops trailing padding (isPiecePadding) while the text is longer than one
// character.
std::string trimPieceText(std::string text);
// A piece text as the name search compares it, the same for a typed key's
// node and a stored one: trailing padding dropped, down to nothing (unlike
// a shown piece), then upcaseText. Texts with the same key are one name to
// the search.
std::string nameTreeKey(std::string_view text);
// The surnames, search keys and name tree texts in capitals: a code from 91
// to 127 lowered by 32 (a-z become A-Z), a small letter of code page 437
// that has a capital there (ü, é, ä, å, ç, æ, ö, ñ, σ, φ) becomes it, and
// every other code stays.
std::string upcaseText(std::string text);

}  // namespace kinrow
