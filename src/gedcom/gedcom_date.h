// GEDCOM dates to packed dates and back.
//
// Into a packed date (which holds one year, month and day, a qualifier of
// before, about, exact or after, and a second year up to 255 years later):
//   - exact dates: [[day] month] year, in the Gregorian or Julian calendar
//     (a Julian date is kept as written);
//   - ABT, CAL and EST as about, BEF as before, AFT as after, in any case
//     and with or without a full stop ("Aft. 1939");
//   - a dual year (1720/21, Old Style and New Style dating) as the year with
//     a second year one later;
//   - a range, BET a AND b, or a period, FROM a TO b, as about the first
//     date, its month kept where both ends have the same year and month,
//     its day where they have the same day too: never as a dual year.
//     FROM a alone is after a, TO b alone before b;
//   - INT date (phrase) as its date;
//   - a phrase in parentheses written as a chart prints a date ("Bef 5 Feb
//     1720/1725") as that date; any other phrase, and dates of the Hebrew
//     and French republican calendars, as about the year that can be read
//     from them (converted to the Gregorian year);
//   - what has no readable year, and years before 1 or after 4095, as no
//     date.
// Everything but an exact date, a qualifier and a dual year is an
// approximation and comes back with a note saying so.
#pragma once

#include <string>
#include <string_view>

#include "paf/data_set_writer.h"

namespace kinrow::gedcom {

struct DateReading {
  PafDateFields fields;  // year 0 = no date
  std::string note;      // empty when the date was taken as it stands
};

DateReading readGedcomDate(std::string_view value);

// The GEDCOM 5.5.1 form of a packed date: "BEF 5 FEB 1720/21", "JUN 1850";
// a date that form cannot hold (a second year more than one later, a day
// without a month, a day the month does not have) as a phrase in
// parentheses written as the charts print it. Empty for no date.
std::string gedcomDateText(const PafDate& date);

}  // namespace kinrow::gedcom
