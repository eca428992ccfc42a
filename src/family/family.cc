#include "family/family.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "gedcom/calendars.h"

namespace kinrow::family {

namespace {

// The day counts of the calendars are the GEDCOM reading's own
// (gedcom/calendars.h); here they are taken for a year as written, with no
// year 0 (1 BC is the astronomical year 0).
int astronomical(int year) { return year < 0 ? year + 1 : year; }

bool leapHebrew(int y) { return gedcom::hebrewLeapYear(y); }

int daysInMonth(Calendar calendar, int year, int month) {
  switch (calendar) {
    case Calendar::Hebrew: return gedcom::hebrewMonthDays(year, month);
    case Calendar::FrenchRepublican: return gedcom::frenchMonthDays(year, month);
    case Calendar::Julian: return gedcom::julianMonthDays(astronomical(year), month);
    case Calendar::Gregorian: break;
  }
  return gedcom::gregorianMonthDays(astronomical(year), month);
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
      return gedcom::dayOfJulian(y, month > 0 && month <= 12 ? month : 1, d);
    case Calendar::Hebrew:
      return gedcom::dayOfHebrew(year, month > 0 && month <= 13 ? month : 1, d);
    case Calendar::FrenchRepublican:
      return gedcom::dayOfFrench(year, month > 0 && month <= 13 ? month : 1, d);
    case Calendar::Gregorian:
      break;
  }
  return gedcom::dayOfGregorian(y, month > 0 && month <= 12 ? month : 1, d);
}

int DatePoint::gregorianYear() const {
  if (year == 0) return 0;
  if (calendar == Calendar::Gregorian) return dualYear != 0 && year > 0 ? dualYear : year;
  const int y = gedcom::gregorianOfDay(dayNumber()).year;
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

namespace {

std::string yearNumber(int year) { return year < 0 ? std::to_string(-year) + " BC" : std::to_string(year); }

}  // namespace

std::string Date::yearText() const {
  const int year = this->year();
  if (year == 0) return {};
  const std::string first = yearNumber(year);
  const int last = second.gregorianYear();
  const bool range = kind == Kind::Between || kind == Kind::Period;
  if (range && (last == 0 || last == year)) return first;
  switch (kind) {
    case Kind::About: return "Abt " + first;
    case Kind::Calculated: return "Cal " + first;
    case Kind::Estimated: return "Est " + first;
    case Kind::Before: return "Bef " + first;
    case Kind::After: return "Aft " + first;
    case Kind::Between: return "Bet " + first + " and " + yearNumber(last);
    case Kind::Period: return "From " + first + " to " + yearNumber(last);
    case Kind::From: return "From " + first;
    case Kind::To: return "To " + first;
    default: return first;
  }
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

void FamilyTree::indexCrossReferences() {
  xrefOrder.resize(people.size());
  for (std::size_t i = 0; i < people.size(); ++i) xrefOrder[i] = static_cast<PersonId>(i);
  // The first of two people with one cross-reference (a damaged file) is
  // the one found, as a search from the start finds it.
  std::stable_sort(xrefOrder.begin(), xrefOrder.end(),
                   [this](PersonId a, PersonId b) { return person(a).xref < person(b).xref; });
}

PersonId FamilyTree::byXref(std::string_view xref) const {
  if (xref.empty()) return NoPerson;
  if (!people.empty() && xrefOrder.size() == people.size()) {
    const auto it = std::lower_bound(xrefOrder.begin(), xrefOrder.end(), xref, [this](PersonId p, std::string_view x) {
      return p >= 0 && p < size() && std::string_view(person(p).xref) < x;
    });
    if (it != xrefOrder.end() && *it >= 0 && *it < size() && person(*it).xref == xref) return *it;
    return NoPerson;
  }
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
    // A child that is no person of the tree (a model made by hand, a
    // damaged one) is no child to list.
    if (c.person < 0 || c.person >= size()) continue;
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
