#include "charts/relation/relation_words.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <utility>

namespace kinrow::relation {

using family::Descent;
using family::MarriageLink;
using family::Relationship;
using family::Sex;

std::string ordinalNumber(int n) {
  const int lastTwo = std::abs(n) % 100, last = std::abs(n) % 10;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    if (last == 1) suffix = "st";
    else if (last == 2) suffix = "nd";
    else if (last == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

namespace {

constexpr std::array<const char*, 20> Units = {"zero",    "one",     "two",       "three",    "four",
                                               "five",    "six",     "seven",     "eight",    "nine",
                                               "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                               "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::array<const char*, 10> Tens = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// Below a thousand; `n` is 1..999.
std::string hundredsWords(int n) {
  std::string out;
  if (n >= 100) {
    out = std::string(Units[static_cast<std::size_t>(n / 100)]) + " hundred";
    n %= 100;
    if (n == 0) return out;
    out += " and ";
  }
  if (n < 20) return out + Units[static_cast<std::size_t>(n)];
  out += Tens[static_cast<std::size_t>(n / 10)];
  if (n % 10 != 0) out += std::string("-") + Units[static_cast<std::size_t>(n % 10)];
  return out;
}

}  // namespace

std::string cardinalWords(int n) {
  if (n < 0) return "minus " + cardinalWords(n == INT_MIN ? INT_MAX : -n);
  if (n < 20) return Units[static_cast<std::size_t>(n)];
  static constexpr std::array<const char*, 4> Scales = {"", " thousand", " million", " billion"};
  std::string out;
  int scale = 0;
  long long rest = n;
  std::array<int, 4> groups{};
  while (rest > 0 && scale < 4) {
    groups[static_cast<std::size_t>(scale++)] = static_cast<int>(rest % 1000);
    rest /= 1000;
  }
  for (int s = scale - 1; s >= 0; --s) {
    const int g = groups[static_cast<std::size_t>(s)];
    if (g == 0) continue;
    // "one thousand and one": the last group below a hundred takes "and".
    if (!out.empty()) out += s == 0 && g < 100 ? " and " : " ";
    out += hundredsWords(g) + Scales[static_cast<std::size_t>(s)];
  }
  return out;
}

std::string ordinalWords(int n) {
  std::string words = cardinalWords(n);
  // Only the last word changes: one -> first, twenty -> twentieth.
  static constexpr std::array<std::pair<const char*, const char*>, 6> Irregular = {
      {{"one", "first"}, {"two", "second"}, {"three", "third"}, {"five", "fifth"}, {"eight", "eighth"}, {"nine", "ninth"}}};
  const std::size_t start = words.find_last_of(" -") == std::string::npos ? 0 : words.find_last_of(" -") + 1;
  const std::string last = words.substr(start);
  for (const auto& [plain, ordinal] : Irregular)
    if (last == plain) return words.substr(0, start) + ordinal;
  if (last == "twelve") return words.substr(0, start) + "twelfth";
  if (!last.empty() && last.back() == 'y') return words.substr(0, words.size() - 1) + "ieth";
  return words + "th";
}

std::string removedWords(int n) {
  if (n == 1) return "once removed";
  if (n == 2) return "twice removed";
  return cardinalWords(n) + " times removed";
}

std::string greats(int count, GreatsStyle style) {
  if (count <= 0) return "";
  if (count == 1) return "great-";
  if (style == GreatsStyle::Ordinal) return ordinalNumber(count) + " great-";
  std::string out;
  for (int i = 0; i < count; ++i) out += "great-";
  return out;
}

namespace {

std::string bySex(Sex sex, const char* male, const char* female, const char* neutral) {
  return sex == Sex::Male ? male : sex == Sex::Female ? female : neutral;
}

// A's ancestor or descendant at `generations`: "father", "grandson",
// "2nd great-grandmother".
std::string ancestorWord(int generations, Sex sex, GreatsStyle style) {
  const std::string base = bySex(sex, "father", "mother", "parent");
  if (generations <= 1) return base;
  return greats(generations - 2, style) + "grand" + base;
}

std::string descendantWord(int generations, Sex sex, GreatsStyle style) {
  const std::string base = bySex(sex, "son", "daughter", "child");
  if (generations <= 1) return base;
  return greats(generations - 2, style) + "grand" + base;
}

// The blood relationship of A at `a` generations from the common ancestors
// to B at `b`, half, double and adoption aside.
std::string bloodWord(int a, int b, Sex sex, GreatsStyle style) {
  if (a == 0 && b == 0) return "same person";
  if (a == 0) return ancestorWord(b, sex, style);
  if (b == 0) return descendantWord(a, sex, style);
  if (a == 1 && b == 1) return bySex(sex, "brother", "sister", "sibling");
  if (a == 1) return greats(b - 2, style) + bySex(sex, "uncle", "aunt", "aunt or uncle");
  if (b == 1) return greats(a - 2, style) + bySex(sex, "nephew", "niece", "niece or nephew");
  const int degree = std::min(a, b) - 1, removed = std::abs(a - b);
  return ordinalWords(degree) + " cousin" + (removed > 0 ? " " + removedWords(removed) : "");
}

std::string foldWord(int lines) {
  if (lines == 2) return "double";
  if (lines == 3) return "triple";
  if (lines == 4) return "quadruple";
  return cardinalWords(lines) + "-fold";
}

std::string marriageWord(const Relationship& r, Sex sex, GreatsStyle style) {
  switch (r.link) {
    case MarriageLink::Spouses:
      return bySex(sex, "husband", "wife", "spouse");
    case MarriageLink::StepSiblings:
      return bySex(sex, "stepbrother", "stepsister", "stepsibling");
    case MarriageLink::SpouseOfA:
      // A is the partner of B's relative.
      if (r.a == 0) return r.b == 1 ? bySex(sex, "stepfather", "stepmother", "stepparent") : "step-" + ancestorWord(r.b, sex, style);
      if (r.b == 0) return descendantWord(r.a, sex, style) + "-in-law";
      if (r.a == 1 && r.b == 1) return bySex(sex, "brother-in-law", "sister-in-law", "sibling-in-law");
      return bloodWord(r.a, r.b, sex, style) + " by marriage";
    case MarriageLink::SpouseOfB:
      // A is a relative of B's partner.
      if (r.a == 0) return ancestorWord(r.b, sex, style) + "-in-law";
      if (r.b == 0) return r.a == 1 ? bySex(sex, "stepson", "stepdaughter", "stepchild") : "step-" + descendantWord(r.a, sex, style);
      if (r.a == 1 && r.b == 1) return bySex(sex, "brother-in-law", "sister-in-law", "sibling-in-law");
      return bloodWord(r.a, r.b, sex, style) + " by marriage";
    case MarriageLink::None:
      break;
  }
  return bloodWord(r.a, r.b, sex, style);
}

}  // namespace

std::string relationshipTerm(const Relationship& r, Sex sexOfA, GreatsStyle style) {
  if (r.byMarriage()) return marriageWord(r, sexOfA, style);
  std::string term = bloodWord(r.a, r.b, sexOfA, style);
  if (r.a == 0 || r.b == 0) {
    // A line straight down: an adoptive or foster parent or child.
    if (r.descent == Descent::Blood) return term;
    if (r.a + r.b == 1) return (r.descent == Descent::Adoption ? "adoptive " : "foster ") + term;
    return term + (r.descent == Descent::Adoption ? " (by adoption)" : " (by fostering)");
  }
  const bool cousin = r.a >= 2 && r.b >= 2;
  if (r.half) term = (cousin || !(term[0] >= 'a' && term[0] <= 'z') ? "half " : "half-") + term;
  if (r.lines >= 2) term = foldWord(r.lines) + " " + term;
  if (r.descent == Descent::Adoption) term += " (by adoption)";
  else if (r.descent == Descent::Foster) term += " (by fostering)";
  return term;
}

}  // namespace kinrow::relation
