// The family as genealogists record it: people, the families they make and
// are born into, and the events of both, with dates of every calendar and
// places whole. All text is UTF-8 and nothing is cut. The model knows no
// file format: the GEDCOM and PAF readers fill it, and the charts beyond
// the dialogue read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "family/shared_text.h"

namespace kinrow::family {

// Positions in FamilyTree::people and FamilyTree::families.
using PersonId = std::int32_t;
using FamilyId = std::int32_t;
constexpr PersonId NoPerson = -1;
constexpr FamilyId NoFamily = -1;

enum class Calendar : std::uint8_t { Gregorian, Julian, Hebrew, FrenchRepublican };

// One point of a date in its own calendar: year 0 is none (a date phrase
// alone); month 0 and day 0 are unknown. The fields are narrow, as a tree
// holds hundreds of thousands of dates.
struct DatePoint {
  Calendar calendar = Calendar::Gregorian;
  std::int16_t year = 0;      // 1..9999; negative for a year before the common era
  std::int16_t month = 0;     // 1..12 (13 for the Hebrew and French Republican calendars)
  std::int16_t day = 0;
  std::int16_t dualYear = 0;  // the second year of "1720/21" as a whole year (1721), 0 when none

  bool known() const { return year != 0; }
  // The day number (Julian Day Number) of the point, its missing month and
  // day taken as the first; 0 when no year.
  std::int64_t dayNumber() const;
  // The Gregorian year the point falls in (the year a chart shows); 0 when none.
  int gregorianYear() const;
  // Whether the day exists in its month and year (a point without a day
  // or a month always does).
  bool dayExists() const;
};

struct Date {
  enum class Kind : std::uint8_t {
    None,        // no date at all
    Exact,       // 5 JAN 1850, JAN 1850, 1850
    About,       // ABT
    Calculated,  // CAL
    Estimated,   // EST
    Before,      // BEF
    After,       // AFT
    Between,     // BET first AND second
    Period,      // FROM first TO second
    From,        // FROM first
    To,          // TO first
    Interpreted, // INT first (phrase)
    Phrase,      // (phrase) alone
  };
  Kind kind = Kind::None;
  DatePoint first;
  DatePoint second;    // Between and Period only
  Text phrase;  // Interpreted and Phrase
  Text given;   // the value as it stood in the source

  bool known() const { return kind != Kind::None; }
  // The day a sort by date uses: the first point's day number, 0 when none.
  std::int64_t sortDay() const;
  // The Gregorian year shown for the date (its first point); 0 when none.
  int year() const;
  // The date in the charts' style: "5 Jan 1850", "Abt 1850",
  // "Bet 1894 and 1895", "Aft 1939", "From 1850 to 1860", "(phrase)".
  std::string text() const;
  // The date's year with its qualifier, the short form a list of children,
  // a cell or a label shows: "1899", "Abt 1899", "Cal 1899", "Est 1899",
  // "Bef 1900", "Aft 1939", "Bet 1894 and 1895", "From 1850 to 1860",
  // "From 1850", "To 1860"; the Gregorian years, as year() gives them. A
  // range within one year is that year ("Bet Jan and Mar 1899" is "1899").
  // Empty when the date has no year (none, a phrase alone).
  std::string yearText() const;
  // Whether every day the date names exists (31 FEB, 29 FEB 1900 do not).
  bool daysExist() const;
};

// A place as given: the whole text, its jurisdictions from the smallest to
// the largest, separated by commas.
struct Place {
  Text text;

  bool known() const { return !text.empty(); }
  std::vector<std::string> jurisdictions() const;
};

enum class EventKind : std::uint8_t {
  Birth, Christening, Baptism, Death, Burial,  // a person's
  Marriage, Divorce,                           // a family's
  Other,                                       // kept by its tag
};

struct Event {
  EventKind kind = EventKind::Other;
  Text tag;   // the GEDCOM tag ("BIRT", "OCCU", "EVEN" ...)
  Text type;  // TYPE, when given
  Date date;
  Place place;
};

enum class Sex : std::uint8_t { Unknown, Male, Female };

struct Name {
  Text given;     // the given names, words separated by one blank
  Text surname;
  Text prefix;    // NPFX ("Dr")
  Text suffix;    // NSFX ("Jr", "III")
  Text nickname;  // NICK

  std::vector<std::string> givenNames() const;  // given, a word each
  // "Given Surname Suffix", the name as a sentence says it.
  std::string full() const;
};

// How a child belongs to a family (GEDCOM PEDI).
enum class ChildRelation : std::uint8_t { Birth, Unspecified, Adopted, Foster, Sealing, Other };

struct Child {
  PersonId person = NoPerson;
  ChildRelation relation = ChildRelation::Unspecified;
};

struct Person {
  // The narrow fields first, so a person takes no padding.
  int rin = 0;         // the record number: a data set's RIN; a GEDCOM file's INDI in file order from 1
  Sex sex = Sex::Unknown;
  FamilyId birthFamily = NoFamily;      // the one the charts follow (among parentFamilies), or none
  std::string xref;    // "@I12@" from a GEDCOM file or a data set's RINS.TXT; empty otherwise
  std::vector<Name> names;  // the first is the one shown; may be empty
  std::vector<Event> events;            // in the order given
  std::vector<FamilyId> parentFamilies; // every family the person is a child of, in the order given
  std::vector<FamilyId> spouseFamilies; // every family the person is a partner in, in marriage order

  const Name* name() const { return names.empty() ? nullptr : &names.front(); }
  // The first event of the kind, or null.
  const Event* event(EventKind kind) const;
  // Birth, else christening, else baptism; death, else burial.
  const Event* birthOrChristening() const;
  const Event* deathOrBurial() const;
};

struct Family {
  int number = 0;       // the record number: a data set's MRIN; a GEDCOM file's FAM in file order from 1
  std::string xref;     // "@F3@" from a GEDCOM file
  // The partners as recorded (HUSB and WIFE), whatever their sexes: a
  // same-sex couple, a woman recorded as HUSB. NoPerson when not recorded.
  PersonId partner1 = NoPerson;
  PersonId partner2 = NoPerson;
  std::vector<Child> children;  // in the order given
  std::vector<Event> events;    // marriage, divorce, others

  const Event* event(EventKind kind) const;
  // The partner of `person` in this family, or NoPerson.
  PersonId otherPartner(PersonId person) const {
    return person == partner1 ? partner2 : person == partner2 ? partner1 : NoPerson;
  }
  bool hasPartner(PersonId person) const { return person != NoPerson && (person == partner1 || person == partner2); }
};

struct FamilyTree {
  std::vector<Person> people;    // in RIN order
  std::vector<Family> families;  // in record order
  // Every person in the order of the cross-reference texts, for byXref:
  // made by indexCrossReferences() (the readers call it), and used only
  // while it holds as many people as the tree.
  std::vector<PersonId> xrefOrder;

  int size() const { return static_cast<int>(people.size()); }
  const Person& person(PersonId id) const { return people[static_cast<std::size_t>(id)]; }
  const Family& family(FamilyId id) const { return families[static_cast<std::size_t>(id)]; }

  // Look-ups; NoPerson when there is none.
  PersonId byRin(int rin) const;
  PersonId byXref(std::string_view xref) const;
  // Orders xrefOrder afresh; again after people or their cross-references change.
  void indexCrossReferences();

  // The partners of a person's birth family (NoPerson where none).
  PersonId father(PersonId id) const;  // partner1 of the birth family
  PersonId mother(PersonId id) const;  // partner2 of the birth family
  // How the person is a child of `family` (Unspecified when the family
  // lists it without a relation); nullopt when it is none of its children.
  std::optional<ChildRelation> childRelation(FamilyId family, PersonId child) const;
  // The children of a family sorted by birth (or christening) date, the
  // undated ones kept in the family's order among them as a stable sort
  // leaves them.
  std::vector<PersonId> childrenByBirth(FamilyId family) const;
};

}  // namespace kinrow::family
