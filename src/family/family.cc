#include "family/family.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace kinrow::family {

namespace {

// Julian Day Numbers of the two calendars the Christian era is counted in
// (the algorithms of Fliegel and Van Flandern, proleptic, the astronomical
// year numbering: 1 BC is year 0).
std::int64_t gregorianDay(std::int64_t y, std::int64_t m, std::int64_t d) {
  const std::int64_t a = (14 - m) / 12;
  const std::int64_t yy = y + 4800 - a;
  const std::int64_t mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

std::int64_t julianDay(std::int64_t y, std::int64_t m, std::int64_t d) {
  const std::int64_t a = (14 - m) / 12;
  const std::int64_t yy = y + 4800 - a;
  const std::int64_t mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - 32083;
}

int gregorianYearOfDay(std::int64_t jdn) {
  const std::int64_t a = jdn + 32044;
  const std::int64_t b = (4 * a + 3) / 146097;
  const std::int64_t c = a - 146097 * b / 4;
  const std::int64_t d = (4 * c + 3) / 1461;
  const std::int64_t e = c - 1461 * d / 4;
  const std::int64_t m = (5 * e + 2) / 153;
  const std::int64_t month = m + 3 - 12 * (m / 10);
  (void)month;
  return static_cast<int>(100 * b + d - 4800 + m / 10);
}

// The astronomical year of a year as written (no year 0: 1 BC is 0).
int astronomical(int year) { return year < 0 ? year + 1 : year; }

bool leapGregorian(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
bool leapJulian(int y) { return y % 4 == 0; }

// The Hebrew calendar, its months counted from Tishri as GEDCOM names
// them: TSH CSH KSL TVT SHV ADR ADS NSN IYR SVN TMZ AAV ELL. ADR is Adar
// of a common year and Adar I of a leap year; ADS, Adar II, is only in a
// leap year. The arithmetic of the molad (Calendrical Calculations).
bool leapHebrew(std::int64_t y) { return ((7 * y + 1) % 19 + 19) % 19 < 7; }

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

std::int64_t hebrewElapsedDays(std::int64_t y) {
  const std::int64_t monthsElapsed = floorDiv(235 * y - 234, 19);
  const std::int64_t partsElapsed = 12084 + 13753 * monthsElapsed;
  std::int64_t day = 29 * monthsElapsed + floorDiv(partsElapsed, 25920);
  if ((3 * (day + 1)) % 7 < 3) ++day;
  return day;
}

std::int64_t hebrewYearDelay(std::int64_t y) {
  const std::int64_t last = hebrewElapsedDays(y - 1), present = hebrewElapsedDays(y), next = hebrewElapsedDays(y + 1);
  if (next - present == 356) return 2;
  if (present - last == 382) return 1;
  return 0;
}

// The Julian Day Number of 1 Tishri of year y (1 Tishri AM 1 is JDN 347998).
std::int64_t hebrewNewYear(std::int64_t y) { return 347998 + hebrewElapsedDays(y) + hebrewYearDelay(y); }

int hebrewMonthDays(std::int64_t y, int month) {
  const std::int64_t length = hebrewNewYear(y + 1) - hebrewNewYear(y);
  switch (month) {
    case 1: return 30;                                // Tishri
    case 2: return length % 10 == 5 ? 30 : 29;        // Heshvan, long in a complete year
    case 3: return length % 10 == 3 ? 29 : 30;        // Kislev, short in a deficient year
    case 4: return 29;                                // Tevet
    case 5: return 30;                                // Shevat
    case 6: return leapHebrew(y) ? 30 : 29;           // Adar I, or Adar
    case 7: return leapHebrew(y) ? 29 : 0;            // Adar II
    case 8: return 30;                                // Nisan
    case 9: return 29;                                // Iyar
    case 10: return 30;                               // Sivan
    case 11: return 29;                               // Tammuz
    case 12: return 30;                               // Av
    case 13: return 29;                               // Elul
    default: return 0;
  }
}

std::int64_t hebrewDay(std::int64_t y, int month, int day) {
  std::int64_t jdn = hebrewNewYear(y);
  for (int m = 1; m < month && m <= 13; ++m) jdn += hebrewMonthDays(y, m);
  return jdn + day - 1;
}

// The French Republican calendar: twelve months of 30 days and the
// complementary days (COMP, 5 or 6) from 1 Vendemiaire I, 22 September
// 1792. The years the republic used (I to XIV) and the next ones follow the
// equinox, which made III, VII, XI and XV the sextile years; from XX on the
// rule proposed for the calendar (every fourth year, not the hundredth
// unless the four hundredth, not the four thousandth) continues it.
constexpr std::int64_t FrenchEpoch = 2375840;

bool leapFrench(std::int64_t y) {
  if (y < 20) return y == 3 || y == 7 || y == 11 || y == 15;
  return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0) && y % 4000 != 0;
}

std::int64_t frenchLeapsBefore(std::int64_t y) {
  if (y <= 20) return (y > 3) + (y > 7) + (y > 11) + (y > 15);
  const std::int64_t last = y - 1;
  return 4 + (last / 4 - 4) - last / 100 + last / 400 - last / 4000;
}

std::int64_t frenchDay(std::int64_t y, int month, int day) {
  if (y < 1) return FrenchEpoch + 365 * (y - 1) + day - 1 + 30 * (month - 1);
  return FrenchEpoch + 365 * (y - 1) + frenchLeapsBefore(y) + 30 * (month - 1) + day - 1;
}

int daysInMonth(Calendar calendar, int year, int month) {
  static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  switch (calendar) {
    case Calendar::Hebrew:
      return hebrewMonthDays(year, month);
    case Calendar::FrenchRepublican:
      if (month >= 1 && month <= 12) return 30;
      return month == 13 ? (leapFrench(year) ? 6 : 5) : 0;
    case Calendar::Gregorian:
    case Calendar::Julian:
      break;
  }
  if (month < 1 || month > 12) return 0;
  if (month != 2) return days[static_cast<std::size_t>(month - 1)];
  const int y = astronomical(year);
  return (calendar == Calendar::Julian ? leapJulian(y) : leapGregorian(y)) ? 29 : 28;
}

constexpr std::array<const char*, 12> MonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The months of the two calendars by their own names, in English spelling
// for the Hebrew ones and in French for the republic's.
constexpr std::array<const char*, 13> HebrewMonthNames{"Tishri", "Heshvan", "Kislev", "Tevet",  "Shevat",
                                                       "Adar",   "Adar II", "Nisan",  "Iyar",   "Sivan",
                                                       "Tammuz", "Av",      "Elul"};
constexpr std::array<const char*, 13> FrenchMonthNames{
    "Vend\u00e9miaire", "Brumaire",  "Frimaire", "Niv\u00f4se", "Pluvi\u00f4se", "Vent\u00f4se",         "Germinal",
    "Flor\u00e9al",     "Prairial",  "Messidor", "Thermidor",   "Fructidor",     "jour compl\u00e9mentaire"};

// A year of the republic as its documents wrote it: "an X".
std::string romanNumeral(int n) {
  static constexpr std::array<std::pair<int, const char*>, 13> Parts{{{1000, "M"},
                                                                      {900, "CM"},
                                                                      {500, "D"},
                                                                      {400, "CD"},
                                                                      {100, "C"},
                                                                      {90, "XC"},
                                                                      {50, "L"},
                                                                      {40, "XL"},
                                                                      {10, "X"},
                                                                      {9, "IX"},
                                                                      {5, "V"},
                                                                      {4, "IV"},
                                                                      {1, "I"}}};
  std::string text;
  for (const auto& [value, letters] : Parts)
    while (n >= value) {
      text += letters;
      n -= value;
    }
  return text;
}

std::string pointText(const DatePoint& p) {
  std::string text;
  if (p.day > 0) text += std::to_string(p.day) + " ";
  if (p.month > 0) {
    const auto m = static_cast<std::size_t>(p.month - 1);
    switch (p.calendar) {
      case Calendar::Gregorian:
      case Calendar::Julian:
        if (p.month <= 12) text += std::string(MonthNames[m]) + " ";
        break;
      case Calendar::Hebrew:
        if (p.month <= 13)
          text += std::string(p.month == 6 && leapHebrew(p.year) ? "Adar I" : HebrewMonthNames[m]) + " ";
        break;
      case Calendar::FrenchRepublican:
        if (p.month <= 13) text += std::string(FrenchMonthNames[m]) + " ";
        break;
    }
  }
  if (p.calendar == Calendar::FrenchRepublican && p.year > 0 && p.year < 4000) {
    text += "an " + romanNumeral(p.year);
  } else if (p.year < 0) {
    text += std::to_string(-p.year) + " BC";
  } else {
    text += std::to_string(p.year);
    if (p.dualYear != 0) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "/%02d", p.dualYear % 100);
      text += buffer;
    }
  }
  return text;
}

}  // namespace

std::int64_t DatePoint::dayNumber() const {
  if (year == 0) return 0;
  // "1720/21" is a day of 1721 as the year is counted from January: the
  // dual year orders it among the dates of its time.
  const int y = astronomical(dualYear != 0 && year > 0 ? dualYear : year);
  const int d = day > 0 ? day : 1;
  switch (calendar) {
    case Calendar::Julian:
      return julianDay(y, month > 0 && month <= 12 ? month : 1, d);
    case Calendar::Hebrew:
      return hebrewDay(year, month > 0 && month <= 13 ? month : 1, d);
    case Calendar::FrenchRepublican:
      return frenchDay(year, month > 0 && month <= 13 ? month : 1, d);
    case Calendar::Gregorian:
      break;
  }
  return gregorianDay(y, month > 0 && month <= 12 ? month : 1, d);
}

int DatePoint::gregorianYear() const {
  if (year == 0) return 0;
  if (calendar == Calendar::Gregorian) return dualYear != 0 && year > 0 ? dualYear : year;
  const int y = gregorianYearOfDay(dayNumber());
  return y <= 0 ? y - 1 : y;
}

bool DatePoint::dayExists() const {
  if (year == 0) return true;
  if (month != 0 && daysInMonth(calendar, year, month) == 0) return false;  // ADS in a common year, month 14
  if (day == 0 || month == 0) return true;
  // February of "1719/20" is of 1720.
  const int dayYear = dualYear != 0 && year > 0 ? dualYear : year;
  return day >= 1 && day <= daysInMonth(calendar, dayYear, month);
}

std::int64_t Date::sortDay() const { return kind == Kind::None || kind == Kind::Phrase ? 0 : first.dayNumber(); }

int Date::year() const { return kind == Kind::None || kind == Kind::Phrase ? 0 : first.gregorianYear(); }

bool Date::daysExist() const { return first.dayExists() && second.dayExists(); }

std::string Date::text() const {
  std::string text;
  switch (kind) {
    case Kind::None: return {};
    case Kind::Exact: text = pointText(first); break;
    case Kind::About: text = "Abt " + pointText(first); break;
    case Kind::Calculated: text = "Cal " + pointText(first); break;
    case Kind::Estimated: text = "Est " + pointText(first); break;
    case Kind::Before: text = "Bef " + pointText(first); break;
    case Kind::After: text = "Aft " + pointText(first); break;
    case Kind::Between: text = "Bet " + pointText(first) + " and " + pointText(second); break;
    case Kind::Period: text = "From " + pointText(first) + " to " + pointText(second); break;
    case Kind::From: text = "From " + pointText(first); break;
    case Kind::To: text = "To " + pointText(first); break;
    case Kind::Interpreted:
      if (!first.known()) return "(" + phrase + ")";
      text = pointText(first);
      break;
    case Kind::Phrase: return "(" + phrase + ")";
  }
  // A Julian date reads like a Gregorian one, ten or more days apart from
  // it: it says so, once. The other calendars' months name them.
  const bool twoPoints = kind == Kind::Between || kind == Kind::Period;
  if (first.calendar == Calendar::Julian || (twoPoints && second.calendar == Calendar::Julian)) text += " (Julian)";
  return text;
}

std::vector<std::string> Place::jurisdictions() const {
  std::vector<std::string> parts;
  const std::string_view whole = text;
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t comma = whole.find(',', start);
    if (comma == std::string_view::npos) comma = whole.size();
    const std::string_view part = whole.substr(start, comma - start);
    const auto first = part.find_first_not_of(' ');
    const auto last = part.find_last_not_of(' ');
    parts.emplace_back(first == std::string_view::npos ? std::string_view() : part.substr(first, last - first + 1));
    start = comma + 1;
  }
  return parts;
}

std::vector<std::string> Name::givenNames() const {
  std::vector<std::string> words;
  const std::string_view text = given;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) words.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

std::string Name::full() const {
  std::string text(given.view());
  for (const Text* part : {&surname, &suffix}) {
    if (part->empty()) continue;
    if (!text.empty()) text += ' ';
    text += *part;
  }
  return text;
}

const Event* Person::event(EventKind kind) const {
  for (const Event& e : events)
    if (e.kind == kind) return &e;
  return nullptr;
}

const Event* Person::birthOrChristening() const {
  for (EventKind kind : {EventKind::Birth, EventKind::Christening, EventKind::Baptism})
    if (const Event* e = event(kind)) return e;
  return nullptr;
}

const Event* Person::deathOrBurial() const {
  for (EventKind kind : {EventKind::Death, EventKind::Burial})
    if (const Event* e = event(kind)) return e;
  return nullptr;
}

const Event* Family::event(EventKind kind) const {
  for (const Event& e : events)
    if (e.kind == kind) return &e;
  return nullptr;
}

PersonId FamilyTree::byRin(int rin) const {
  // People are in RIN order, most often without gaps.
  if (rin >= 1 && rin <= size() && people[static_cast<std::size_t>(rin - 1)].rin == rin) return rin - 1;
  auto it = std::lower_bound(people.begin(), people.end(), rin, [](const Person& p, int r) { return p.rin < r; });
  if (it != people.end() && it->rin == rin) return static_cast<PersonId>(it - people.begin());
  return NoPerson;
}

PersonId FamilyTree::byXref(std::string_view xref) const {
  for (std::size_t i = 0; i < people.size(); ++i)
    if (people[i].xref == xref) return static_cast<PersonId>(i);
  return NoPerson;
}

PersonId FamilyTree::father(PersonId id) const {
  const FamilyId f = person(id).birthFamily;
  return f == NoFamily ? NoPerson : family(f).partner1;
}

PersonId FamilyTree::mother(PersonId id) const {
  const FamilyId f = person(id).birthFamily;
  return f == NoFamily ? NoPerson : family(f).partner2;
}

std::optional<ChildRelation> FamilyTree::childRelation(FamilyId f, PersonId child) const {
  for (const Child& c : family(f).children)
    if (c.person == child) return c.relation;
  return std::nullopt;
}

std::vector<PersonId> FamilyTree::childrenByBirth(FamilyId f) const {
  // Undated children keep their place after the dated child before them, so
  // a family's recorded order stands where dates say nothing.
  const Family& fam = family(f);
  std::vector<std::pair<std::int64_t, PersonId>> keyed;
  std::int64_t last = 0;
  for (const Child& c : fam.children) {
    const Event* e = person(c.person).birthOrChristening();
    const std::int64_t day = e ? e->date.sortDay() : 0;
    if (day != 0) last = day;
    keyed.emplace_back(day != 0 ? day : last, c.person);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PersonId> out;
  out.reserve(keyed.size());
  for (const auto& k : keyed) out.push_back(k.second);
  return out;
}

}  // namespace kinrow::family
