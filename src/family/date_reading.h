// GEDCOM date values into the family model's Date: the forms of GEDCOM
// 5.5.1 and 7 whole.
//
//   [calendar] [[day] month] year[/dual year] [B.C.|BCE]   a point
//   ABT|CAL|EST|BEF|AFT point
//   BET point AND point,  FROM point [TO point],  TO point
//   INT point (phrase),  (phrase)
//
// The calendars are named as 5.5.1 escapes them (@#DGREGORIAN@,
// @#DJULIAN@, @#DHEBREW@, @#DFRENCH R@) or as GEDCOM 7 does (GREGORIAN,
// JULIAN, HEBREW, FRENCH_R); months by the calendar's own abbreviations
// (JAN..DEC, TSH..ELL, VEND..COMP). Years run from 1 to 9999.
//
// What files write beside the standard is read as the user meant it and
// said to be so: keywords in any case or with a full stop ("Abt."), English
// words for them (ABOUT, BEFORE, CIRCA ...), months written out
// ("January"). A day that cannot exist (31 FEB 1850, 29 FEB 1900, day 0) is
// kept as given and said to be so. Anything else is kept whole as a date
// phrase.
#pragma once

#include <string>
#include <string_view>

#include "family/family.h"
#include "family/text_pool.h"

namespace kinrow::family {

// The Date of a GEDCOM date value; `given` is the value as it stood,
// trimmed. When the value is not of the standard's forms, or names a day
// that cannot exist, `problem` is set to what a report says about it
// ("31 FEB 1850 is a day that does not exist; kept as given"), else it is
// emptied. With a pool, the date's texts are the pool's.
Date readDate(std::string_view value, std::string& problem, TextPool* pool = nullptr);

}  // namespace kinrow::family
