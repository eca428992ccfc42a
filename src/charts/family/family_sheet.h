// The family group sheet: one family as the genealogist's form holds it.
// The two partners with their events and parents, the marriage and divorce,
// each partner's other marriages, the children in birth order with their
// own events and spouses. A document is one or more sheets; a person named
// on one sheet who has a sheet of his or her own in the same document is
// pointed to it ("see sheet S").
//
// Pure: the facts are read from a family::FamilyTree into texts (UTF-8,
// whole, as recorded); the forms (sheet_text.h, sheet_pages.h) lay them out.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "family/family.h"

namespace kinrow::family_sheet {

// One event row of the form: its label, and the date and place as given
// (both empty when the event is not recorded: the form keeps the row).
struct EventFact {
  std::string label;  // "Born", "Christened", "Died", "Buried", "Married" ...
  std::string date;   // "5 Jan 1850", "Abt 1850"
  std::string place;  // "Leeds, Yorkshire, England"

  bool known() const { return !date.empty() || !place.empty(); }
};

// A person as a sheet names him or her.
struct PersonRef {
  family::PersonId person = family::NoPerson;  // NoPerson: nobody recorded
  std::string name;   // the name whole ("Dr Daniel James Ashford Jr"); "(no name)" when none is recorded
  std::string years;  // "1850-1920", "b. Abt 1850", "d. 1920" or empty
  int rin = 0;
  std::string xref;   // "@I12@", empty when the source has none

  bool known() const { return person != family::NoPerson; }
};

// A parent of a partner; `sheet` is the sheet of the parents' family in the
// same document, 0 when it has none there.
struct ParentFact {
  std::string role;  // "Father", "Mother" or "Parent"
  PersonRef who;
  int sheet = 0;
};

// A marriage seen from one of its partners: the other partner, the date
// and place of the marriage, and the family's sheet in the document.
struct MarriageFact {
  family::FamilyId family = family::NoFamily;
  PersonRef spouse;  // !known(): no partner recorded
  std::string date;
  std::string place;
  int sheet = 0;
};

struct PartnerFacts {
  std::string role;  // "Husband", "Wife" or "Partner"
  PersonRef who;     // !known(): the family records no one here
  std::vector<EventFact> events;   // birth, christening, death, burial: always these four rows
  std::vector<ParentFact> parents; // two rows: father and mother (or parents as their sexes say)
  std::vector<MarriageFact> otherMarriages;  // in the person's marriage order
};

struct ChildFacts {
  int order = 0;      // 1, 2 ... in birth order
  PersonRef who;
  char sex = '?';     // 'M', 'F' or '?'
  std::string relation;  // "adopted", "foster", "sealed", "other"; empty when by birth or not said
  std::vector<EventFact> events;      // birth (or christening), death (or burial): always two rows
  std::vector<MarriageFact> spouses;  // in the child's marriage order
};

struct FamilySheet {
  int number = 0;  // the sheet's number in its document, from 1
  family::FamilyId family = family::NoFamily;
  int familyNumber = 0;  // the family's record number (MRIN)
  std::string xref;      // "@F3@" or empty
  std::string heading;   // "Richard Ashford and Mary Brown"
  std::array<PartnerFacts, 2> partners;
  EventFact marriage;               // always the row, empty when not recorded
  std::optional<EventFact> divorce; // only when recorded
  std::vector<ChildFacts> children; // in birth order
};

// A person of the index of names and the sheets where he or she stands as
// a partner or a child.
struct IndexEntry {
  family::PersonId person = family::NoPerson;
  std::string name;   // "Ashford, Daniel James"
  std::string years;
  int rin = 0;
  std::vector<int> sheets;  // ascending, each once
};

struct SheetDocument {
  std::string title;
  std::vector<FamilySheet> sheets;
  std::vector<IndexEntry> index;  // empty unless asked for
};

// "1850-1920", "b. Abt 1850", "d. Bef 1920" or empty, from the birth (or
// christening) and death (or burial) years, each with its qualifier.
std::string yearsOf(const family::Person& person);
// The name whole, prefix and nickname included; "(no name)" without one.
std::string wholeName(const family::Person& person);
// "Surname, Given Suffix" as an index orders it.
std::string indexName(const family::Person& person);

// The texts both forms show.
// "5 Jan 1850, Leeds, Yorkshire": the date and the place, either alone.
std::string eventText(const EventFact& event);
// "John Ashford (1820-1890)"; empty for nobody.
std::string personText(const PersonRef& person);
// "Ann Smith (1855-1900), m. 1880, Leeds"; "(no partner recorded), m. 1880".
std::string marriageText(const MarriageFact& marriage);
// "RIN 5, @I5@", "RIN 5"; empty for nobody.
std::string identityText(const PersonRef& person);
// "see sheet 4"; empty for 0.
std::string seeSheetText(int sheet);
// "Family 3, @F3@".
std::string familyIdentityText(const FamilySheet& sheet);

// The sheets of `families` in the order given, numbered from 1; every
// person they name who has a sheet among them is pointed to it. With
// `withIndex`, the index of names of every partner and child.
SheetDocument makeSheets(const family::FamilyTree& tree, const std::vector<family::FamilyId>& families,
                         std::string title, bool withIndex);

// One sheet for each family in which `who` is a partner, in marriage order.
SheetDocument sheetsOfPerson(const family::FamilyTree& tree, family::PersonId who);
// Every family of the tree in record order, with the index of names.
SheetDocument sheetsOfEveryFamily(const family::FamilyTree& tree, std::string title);

}  // namespace kinrow::family_sheet
