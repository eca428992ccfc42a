// Turns the bytes a terminal (or a script on standard input) sends into the
// keys of the console convention: one character for a key that makes one;
// character 0 and the PC scan code for function and cursor keys (F1 is 0,59;
// Up is 0,72). Enter is "\r" (a "\n", or the "\n" of a "\r\n", counts as
// the same Enter); Backspace is "\b" whether the terminal sends 127 or 8.
// UTF-8 characters become their code page 437 codes, or nothing; so do the
// characters of a single-byte character set (ISO 8859-1, say) once the
// decoder is told its bytes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "terminal/key.h"

namespace kinrow {

class KeyDecoder {
 public:
  void feed(std::uint8_t byte);
  void feed(std::string_view bytes) {
    for (char c : bytes) feed(static_cast<std::uint8_t>(c));
  }
  bool hasKey() const { return !keys_.empty(); }
  Key takeKey();
  // Whether the bytes fed so far end in the middle of an escape sequence
  // or a UTF-8 character.
  bool incomplete() const { return !pending_.empty(); }
  // No more bytes are coming for now (a pause on the terminal, or the end
  // of input): a lone ESC is the Escape key; an unfinished sequence after
  // it is taken as the keys it is made of.
  void settle();
  // The keys arrive in a character set of one byte a character: bytes
  // 128-255 are the characters `upperHalf` gives (0 for a byte that is
  // none), no longer the start of UTF-8 characters.
  void useSingleByteCharset(const std::array<char32_t, 128>& upperHalf);

 private:
  void decodeEscape();
  void decodeUtf8();
  void plainByte(std::uint8_t byte);
  void extended(int scanCode) { keys_.push_back(Key{'\0', static_cast<char>(scanCode)}); }

  std::string pending_;  // an escape sequence or a UTF-8 character begun
  std::deque<Key> keys_;
  bool afterCarriageReturn_ = false;
  // The rest of an overlong sequence is being skipped up to its final byte.
  bool skipping_ = false;
  // The code page 437 code of each byte from 128 of a single-byte
  // character set (0 for none), when the keys come in one.
  bool singleByte_ = false;
  std::array<std::uint8_t, 128> upperHalf_{};
};

}  // namespace kinrow
