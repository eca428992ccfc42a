#include "gedcom/calendars.h"

namespace kinrow::gedcom {

namespace {

// Floor division, for the counts of days before the eras.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The day count from the Hebrew epoch to the new year of `year`, with the
// postponements (dehiyyot) that keep the new year off Sunday, Wednesday and
// Friday and the years within their lengths.
std::int64_t hebrewElapsedDays(int year) {
  const std::int64_t monthsElapsed = floorDiv(235 * static_cast<std::int64_t>(year) - 234, 19);
  const std::int64_t partsElapsed = 12084 + 13753 * monthsElapsed;
  const std::int64_t day = 29 * monthsElapsed + floorDiv(partsElapsed, 25920);
  return (3 * (day + 1)) % 7 < 3 ? day + 1 : day;
}

std::int64_t hebrewYearCorrection(int year) {
  const std::int64_t before = hebrewElapsedDays(year - 1);
  const std::int64_t now = hebrewElapsedDays(year);
  const std::int64_t after = hebrewElapsedDays(year + 1);
  if (after - now == 356) return 2;
  if (now - before == 382) return 1;
  return 0;
}

// The Julian Day Number of 1 Tishri of `year`: 1 Tishri AM 1 is JDN 347998.
std::int64_t hebrewNewYear(int year) { return 347998 + hebrewElapsedDays(year) + hebrewYearCorrection(year); }

int hebrewYearDays(int year) { return static_cast<int>(hebrewNewYear(year + 1) - hebrewNewYear(year)); }

std::int64_t frenchNewYear(int year) {
  // 1 Vendemiaire I = 22 September 1792 = JDN 2375840.
  std::int64_t day = 2375840;
  if (year >= 1) {
    for (int y = 1; y < year; ++y) day += frenchLeapYear(y) ? 366 : 365;
  } else {
    for (int y = year; y < 1; ++y) day -= frenchLeapYear(y) ? 366 : 365;
  }
  return day;
}

}  // namespace

std::int64_t dayOfGregorian(int year, int month, int day) {
  const std::int64_t a = (14 - month) / 12;
  const std::int64_t y = static_cast<std::int64_t>(year) + 4800 - a;
  const std::int64_t m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) - 32045;
}

std::int64_t dayOfJulian(int year, int month, int day) {
  const std::int64_t a = (14 - month) / 12;
  const std::int64_t y = static_cast<std::int64_t>(year) + 4800 - a;
  const std::int64_t m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + floorDiv(y, 4) - 32083;
}

CivilDate gregorianOfDay(std::int64_t jdn) {
  const std::int64_t a = jdn + 32044;
  const std::int64_t b = floorDiv(4 * a + 3, 146097);
  const std::int64_t c = a - floorDiv(146097 * b, 4);
  const std::int64_t d = floorDiv(4 * c + 3, 1461);
  const std::int64_t e = c - floorDiv(1461 * d, 4);
  const std::int64_t m = floorDiv(5 * e + 2, 153);
  CivilDate date;
  date.day = static_cast<int>(e - floorDiv(153 * m + 2, 5) + 1);
  date.month = static_cast<int>(m + 3 - 12 * floorDiv(m, 10));
  date.year = static_cast<int>(100 * b + d - 4800 + floorDiv(m, 10));
  return date;
}

int gregorianMonthDays(int year, int month) {
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : Days[month - 1];
}

int julianMonthDays(int year, int month) {
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && year % 4 == 0 ? 29 : Days[month - 1];
}

bool hebrewLeapYear(int year) { return ((7 * static_cast<std::int64_t>(year) + 1) % 19 + 19) % 19 < 7; }

int hebrewMonthDays(int year, int month) {
  const int yearDays = hebrewYearDays(year);
  switch (month) {
    case 1: return 30;                             // Tishri
    case 2: return yearDays % 10 == 5 ? 30 : 29;   // Cheshvan, long in a complete year
    case 3: return yearDays % 10 == 3 ? 29 : 30;   // Kislev, short in a deficient year
    case 4: return 29;                             // Tevet
    case 5: return 30;                             // Shevat
    case 6: return hebrewLeapYear(year) ? 30 : 29; // Adar I, or Adar
    case 7: return hebrewLeapYear(year) ? 29 : 0;  // Adar Sheni
    case 8: return 30;                             // Nisan
    case 9: return 29;                             // Iyar
    case 10: return 30;                            // Sivan
    case 11: return 29;                            // Tammuz
    case 12: return 30;                            // Av
    case 13: return 29;                            // Elul
    default: return 0;
  }
}

std::int64_t dayOfHebrew(int year, int month, int day) {
  std::int64_t jdn = hebrewNewYear(year);
  for (int m = 1; m < month && m <= 13; ++m) jdn += hebrewMonthDays(year, m);
  return jdn + (day > 0 ? day - 1 : 0);
}

bool frenchLeapYear(int year) {
  if (year == 3 || year == 7 || year == 11 || year == 15) return true;
  if (year < 20) return false;
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) && year % 4000 != 0;
}

int frenchMonthDays(int year, int month) {
  if (month >= 1 && month <= 12) return 30;
  if (month == 13) return frenchLeapYear(year) ? 6 : 5;
  return 0;
}

std::int64_t dayOfFrench(int year, int month, int day) {
  return frenchNewYear(year) + 30 * static_cast<std::int64_t>(month > 0 ? month - 1 : 0) + (day > 0 ? day - 1 : 0);
}

}  // namespace kinrow::gedcom
