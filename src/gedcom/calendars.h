// The calendars of GEDCOM dates on one count of days, the Julian Day
// Number: the Gregorian (proleptic), the Julian, the Hebrew and the French
// Republican. A date of any of them is stored and printed as its Gregorian
// day.
#pragma once

#include <cstdint>

namespace kinrow::gedcom {

struct CivilDate {
  int year = 0;  // astronomical: 0 is 1 BC
  int month = 0;  // 1..12
  int day = 0;
};

std::int64_t dayOfGregorian(int year, int month, int day);
std::int64_t dayOfJulian(int year, int month, int day);
CivilDate gregorianOfDay(std::int64_t day);

// Hebrew months as GEDCOM numbers them, from the new year: 1 Tishri (TSH),
// 2 Cheshvan, 3 Kislev, 4 Tevet, 5 Shevat, 6 Adar (Adar I in a leap year),
// 7 Adar Sheni (leap years only), 8 Nisan, 9 Iyar, 10 Sivan, 11 Tammuz,
// 12 Av, 13 Elul.
bool hebrewLeapYear(int year);
int hebrewMonthDays(int year, int month);  // 0 for a month the year lacks
std::int64_t dayOfHebrew(int year, int month, int day);

// French Republican months: 1 Vendemiaire ... 12 Fructidor of 30 days, 13
// the complementary days (5, 6 in a leap year). Year I began on 22
// September 1792; the leap years are those the calendar kept while it was
// in use (III, VII, XI), then XV and every fourth year by Romme's rule.
bool frenchLeapYear(int year);
int frenchMonthDays(int year, int month);
std::int64_t dayOfFrench(int year, int month, int day);

// Days in a month of the Gregorian or the Julian calendar.
int gregorianMonthDays(int year, int month);
int julianMonthDays(int year, int month);

}  // namespace kinrow::gedcom
