// The character sets a GEDCOM file may be written in, and their decoding to
// UTF-8. A byte that is not valid in its character set becomes U+FFFD and
// is counted, so the caller can say where it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

namespace kinrow {

enum class GedcomEncoding { Utf8, Utf16Le, Utf16Be, Ascii, Ansel, Windows1252, Cp437 };

// The HEAD.CHAR name of an encoding ("UTF-8", "UNICODE", "ANSEL", ...).
std::string_view encodingName(GedcomEncoding encoding);

// The encoding a HEAD.CHAR value names, in any case: UTF-8, UNICODE, ASCII,
// ANSEL, ANSI (Windows code page 1252), IBMPC (code page 437, also "IBM
// PC" and "CP437"); nothing for others.
std::optional<GedcomEncoding> encodingFromCharName(std::string_view name);

constexpr char32_t ReplacementCharacter = 0xFFFD;

void appendUtf8(std::string& out, char32_t character);

// The next character of valid UTF-8 text at `pos`, which is moved past it.
char32_t nextUtf8(std::string_view text, std::size_t& pos);

// The length of the UTF-8 character at `pos` (1 to 4 bytes, shortest form,
// no surrogate, at most U+10FFFF) with the character in `character`; 0 when
// the bytes there begin none.
std::size_t utf8Length(std::string_view text, std::size_t pos, char32_t& character);
// The next character of any text at `pos`, which is moved past it: a byte
// that begins no UTF-8 character is ReplacementCharacter, one byte long.
char32_t nextUtf8OrReplacement(std::string_view text, std::size_t& pos);

// Decodes the bytes of one line written in an 8-bit encoding or UTF-8 and
// appends them to `out` as UTF-8. ANSEL's combining marks, which stand
// before their letter, come out after it as Unicode wants them. Returns the
// number of bytes that were not valid.
int decodeLine(std::span<const std::uint8_t> bytes, GedcomEncoding encoding, std::string& out);

// Whether the bytes are valid UTF-8 throughout.
bool isValidUtf8(std::span<const std::uint8_t> bytes);

// UTF-16 (little- or big-endian) to UTF-8; an unpaired surrogate or an odd
// last byte becomes U+FFFD. `invalidLines` receives the 1-based line number
// of each, counting lines as the line reader does.
std::string utf16ToUtf8(std::span<const std::uint8_t> bytes, bool bigEndian, std::vector<int>& invalidLines);

}  // namespace kinrow
