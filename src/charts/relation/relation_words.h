// The words of a relationship: "2nd great-grandfather" or
// "great-great-grandfather", "half first cousin twice removed",
// "double second cousin", "adoptive son", "brother-in-law", "stepmother".
// Numbers become words and ordinals by rule, at any size.
#pragma once

#include <string>

#include "family/family.h"
#include "family/relationship.h"

namespace kinrow::relation {

// How the greats of a far ancestor are said: "2nd great-grandfather"
// (Ordinal) or "great-great-grandfather" (Hyphen).
enum class GreatsStyle { Ordinal, Hyphen };

// "1st", "2nd", "3rd", "11th", "12th", "13th", "21st", "101st", "111th".
std::string ordinalNumber(int n);
// "one", "eleven", "twenty-one", "one hundred and one", "two thousand".
std::string cardinalWords(int n);
// "first", "twelfth", "twenty-first", "one hundred and eleventh".
std::string ordinalWords(int n);
// "once removed", "twice removed", "three times removed" ...
std::string removedWords(int n);
// The greats before "grandfather" or "uncle": none for 0, "great-" for
// 1, then "2nd great-" or "great-great-" as the style says.
std::string greats(int count, GreatsStyle style);

// The words for what A is to B: A's sex chooses them, and for a sex not
// known the neutral ones ("parent", "sibling", "aunt or uncle", "niece or
// nephew", "child", "spouse").
std::string relationshipTerm(const family::Relationship& relationship, family::Sex sexOfA, GreatsStyle style);

}  // namespace kinrow::relation
