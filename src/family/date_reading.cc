#include "family/date_reading.h"

#include <array>

#include "gedcom/date_words.h"
#include "text/trimmed.h"

namespace kinrow::family {

namespace {

using gedcom::allDigits;
using gedcom::digitsNumber;
using gedcom::FrenchMonths;
using gedcom::GregorianMonths;
using gedcom::HebrewMonths;

constexpr std::size_t MaxTokens = 16;

// The words of a date value in capitals, each a view of `upper`.
struct Tokens {
  std::string upper;
  std::array<std::string_view, MaxTokens> words{};
  std::size_t count = 0;
  bool tooMany = false;
};

void tokenize(std::string_view text, Tokens& t) {
  t.upper = gedcom::dateCapitals(text);
  const std::string_view u = t.upper;
  std::size_t i = 0;
  while (true) {
    std::string_view word = gedcom::nextDateWord(u, i);
    if (word.empty()) break;
    // "@#DFRENCH R@" is one calendar escape with a blank inside.
    if (word == "@#DFRENCH" && i < u.size()) {
      const std::size_t start = i - word.size();
      std::size_t k = i;
      while (k < u.size() && (u[k] == ' ' || u[k] == '\t')) ++k;
      if (u.substr(k, 2) == "R@") {
        word = u.substr(start, k + 2 - start);
        i = k + 2;
      }
    }
    if (t.count == MaxTokens) {
      t.tooMany = true;
      return;
    }
    t.words[t.count++] = word;
  }
}

constexpr std::array<std::string_view, 12> GregorianMonthWords = {
    "JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER",
    "DECEMBER"};

// What reading a value found beside the standard's forms.
struct Notes {
  bool repaired = false;  // read as meant: a word for a keyword, a month written out
  bool unknownCalendar = false;
  std::string calendarName;
};

// The month a word names in the calendar; 0 for none.
int monthOf(std::string_view word, Calendar calendar, Notes& notes) {
  switch (calendar) {
    case Calendar::Hebrew: return gedcom::monthNumber(word, HebrewMonths);
    case Calendar::FrenchRepublican: return gedcom::monthNumber(word, FrenchMonths);
    case Calendar::Gregorian:
    case Calendar::Julian: break;
  }
  if (const int m = gedcom::monthNumber(word, GregorianMonths)) return m;
  std::string_view bare = word;
  if (bare.size() > 3 && bare.back() == '.') bare.remove_suffix(1);
  int m = 0;
  for (std::size_t i = 0; i < GregorianMonthWords.size() && m == 0; ++i)
    if (bare == GregorianMonthWords[i] || (bare.size() >= 3 && GregorianMonthWords[i].starts_with(bare)))
      m = static_cast<int>(i) + 1;
  if (m != 0) notes.repaired = true;
  return m;
}

// The calendar a word names; false when it names none.
bool calendarOf(std::string_view word, Calendar& calendar, Notes& notes) {
  if (word == "@#DGREGORIAN@" || word == "GREGORIAN") calendar = Calendar::Gregorian;
  else if (word == "@#DJULIAN@" || word == "JULIAN") calendar = Calendar::Julian;
  else if (word == "@#DHEBREW@" || word == "HEBREW") calendar = Calendar::Hebrew;
  else if (word.starts_with("@#DFRENCH") || word == "FRENCH_R") calendar = Calendar::FrenchRepublican;
  else if ((word.size() > 4 && word.starts_with("@#D") && word.back() == '@') || (word.size() > 1 && word[0] == '_')) {
    // @#DROMAN@, @#DUNKNOWN@, a GEDCOM 7 extension calendar.
    notes.unknownCalendar = true;
    notes.calendarName = std::string(word);
    return true;
  } else return false;
  return true;
}

bool isEpoch(std::string_view w) { return w == "B.C." || w == "BC" || w == "BCE" || w == "B.C.E." || w == "(B.C.)"; }

// [calendar] [[day] month] year[/dual] [epoch] over words[begin, end).
bool readPoint(const Tokens& t, std::size_t begin, std::size_t end, DatePoint& p, Notes& notes) {
  p = DatePoint{};
  std::size_t i = begin;
  if (i < end && calendarOf(t.words[i], p.calendar, notes)) ++i;
  if (notes.unknownCalendar) return false;
  const std::size_t left = end - i;
  if (left == 0 || left > 4) return false;
  // The year is the last word but an epoch.
  std::size_t yearAt = end - 1;
  bool beforeCommonEra = false;
  if (isEpoch(t.words[yearAt])) {
    if (yearAt == i) return false;
    beforeCommonEra = true;
    --yearAt;
  }
  if (yearAt > i + 2) return false;
  if (yearAt == i + 2) {
    if (!allDigits(t.words[i]) || t.words[i].size() > 2) return false;
    p.day = digitsNumber(t.words[i]);
    p.month = monthOf(t.words[i + 1], p.calendar, notes);
    if (p.month == 0) return false;
    // Day 0 is no day the calendar has; the point keeps its month.
    if (p.day == 0) p.day = -1;
  } else if (yearAt == i + 1) {
    p.month = monthOf(t.words[i], p.calendar, notes);
    if (p.month == 0) return false;
  }
  const std::string_view y = t.words[yearAt];
  const std::size_t slash = y.find('/');
  const std::string_view main = y.substr(0, slash);
  if (!allDigits(main) || main.size() > 4) return false;
  p.year = digitsNumber(main);
  if (p.year == 0) return false;
  if (slash != std::string_view::npos) {
    const std::string_view dual = y.substr(slash + 1);
    if (!allDigits(dual) || dual.size() > 4 || beforeCommonEra ||
        (p.calendar != Calendar::Gregorian && p.calendar != Calendar::Julian))
      return false;
    int scale = 1;
    for (std::size_t k = 0; k < dual.size(); ++k) scale *= 10;
    int second = p.year - p.year % scale + digitsNumber(dual);
    if (second <= p.year) second += scale;
    if (second > 9999 + 1) return false;
    p.dualYear = second;
  }
  if (beforeCommonEra) p.year = -p.year;
  return true;
}

// The keyword a word stands for: the standard's own, or a word files
// write for it (noted as a repair).
std::string_view keyword(std::string_view word, Notes& notes) {
  std::string_view bare = word;
  if (bare.size() > 2 && bare.back() == '.') bare.remove_suffix(1);
  static constexpr std::array<std::string_view, 10> Own = {"ABT", "CAL", "EST", "BEF", "AFT",
                                                           "INT", "BET", "AND", "FROM", "TO"};
  for (std::string_view k : Own)
    if (bare == k) return k;
  struct Alias {
    std::string_view word, keyword;
  };
  static constexpr std::array<Alias, 12> Aliases = {{{"ABOUT", "ABT"},
                                                     {"CIRCA", "ABT"},
                                                     {"CA", "ABT"},
                                                     {"C", "ABT"},
                                                     {"APPROX", "ABT"},
                                                     {"BEFORE", "BEF"},
                                                     {"AFTER", "AFT"},
                                                     {"BETWEEN", "BET"},
                                                     {"CALCULATED", "CAL"},
                                                     {"ESTIMATED", "EST"},
                                                     {"INTERPRETED", "INT"},
                                                     {"&", "AND"}}};
  for (const Alias& a : Aliases)
    if (bare == a.word) {
      notes.repaired = true;
      return a.keyword;
    }
  return {};
}

// The date of `datePart` (no phrase in it); false when it is none of the
// standard's forms.
bool readForms(std::string_view datePart, Date& date, Notes& notes) {
  Tokens t;
  tokenize(datePart, t);
  if (t.tooMany || t.count == 0) return false;
  const std::size_t n = t.count;
  const std::string_view head = keyword(t.words[0], notes);
  auto single = [&](Date::Kind kind) {
    date.kind = kind;
    return readPoint(t, 1, n, date.first, notes);
  };
  auto pair = [&](Date::Kind kind, std::string_view separator) {
    for (std::size_t i = 2; i + 1 < n; ++i) {
      Notes separatorNotes;
      if (keyword(t.words[i], separatorNotes) != separator) continue;
      notes.repaired = notes.repaired || separatorNotes.repaired;
      date.kind = kind;
      return readPoint(t, 1, i, date.first, notes) && readPoint(t, i + 1, n, date.second, notes);
    }
    return false;
  };
  if (head == "ABT") return single(Date::Kind::About);
  if (head == "CAL") return single(Date::Kind::Calculated);
  if (head == "EST") return single(Date::Kind::Estimated);
  if (head == "BEF") return single(Date::Kind::Before);
  if (head == "AFT") return single(Date::Kind::After);
  if (head == "INT") return single(Date::Kind::Interpreted);
  if (head == "TO") return single(Date::Kind::To);
  if (head == "BET") return pair(Date::Kind::Between, "AND");
  if (head == "FROM") return pair(Date::Kind::Period, "TO") || single(Date::Kind::From);
  if (!head.empty()) return false;
  date.kind = Date::Kind::Exact;
  return readPoint(t, 0, n, date.first, notes);
}

// "5 FEB 1850": the fast form nearly every date of a file has, read without
// taking the text apart: [[day ]MON ]year, in capitals, single blanks.
bool readCommonForm(std::string_view v, DatePoint& p) {
  p = DatePoint{};
  std::size_t i = 0;
  auto digitsFrom = [&v](std::size_t at) {
    std::size_t end = at;
    while (end < v.size() && v[end] >= '0' && v[end] <= '9') ++end;
    return end;
  };
  std::size_t end = digitsFrom(0);
  if (end > 0 && end <= 2 && end < v.size() && v[end] == ' ') {
    p.day = digitsNumber(v.substr(0, end));
    if (p.day == 0) return false;
    i = end + 1;
  }
  if (v.size() >= i + 4 && v[i + 3] == ' ') {
    p.month = gedcom::monthNumber(v.substr(i, 3), GregorianMonths);
    if (p.month == 0) return false;
    i += 4;
  }
  if (p.day != 0 && p.month == 0) return false;
  end = digitsFrom(i);
  if (end == i || end - i > 4 || end != v.size()) return false;
  p.year = digitsNumber(v.substr(i));
  return p.year != 0;
}

std::string quotedValue(std::string_view value) {
  constexpr std::size_t Longest = 80;
  if (value.size() <= Longest) return "\"" + std::string(value) + "\"";
  std::size_t cut = 60;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(value.substr(0, cut)) + "...\"";
}

}  // namespace

Date readDate(std::string_view value, std::string& problem, TextPool* pool) {
  problem.clear();
  Date date;
  value = trimmed(value);
  if (value.empty()) return date;
  auto shared = [pool](std::string_view text) { return pool ? pool->text(text) : Text(text); };
  date.given = shared(value);
  if (readCommonForm(value, date.first)) {
    date.kind = Date::Kind::Exact;
    if (!date.first.dayExists())
      problem = "date " + quotedValue(value) + " names a day that does not exist; kept as given";
    return date;
  }

  // A phrase stands in parentheses, alone or after INT's date.
  std::string_view datePart = value, phrase;
  bool hasPhrase = false;
  if (const std::size_t open = value.find('('); open != std::string_view::npos) {
    // "(B.C.)" is an epoch some files write, no phrase.
    if (value.substr(open, 6) != "(B.C.)" || open + 6 != value.size()) {
      const std::size_t close = value.rfind(')');
      hasPhrase = true;
      datePart = trimmed(value.substr(0, open));
      phrase = trimmed(value.substr(open + 1, close == std::string_view::npos || close < open ? std::string_view::npos
                                                                                             : close - open - 1));
    }
  }
  auto asPhrase = [&](std::string why) {
    date = Date{};
    date.given = shared(value);
    date.kind = Date::Kind::Phrase;
    date.phrase = shared(hasPhrase && datePart.empty() ? phrase : value);
    if (!why.empty()) problem = "date " + quotedValue(value) + " " + why + "; kept as the phrase \"" + date.phrase + "\"";
    return date;
  };
  if (hasPhrase && datePart.empty()) return asPhrase("");

  Notes notes;
  if (!readForms(datePart, date, notes)) {
    if (notes.unknownCalendar) return asPhrase("is of the calendar " + notes.calendarName + ", which is not read");
    return asPhrase("is not a date of the standard's forms");
  }
  if (hasPhrase) {
    date.phrase = shared(phrase);
    if (date.kind == Date::Kind::Exact) {
      // A date with a phrase after it means what INT says.
      date.kind = Date::Kind::Interpreted;
      notes.repaired = true;
    } else if (date.kind != Date::Kind::Interpreted) {
      notes.repaired = true;
    }
  }
  // Day 0 was read as no day; the day the value named is said to be missing.
  bool noDay = false;
  for (DatePoint* p : {&date.first, &date.second})
    if (p->day < 0) {
      p->day = 0;
      noDay = true;
    }
  if (noDay) {
    problem = "date " + quotedValue(value) + " names day 0; read as \"" + date.text() + "\"";
  } else if (!date.daysExist()) {
    problem = "date " + quotedValue(value) + " names a day that does not exist; kept as given";
  } else if (notes.repaired) {
    problem = "date " + quotedValue(value) + " is not of the standard's form; read as \"" + date.text() + "\"";
  }
  return date;
}

}  // namespace kinrow::family
