#include "paf/decode_date.h"

namespace kinrow {

const std::array<std::string_view, 13> MonthTexts = {"",     " Jan", " Feb", " Mar", " Apr", " May", " Jun",
                                                     " Jul", " Aug", " Sep", " Oct", " Nov", " Dec"};
const std::array<std::string_view, 4> QualifierTexts = {" Bef", " Abt", "", " Aft"};

namespace {

// Writes the decimal digits of `value` at `out`; returns the end.
char* putNumber(char* out, unsigned value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

char* putText(char* out, std::string_view text) {
  for (char c : text) *out++ = c;
  return out;
}

}  // namespace

std::string decodePafDate(const PafDate& date) {
  const unsigned b1 = date[0], b2 = date[1], b3 = date[2], b4 = date[3];
  const unsigned year = b1 * 16 + b2 / 16;
  // Every year the field holds (1 to 4095) is printed.
  if (year == 0) return "";
  const unsigned month = (b2 & 15) * 2 + (b3 & 128) / 128;
  const unsigned day = (b3 & 124) / 4;
  const unsigned qualifier = b3 & 3;
  const unsigned offset = b4;

  // Built in a buffer and copied once: the longest text
  // (" Bef 31 Dec 4095/4350") has 21 characters.
  char buffer[32];
  char* end = putText(buffer, QualifierTexts[qualifier]);
  if (day != 0) {
    *end++ = ' ';
    end = putNumber(end, day);
  }
  // A month past 12 is damage; the date keeps its other parts.
  if (month < MonthTexts.size()) end = putText(end, MonthTexts[month]);
  *end++ = ' ';
  end = putNumber(end, year);
  if (offset != 0) {
    *end++ = '/';
    end = putNumber(end, year + offset);
  }
  return std::string(buffer, static_cast<std::size_t>(end - buffer));
}

}  // namespace kinrow
