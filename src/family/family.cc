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

int daysInMonth(Calendar calendar, int year, int month) {
  static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month != 2) return days[static_cast<std::size_t>(month - 1)];
  const int y = astronomical(year);
  return (calendar == Calendar::Julian ? leapJulian(y) : leapGregorian(y)) ? 29 : 28;
}

constexpr std::array<const char*, 12> MonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string pointText(const DatePoint& p) {
  std::string text;
  if (p.day > 0) text += std::to_string(p.day) + " ";
  if (p.month > 0) {
    if (p.calendar == Calendar::Gregorian || p.calendar == Calendar::Julian) {
      if (p.month <= 12) text += std::string(MonthNames[static_cast<std::size_t>(p.month - 1)]) + " ";
    } else {
      text += "M" + std::to_string(p.month) + " ";
    }
  }
  if (p.year < 0) {
    text += std::to_string(-p.year) + " BC";
  } else {
    text += std::to_string(p.year);
    if (p.dualYear != 0) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "/%02d", p.dualYear % 100);
      text += buffer;
    }
  }
  return text;
}

}  // namespace

std::int64_t DatePoint::dayNumber() const {
  if (year == 0) return 0;
  const int y = astronomical(year);
  const int m = month > 0 && month <= 12 ? month : 1;
  const int d = day > 0 ? day : 1;
  switch (calendar) {
    case Calendar::Julian:
      return julianDay(y, m, d);
    case Calendar::Gregorian:
    default:
      return gregorianDay(y, m, d);
  }
}

int DatePoint::gregorianYear() const {
  if (year == 0) return 0;
  if (calendar == Calendar::Gregorian) return year;
  const int y = gregorianYearOfDay(dayNumber());
  return y <= 0 ? y - 1 : y;
}

bool DatePoint::dayExists() const {
  if (day == 0 || month == 0 || year == 0) return true;
  if (calendar != Calendar::Gregorian && calendar != Calendar::Julian) return day >= 1 && day <= 30;
  return day >= 1 && day <= daysInMonth(calendar, year, month);
}

std::int64_t Date::sortDay() const { return kind == Kind::None || kind == Kind::Phrase ? 0 : first.dayNumber(); }

int Date::year() const { return kind == Kind::None || kind == Kind::Phrase ? 0 : first.gregorianYear(); }

bool Date::daysExist() const { return first.dayExists() && second.dayExists(); }

std::string Date::text() const {
  switch (kind) {
    case Kind::None:
      return {};
    case Kind::Exact:
      return pointText(first);
    case Kind::About:
      return "Abt " + pointText(first);
    case Kind::Calculated:
      return "Cal " + pointText(first);
    case Kind::Estimated:
      return "Est " + pointText(first);
    case Kind::Before:
      return "Bef " + pointText(first);
    case Kind::After:
      return "Aft " + pointText(first);
    case Kind::Between:
      return "Bet " + pointText(first) + " and " + pointText(second);
    case Kind::Period:
      return "From " + pointText(first) + " to " + pointText(second);
    case Kind::From:
      return "From " + pointText(first);
    case Kind::To:
      return "To " + pointText(first);
    case Kind::Interpreted:
      return first.known() ? pointText(first) : "(" + phrase + ")";
    case Kind::Phrase:
      return "(" + phrase + ")";
  }
  return {};
}

std::vector<std::string> Place::jurisdictions() const {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string part = text.substr(start, comma - start);
    const auto first = part.find_first_not_of(' ');
    const auto last = part.find_last_not_of(' ');
    parts.push_back(first == std::string::npos ? std::string() : part.substr(first, last - first + 1));
    start = comma + 1;
  }
  return parts;
}

std::vector<std::string> Name::givenNames() const {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < given.size()) {
    while (i < given.size() && given[i] == ' ') ++i;
    std::size_t j = i;
    while (j < given.size() && given[j] != ' ') ++j;
    if (j > i) words.push_back(given.substr(i, j - i));
    i = j;
  }
  return words;
}

std::string Name::full() const {
  std::string text = given;
  for (const std::string* part : {&surname, &suffix}) {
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
