#include "text/name_text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace kinrow {

// The length of `text` once trailing padding is dropped, never below one
// character.
std::size_t trimmedPieceLength(std::string_view text) {
  std::size_t length = text.size();
  // The padding of a stored piece is blanks: eight of them are dropped at a
  // time while at least one character stays before them.
  constexpr std::uint64_t EightBlanks = 0x2020202020202020u;
  while (length > 8) {
    std::uint64_t last8;
    std::memcpy(&last8, text.data() + length - 8, 8);
    if (last8 != EightBlanks) break;
    length -= 8;
  }
  while (length > 1 && isPiecePadding(static_cast<unsigned char>(text[length - 1]))) --length;
  return length;
}

std::string trimPieceText(std::string text) {
  text.resize(trimmedPieceLength(text));
  return text;
}

namespace {

// The capital of each code: up to 127 every code above "Z" lowered by 32
// (a-z to A-Z, and "[" to ";", "{" to "[" as the stored data sets expect);
// from 128 on, the small letters of code page 437 that have a capital there
// take it (u umlaut 129 to 154, e acute 130 to 144, a umlaut 132 to 142,
// a ring 134 to 143, c cedilla 135 to 128, ae 145 to 146, o umlaut 148 to
// 153, n tilde 164 to 165, sigma 229 to 228, phi 237 to 232) and every other
// code stays as it is.
constexpr std::array<std::uint8_t, 256> makeCapitals() {
  std::array<std::uint8_t, 256> capitals{};
  for (int code = 0; code < 256; ++code) {
    capitals[code] = static_cast<std::uint8_t>(code > 90 && code < 128 ? code - 32 : code);
  }
  constexpr std::uint8_t Pairs[][2] = {{129, 154}, {130, 144}, {132, 142}, {134, 143}, {135, 128},
                                       {145, 146}, {148, 153}, {164, 165}, {229, 228}, {237, 232}};
  for (const auto& pair : Pairs) capitals[pair[0]] = pair[1];
  return capitals;
}

constexpr std::array<std::uint8_t, 256> Capitals = makeCapitals();

}  // namespace

std::string upcaseText(std::string text) {
  for (char& c : text) c = static_cast<char>(Capitals[static_cast<unsigned char>(c)]);
  return text;
}

std::string nameTreeKey(std::string_view text) {
  while (!text.empty() && isPiecePadding(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return upcaseText(std::string(text));
}

}  // namespace kinrow
