#include "gedcom/gedcom_date.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "gedcom/calendars.h"
#include "gedcom/date_words.h"
#include "paf/decode_date.h"

namespace kinrow::gedcom {

namespace {

enum class Calendar { Gregorian, Julian, Hebrew, French, Unknown };

struct SimpleDate {
  Calendar calendar = Calendar::Gregorian;
  int year = 0, month = 0, day = 0, offset = 0;
  bool beforeChrist = false;
  bool dayGiven = false;  // a day was written, 0 among them
};

using Tokens = std::vector<std::string>;

Tokens tokenize(std::string_view text) {
  Tokens tokens;
  const std::string upper = dateCapitals(text);
  std::size_t at = 0;
  for (std::string_view word = nextDateWord(upper, at); !word.empty(); word = nextDateWord(upper, at))
    tokens.emplace_back(word);
  // People write the keywords with a full stop ("AFT. 1939", "Abt."): the
  // word is the keyword all the same.
  for (std::string& token : tokens) {
    if (token.size() < 3 || token.back() != '.') continue;
    const std::string_view word = std::string_view(token).substr(0, token.size() - 1);
    for (std::string_view keyword : {"ABT", "CAL", "EST", "BEF", "AFT", "INT", "BET", "AND", "FROM", "TO"})
      if (word == keyword) token.pop_back();
  }
  // "@#DFRENCH R@" is one calendar escape with a blank inside.
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i] == "@#DFRENCH" && tokens[i + 1] == "R@") {
      tokens[i] = "@#DFRENCH_R@";
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
  }
  return tokens;
}

int monthIndex(std::string_view token, Calendar calendar) {
  switch (calendar) {
    case Calendar::Hebrew: return monthNumber(token, HebrewMonths);
    case Calendar::French: return monthNumber(token, FrenchMonths);
    default: return monthNumber(token, GregorianMonths);
  }
}

// The year and its dual year: "1720/21" gives 1720 and 1; false when it is
// no year.
bool readYear(std::string_view token, int& year, int& offset) {
  offset = 0;
  const std::size_t slash = token.find('/');
  const std::string_view main = token.substr(0, slash);
  if (!allDigits(main) || main.size() > 5) return false;
  year = digitsNumber(main);
  if (slash == std::string_view::npos) return true;
  const std::string_view dual = token.substr(slash + 1);
  if (!allDigits(dual) || dual.size() > 4) return false;
  int scale = 1;
  for (std::size_t i = 0; i < dual.size(); ++i) scale *= 10;
  int second = year - year % scale + digitsNumber(dual);
  if (second <= year) second += scale;
  offset = second - year;
  return true;
}

// [calendar] [[day] month] year [B.C.] over tokens[begin, end).
bool readSimple(const Tokens& t, std::size_t begin, std::size_t end, SimpleDate& date) {
  std::size_t i = begin;
  date = SimpleDate{};
  if (i < end) {
    const std::string& c = t[i];
    bool known = true;
    if (c == "@#DGREGORIAN@" || c == "GREGORIAN") date.calendar = Calendar::Gregorian;
    else if (c == "@#DJULIAN@" || c == "JULIAN") date.calendar = Calendar::Julian;
    else if (c == "@#DHEBREW@" || c == "HEBREW") date.calendar = Calendar::Hebrew;
    else if (c == "@#DFRENCH_R@" || c == "FRENCH_R") date.calendar = Calendar::French;
    else if (c.size() > 3 && c.substr(0, 3) == "@#D") date.calendar = Calendar::Unknown;
    else known = false;
    if (known) ++i;
  }
  if (i < end && end > i + 1 && end - i <= 4) {
    // Day and month before the year.
    if (allDigits(t[i]) && i + 1 < end && monthIndex(t[i + 1], date.calendar) != 0) {
      date.day = digitsNumber(t[i]);
      date.dayGiven = true;
      date.month = monthIndex(t[i + 1], date.calendar);
      i += 2;
    } else if (monthIndex(t[i], date.calendar) != 0) {
      date.month = monthIndex(t[i], date.calendar);
      i += 1;
    }
  }
  if (i >= end || !readYear(t[i], date.year, date.offset)) return false;
  ++i;
  if (i < end && (t[i] == "B.C." || t[i] == "BC" || t[i] == "BCE")) {
    date.beforeChrist = true;
    ++i;
  }
  return i == end;
}

// Each part brings its own leading blank, so parts can be left out freely and one blank is cut at
// the end. The second year is written in full: year 1720 with offset 5 ends in "1720/1725", the
// form readPrintedForm takes back.
std::string printed(const PafDateFields& f) {
  std::string text(QualifierTexts[static_cast<int>(f.qualifier) & 3]);
  if (f.day != 0) text += " " + std::to_string(f.day);
  if (f.month >= 1 && f.month <= 12) text += MonthTexts[static_cast<std::size_t>(f.month)];
  text += " " + std::to_string(f.year);
  if (f.secondYearOffset != 0) text += "/" + std::to_string(f.year + f.secondYearOffset);
  return text.substr(1);  // the leading blank
}

// The days a month of the date's calendar has; 0 for a month the year
// lacks (Adar Sheni of a common Hebrew year).
int daysOfMonth(const SimpleDate& d) {
  switch (d.calendar) {
    case Calendar::Gregorian: return gregorianMonthDays(d.year, d.month);
    case Calendar::Julian: return julianMonthDays(d.year, d.month);
    case Calendar::Hebrew: return hebrewMonthDays(d.year, d.month);
    case Calendar::French: return frenchMonthDays(d.year, d.month);
    case Calendar::Unknown: return 31;
  }
  return 31;
}

// The Gregorian date of a Hebrew or French Republican one: the day itself
// when the date names one; for a month alone, about the month its first
// day falls in (the months of these calendars straddle two of ours); for a
// year alone, about the year that holds most of it.
void convertedToGregorian(const SimpleDate& d, Qualifier qualifier, PafDateFields& f, std::string& note,
                          std::string_view calendar) {
  const auto dayOf = [&](int month, int day) {
    return d.calendar == Calendar::Hebrew ? dayOfHebrew(d.year, month, day) : dayOfFrench(d.year, month, day);
  };
  if (d.month != 0 && d.day != 0) {
    const CivilDate g = gregorianOfDay(dayOf(d.month, d.day));
    f.year = g.year, f.month = g.month, f.day = g.day, f.qualifier = qualifier;
    note = std::string(calendar) + ", stored as its Gregorian day";
  } else if (d.month != 0) {
    const CivilDate g = gregorianOfDay(dayOf(d.month, 1));
    f.year = g.year, f.month = g.month, f.qualifier = Qualifier::About;
    note = std::string(calendar) + ", stored as about the Gregorian month it begins in";
  } else {
    const CivilDate g = gregorianOfDay(dayOf(1, 1) + 182);
    f.year = g.year, f.qualifier = Qualifier::About;
    note = std::string(calendar) + ", stored as about its Gregorian year";
  }
}

// Turns a simple date into packed fields; false (with a note) when it
// cannot be held.
bool toFields(SimpleDate d, Qualifier qualifier, PafDateFields& f, std::string& note) {
  f = PafDateFields{};
  if (d.beforeChrist) {
    note = "a year before Christ cannot be stored";
    return false;
  }
  // A day its month does not have (31 FEB, 29 FEB 1900, 0 JAN) is no day:
  // the month and the year stand.
  std::string dayNote;
  if (d.dayGiven && d.month != 0 && (d.day < 1 || d.day > daysOfMonth(d))) {
    dayNote = "the day does not exist in its month; kept as the month and year";
    d.day = 0;
  }
  f.qualifier = qualifier;
  switch (d.calendar) {
    case Calendar::Gregorian:
    case Calendar::Julian:
      f.year = d.year;
      f.month = d.month;
      f.day = d.day;
      f.secondYearOffset = d.offset;
      if (d.calendar == Calendar::Julian) note = "a Julian date, kept as written";
      break;
    case Calendar::Hebrew:
      if (d.month == 7 && !hebrewLeapYear(d.year)) {
        dayNote = "Adar Sheni in a year that has none; kept as the year";
        d.month = 0, d.day = 0;
      }
      convertedToGregorian(d, qualifier, f, note, "a Hebrew date");
      break;
    case Calendar::French:
      convertedToGregorian(d, qualifier, f, note, "a French republican date");
      break;
    case Calendar::Unknown:
      f.year = d.year;
      f.qualifier = Qualifier::About;
      note = "a date of an unknown calendar, stored as about its year";
      break;
  }
  if (!dayNote.empty()) note = note.empty() ? dayNote : note + "; " + dayNote;
  if (f.secondYearOffset > 255) {
    note = "the second year is too far from the first; left out";
    f.secondYearOffset = 0;
  }
  if (f.year < 1 || f.year > 4095) {
    note = "the year cannot be stored (1 to 4095)";
    f = PafDateFields{};
    return false;
  }
  return true;
}

// A phrase written as the charts print a date: [Bef|Abt|Aft] [day] [Mon]
// year[/second year].
bool readPrintedForm(const Tokens& t, PafDateFields& f) {
  f = PafDateFields{};
  std::size_t i = 0;
  if (i < t.size()) {
    if (t[i] == "BEF") f.qualifier = Qualifier::Before, ++i;
    else if (t[i] == "ABT") f.qualifier = Qualifier::About, ++i;
    else if (t[i] == "AFT") f.qualifier = Qualifier::After, ++i;
  }
  if (i + 1 < t.size() && allDigits(t[i]) && t[i].size() <= 2) f.day = digitsNumber(t[i]), ++i;
  if (i < t.size() && monthIndex(t[i], Calendar::Gregorian) != 0) f.month = monthIndex(t[i], Calendar::Gregorian), ++i;
  if (i + 1 != t.size()) return false;
  const std::string& y = t[i];
  const std::size_t slash = y.find('/');
  if (!allDigits(y.substr(0, slash))) return false;
  f.year = digitsNumber(y.substr(0, slash));
  if (slash != std::string::npos) {
    if (!allDigits(y.substr(slash + 1))) return false;
    f.secondYearOffset = digitsNumber(y.substr(slash + 1)) - f.year;
    if (f.secondYearOffset < 1 || f.secondYearOffset > 255) return false;
  }
  return f.year >= 1 && f.year <= 4095 && f.day <= 31;
}

// About the first year that stands alone in the text.
DateReading yearOfPhrase(std::string_view text, std::string_view what) {
  DateReading r;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    const std::string_view digits = text.substr(i, j - i);
    if (digits.size() >= 3 && digits.size() <= 4 && digitsNumber(digits) >= 1 && digitsNumber(digits) <= 4095) {
      r.fields.year = digitsNumber(digits);
      r.fields.qualifier = Qualifier::About;
      r.note = std::string(what) + ", stored as about its year";
      return r;
    }
    i = j;
  }
  r.note = std::string(what) + " with no year that can be read; left out";
  return r;
}

DateReading finish(DateReading r, bool ok, std::string_view value) {
  if (!ok) r.fields = PafDateFields{};
  if (!r.note.empty() || !ok) {
    std::string text = "date \"" + std::string(value) + "\": " + (r.note.empty() ? "not a date; left out" : r.note);
    if (r.fields.year != 0) text += " (\"" + printed(r.fields) + "\")";
    r.note = text;
  }
  return r;
}

// The forms nearly every date of a file has, read without taking the text
// apart: [ABT |CAL |EST |BEF |AFT ][[day ]MON ]year, single blanks, no dual
// year, a year from 1 to 4095. False for anything else, which the full
// grammar reads.
bool readCommonForm(std::string_view v, PafDateFields& f) {
  f = PafDateFields{};
  std::size_t i = 0;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  auto wordAt = [&v, &upper](std::size_t at, std::string_view w) {
    if (v.size() < at + w.size() + 1 || v[at + w.size()] != ' ') return false;
    for (std::size_t k = 0; k < w.size(); ++k)
      if (upper(v[at + k]) != w[k]) return false;
    return true;
  };
  if (wordAt(0, "ABT") || wordAt(0, "CAL") || wordAt(0, "EST")) f.qualifier = Qualifier::About, i = 4;
  else if (wordAt(0, "BEF")) f.qualifier = Qualifier::Before, i = 4;
  else if (wordAt(0, "AFT")) f.qualifier = Qualifier::After, i = 4;
  auto digitsFrom = [&v](std::size_t at) {
    std::size_t end = at;
    while (end < v.size() && v[end] >= '0' && v[end] <= '9') ++end;
    return end;
  };
  std::size_t end = digitsFrom(i);
  bool dayGiven = false;
  if (end > i && end - i <= 2 && end < v.size() && v[end] == ' ') {
    f.day = digitsNumber(v.substr(i, end - i));
    dayGiven = true;
    i = end + 1;
  }
  bool month = false;
  for (std::size_t m = 0; m < GregorianMonths.size() && !month; ++m) {
    if (wordAt(i, GregorianMonths[m])) {
      f.month = static_cast<int>(m) + 1;
      i += 4;
      month = true;
    }
  }
  if (f.day != 0 && !month) return false;
  end = digitsFrom(i);
  if (end == i || end - i > 4 || end != v.size()) return false;
  f.year = digitsNumber(v.substr(i));
  if (f.year < 1 || f.year > 4095) return false;
  // A day its month does not have is for the full reading, which reports it.
  return !dayGiven || (f.day >= 1 && f.day <= gregorianMonthDays(f.year, f.month));
}

}  // namespace

DateReading readGedcomDate(std::string_view value) {
  DateReading r;
  std::size_t first = value.find_first_not_of(" \t");
  // A blank value is no date and gives no note. Past this point value is not empty, which front()
  // below needs.
  if (first == std::string_view::npos) return r;
  value = value.substr(first);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  // A failed try may leave fields partly filled. That does no harm, because each later path clears
  // them first or starts from a new reading.
  if (readCommonForm(value, r.fields)) return finish(r, true, value);

  if (value.front() == '(') {
    std::string_view inner = value.substr(1);
    if (!inner.empty() && inner.back() == ')') inner.remove_suffix(1);
    if (readPrintedForm(tokenize(inner), r.fields)) return finish(r, true, value);
    return finish(yearOfPhrase(inner, "a date phrase"), true, value);
  }

  std::string_view datePart = value;
  const std::size_t paren = value.find('(');
  // Cuts off the phrase of "INT 1850 (about harvest)", leaving only the date for the grammar.
  if (paren != std::string_view::npos) datePart = value.substr(0, paren);
  const Tokens t = tokenize(datePart);
  if (t.empty()) return finish(yearOfPhrase(value, "a date phrase"), true, value);

  SimpleDate a, b;
  const std::size_t n = t.size();
  const std::string& head = t[0];
  // Reads everything from begin to the last token as one date. A note from toFields, such as one
  // on the calendar, takes precedence over the approximation text.
  auto single = [&](std::size_t begin, Qualifier q, std::string_view approximation) {
    if (!readSimple(t, begin, n, a)) return finish(yearOfPhrase(value, "not a date of the standard's forms"), true, value);
    const bool ok = toFields(a, q, r.fields, r.note);
    if (r.note.empty() && !approximation.empty()) r.note = std::string(approximation);
    return finish(r, ok, value);
  };
  // A range or a period is no dual year (which is Old Style and New Style
  // dating of one year): it is stored as about its first date, with the
  // month and day only where both ends agree on them.
  auto range = [&](std::size_t separator, std::string_view kind) {
    if (!readSimple(t, 1, separator, a) || !readSimple(t, separator + 1, n, b))
      return finish(yearOfPhrase(value, "not a date of the standard's forms"), true, value);
    PafDateFields second;
    std::string secondNote;
    bool ok = toFields(a, Qualifier::Exact, r.fields, r.note);
    if (ok && toFields(b, Qualifier::Exact, second, secondNote)) {
      PafDateFields& f = r.fields;
      const bool sameYear = f.year == second.year && f.secondYearOffset == second.secondYearOffset;
      const int month = sameYear && f.month == second.month ? f.month : 0;
      const int day = month != 0 && f.day == second.day ? f.day : 0;
      // "BET 5 JAN 1850 AND 20 JAN 1850" keeps JAN 1850 without a day; "BET 1850 AND 1860" keeps
      // only 1850. The offset survives only when both ends have the same dual year.
      f = PafDateFields{f.year, month, day, Qualifier::About, sameYear ? f.secondYearOffset : 0};
      r.note = std::string(kind) + ", stored as about its first date";
    }
    return finish(r, ok, value);
  };

  if (head == "ABT" || head == "CAL" || head == "EST") return single(1, Qualifier::About, "");
  if (head == "BEF") return single(1, Qualifier::Before, "");
  if (head == "AFT") return single(1, Qualifier::After, "");
  if (head == "INT") return single(1, Qualifier::Exact, "");
  if (head == "TO") return single(1, Qualifier::Before, "a period with no beginning, stored as before its end");
  if (head == "BET" || head == "FROM") {
    const std::string_view separator = head == "BET" ? "AND" : "TO";
    for (std::size_t i = 1; i < n; ++i)
      if (t[i] == separator) return range(i, head == "BET" ? "a range of dates" : "a period");
    if (head == "FROM") return single(1, Qualifier::After, "a period with no end, stored as after its beginning");
    return finish(yearOfPhrase(value, "a range without AND"), true, value);
  }
  return single(0, Qualifier::Exact, "");
}

std::string gedcomDateText(const PafDate& date) {
  const PafDateFields f = decodePafDateFields(date);
  if (f.year == 0) return "";
  // February has 29 days in every year here; leap years are not checked. Thus 29 FEB 1721 is
  // written as a normal date and 30 FEB as a phrase.
  static constexpr std::array<int, 13> MonthDays = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool monthOk = f.month >= 1 && f.month <= 12;
  const bool standard = (f.month == 0 && f.day == 0) || (monthOk && f.day <= MonthDays[static_cast<std::size_t>(f.month)]);
  if (!standard || f.secondYearOffset > 1) {
    // What a month past 12 would add the charts never print either.
    PafDateFields shown = f;
    if (!monthOk) shown.month = 0;
    return "(" + printed(shown) + ")";
  }
  std::string text;
  switch (f.qualifier) {
    case Qualifier::Before: text = "BEF "; break;
    case Qualifier::About: text = "ABT "; break;
    case Qualifier::After: text = "AFT "; break;
    case Qualifier::Exact: break;
  }
  if (f.day != 0) text += std::to_string(f.day) + " ";
  if (monthOk) text += std::string(GregorianMonths[static_cast<std::size_t>(f.month - 1)]) + " ";
  text += std::to_string(f.year);
  if (f.secondYearOffset == 1) {
    // Always two digits, so that readYear finds the same offset again: 1699 is written "1699/00",
    // which it reads as 1699 and 1700.
    const int second = (f.year + 1) % 100;
    text += "/";
    text += static_cast<char>('0' + second / 10);
    text += static_cast<char>('0' + second % 10);
  }
  return text;
}

}  // namespace kinrow::gedcom
