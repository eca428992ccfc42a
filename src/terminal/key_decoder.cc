#include "terminal/key_decoder.h"

#include "text/cp437.h"

namespace kinrow {

namespace {

constexpr std::uint8_t Esc = 0x1b;
constexpr std::size_t LongestSequence = 16;

// PC scan codes of the keys the program knows.
constexpr int F1 = 59, Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
              PgDn = 81, Ins = 82, Del = 83, F11 = 133, F12 = 134;

// The key of a cursor letter shared by the CSI and SS3 forms; 0 for none.
int cursorLetter(char c) {
  switch (c) {
    case 'A': return Up;
    case 'B': return Down;
    case 'C': return Right;
    case 'D': return Left;
    case 'H': return Home;
    case 'F': return End;
    case 'P': return F1;
    case 'Q': return F1 + 1;
    case 'R': return F1 + 2;
    case 'S': return F1 + 3;
    default: return 0;
  }
}

// The key of "ESC [ n ~" (VT220 and xterm editing and function keys).
int tildeNumber(int n) {
  switch (n) {
    case 1: case 7: return Home;
    case 2: return Ins;
    case 3: return Del;
    case 4: case 8: return End;
    case 5: return PgUp;
    case 6: return PgDn;
    case 11: case 12: case 13: case 14: case 15: return F1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return F1 + 5 + (n - 17);
    case 23: return F11;
    case 24: return F12;
    default: return 0;
  }
}

}  // namespace

Key KeyDecoder::takeKey() {
  Key key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void KeyDecoder::feed(std::uint8_t byte) {
  if (skipping_) {
    if (byte >= 0x20 && byte < 0x40) return;
    skipping_ = false;
    if (byte >= 0x40 && byte <= 0x7e) return;
  }
  if (pending_.empty()) {
    if (byte == Esc || (!singleByte_ && byte >= 0xC2 && byte <= 0xF4)) {
      afterCarriageReturn_ = false;
      pending_.push_back(static_cast<char>(byte));
      return;
    }
    plainByte(byte);
    return;
  }
  if (static_cast<std::uint8_t>(pending_[0]) == Esc) {
    pending_.push_back(static_cast<char>(byte));
    decodeEscape();
    return;
  }
  if ((byte & 0xC0) == 0x80) {
    pending_.push_back(static_cast<char>(byte));
    decodeUtf8();
    return;
  }
  // A UTF-8 character cut short: it is dropped, and this byte starts afresh.
  pending_.clear();
  feed(byte);
}

void KeyDecoder::plainByte(std::uint8_t byte) {
  const bool afterCarriageReturn = afterCarriageReturn_;
  afterCarriageReturn_ = false;
  switch (byte) {
    case '\r':
      keys_.push_back("\r");
      afterCarriageReturn_ = true;
      return;
    case '\n':
      if (!afterCarriageReturn) keys_.push_back("\r");
      return;
    case 8:
    case 127:
      keys_.push_back("\b");
      return;
    case 0:
      return;  // would read as the start of a two-character key
    default:
      if (byte < 0x80) {
        keys_.push_back(Key(1, static_cast<char>(byte)));
      } else if (singleByte_) {
        if (const std::uint8_t code = upperHalf_[byte - 0x80]; code != 0) keys_.push_back(Key(1, static_cast<char>(code)));
      }
      // Otherwise a byte of 128-255 here is no UTF-8 character: it is not a key.
  }
}

void KeyDecoder::decodeUtf8() {
  const auto lead = static_cast<std::uint8_t>(pending_[0]);
  const std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (pending_.size() < size) return;
  char32_t value = lead & (0x7F >> size);
  for (std::size_t i = 1; i < size; ++i) value = (value << 6) | (static_cast<std::uint8_t>(pending_[i]) & 0x3F);
  pending_.clear();
  if (const auto code = cp437FromUnicode(value); code && *code >= 0x80) {
    keys_.push_back(Key(1, static_cast<char>(*code)));
  }
}

void KeyDecoder::decodeEscape() {
  const char second = pending_[1];
  if (second == static_cast<char>(Esc)) {
    // ESC ESC: the first was the Escape key; the second may begin a sequence.
    keys_.push_back(Key(1, static_cast<char>(Esc)));
    pending_.erase(0, 1);
    return;
  }
  if (second == 'O') {
    if (pending_.size() < 3) return;
    const char final = pending_[2];
    pending_.clear();
    if (const int scan = cursorLetter(final)) {
      extended(scan);
    } else if (final == 'M') {
      plainByte('\r');  // Enter of the keypad
    } else if (final >= 'p' && final <= 'y') {
      plainByte(static_cast<std::uint8_t>('0' + (final - 'p')));  // keypad digits
    }
    return;
  }
  if (second != '[') {
    // Alt with a key: the Escape key, then the key itself.
    keys_.push_back(Key(1, static_cast<char>(Esc)));
    pending_.clear();
    feed(static_cast<std::uint8_t>(second));
    return;
  }
  if (pending_.size() < 3) return;
  if (pending_[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
    if (pending_.size() < 4) return;
    const char final = pending_[3];
    pending_.clear();
    if (final >= 'A' && final <= 'E') extended(F1 + (final - 'A'));
    return;
  }
  const auto last = static_cast<std::uint8_t>(pending_.back());
  if (last < 0x20 || last > 0x7e) {
    // Not a sequence after all: what came so far is dropped, the byte is
    // taken on its own.
    pending_.clear();
    feed(last);
    return;
  }
  if (last < 0x40) {
    // Parameters and intermediates go on; a runaway sequence is dropped.
    if (pending_.size() > LongestSequence) {
      pending_.clear();
      skipping_ = true;
    }
    return;
  }
  // The final byte. The first parameter tells the "~" keys apart; further
  // ones (modifier keys) do not change the key.
  // A number past every key's stops growing, so it cannot overflow into one.
  constexpr int NoKeyNumber = 1000;
  int number = 0;
  for (std::size_t i = 2; i + 1 < pending_.size() && pending_[i] >= '0' && pending_[i] <= '9'; ++i) {
    if (number < NoKeyNumber) number = number * 10 + (pending_[i] - '0');
  }
  const char final = static_cast<char>(last);
  pending_.clear();
  const int scan = final == '~' ? tildeNumber(number) : cursorLetter(final);
  if (scan != 0) extended(scan);
}

void KeyDecoder::useSingleByteCharset(const std::array<char32_t, 128>& upperHalf) {
  singleByte_ = true;
  for (std::size_t i = 0; i < upperHalf.size(); ++i) {
    const auto code = upperHalf[i] != 0 ? cp437FromUnicode(upperHalf[i]) : std::nullopt;
    // A letter the code page has is a key; a control character (the C1 codes
    // of ISO 8859) or a character it lacks is none.
    upperHalf_[i] = code && *code >= 0x80 ? *code : 0;
  }
}

void KeyDecoder::settle() {
  if (pending_.empty()) return;
  if (static_cast<std::uint8_t>(pending_[0]) == Esc) {
    const std::string rest = pending_.substr(1);
    pending_.clear();
    keys_.push_back(Key(1, static_cast<char>(Esc)));
    for (char c : rest) plainByte(static_cast<std::uint8_t>(c));
    return;
  }
  pending_.clear();  // half a UTF-8 character
}

}  // namespace kinrow
