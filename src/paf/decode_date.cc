#include "paf/decode_date.h"

namespace kinrow {

const std::array<std::string_view, 13> MonthTexts = {"",     " Jan", " Feb", " Mar", " Apr", " May", " Jun",
                                                     " Jul", " Aug", " Sep", " Oct", " Nov", " Dec"};
const std::array<std::string_view, 4> QualifierTexts = {" Bef", " Abt", "", " Aft"};

std::string decodePafDate(const PafDate& date) {
  const unsigned b1 = date[0], b2 = date[1], b3 = date[2], b4 = date[3];
  const unsigned year = b1 * 16 + b2 / 16;
  if (year == 0 || year > 2010) return "";
  const unsigned month = (b2 & 15) * 2 + (b3 & 128) / 128;
  const unsigned day = (b3 & 124) / 4;
  const unsigned qualifier = b3 & 3;
  const unsigned offset = b4;

  std::string text(QualifierTexts[qualifier]);
  if (day != 0) text += " " + std::to_string(day);
  // A month past 12 is damage; the date keeps its other parts.
  if (month < MonthTexts.size()) text += MonthTexts[month];
  text += " " + std::to_string(year);
  if (offset != 0) text += "/" + std::to_string(year + offset);
  return text;
}

}  // namespace kinrow
