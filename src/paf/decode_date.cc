#include "paf/decode_date.h"

namespace kinrow {

const std::array<std::string_view, 13> MonthTexts = {"",     " Jan", " Feb", " Mar", " Apr", " May", " Jun",
                                                     " Jul", " Aug", " Sep", " Oct", " Nov", " Dec"};
const std::array<std::string_view, 4> QualifierTexts = {" Bef", " Abt", "", " Aft"};

namespace {

void appendNumber(std::string& text, unsigned value) {
  char digits[8];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) text.push_back(digits[--n]);
}

}  // namespace

std::string decodePafDate(const PafDate& date) {
  const unsigned b1 = date[0], b2 = date[1], b3 = date[2], b4 = date[3];
  const unsigned year = b1 * 16 + b2 / 16;
  if (year == 0 || year > 2010) return "";
  const unsigned month = (b2 & 15) * 2 + (b3 & 128) / 128;
  const unsigned day = (b3 & 124) / 4;
  const unsigned qualifier = b3 & 3;
  const unsigned offset = b4;

  // Built in place: most texts fit in the string itself, the longest
  // (" Bef 31 Dec 2010/2265") has 21 characters.
  std::string text;
  text.append(QualifierTexts[qualifier]);
  if (day != 0) {
    text.push_back(' ');
    appendNumber(text, day);
  }
  // A month past 12 is damage; the date keeps its other parts.
  if (month < MonthTexts.size()) text.append(MonthTexts[month]);
  text.push_back(' ');
  appendNumber(text, year);
  if (offset != 0) {
    text.push_back('/');
    appendNumber(text, year + offset);
  }
  return text;
}

}  // namespace kinrow
