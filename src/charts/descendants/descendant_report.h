// All the descendants of one person as a report: who is entered, in what
// order, under which number of the chosen numbering system, and where each
// descendant stands in a parent's list of children. Pure: it reads the
// family model and knows nothing of how the report is written (text, HTML
// or pages read it through descendant_paragraphs.h).
//
// The systems:
//   - daboville: 1, 1.1, 1.1.1 ... a child's place among its parent's
//     children after the parent's number and a dot, with no limit (1.1.10);
//   - henry: one sign a child after the parent's number, 1-9, then X for
//     the tenth, A for the eleventh, B for the twelfth (the letters go on
//     without X); henry-letters: 1-9, then A for the tenth, B for the
//     eleventh; modified-henry: 1-9, then the place in parentheses, "(10)";
//     a place the signs run out of is given in parentheses in every form;
//   - villiers: a letter for each generation (a, b, c ... z, aa, ab ...)
//     and the place among the children after it, the whole line written
//     out (b2c1);
//   - meurgey: the generation in Roman numerals and a running number
//     across the whole generation (III-3); the first person is I;
//   - ngsq: every descendant a number, in generation order; in a list of
//     children each also has its place in lower-case Roman numerals, and a
//     "+" marks a child whose line goes on in an entry of its own;
//   - register: as ngsq, but only the children whose line goes on are
//     numbered.
// The daboville, henry and villiers reports go depth first (a person, then
// the descendants of each child in turn); meurgey, ngsq and register go a
// generation at a time.
//
// A child's place is its place among all the parent's children: the
// marriages in their order, the children of each by birth
// (FamilyTree::childrenByBirth). A descendant reached more than once
// (cousins who married) is entered once, where the report first reaches
// it; every later list names it and points to that entry, so the report
// is never longer than its distinct descendants.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "family/family.h"

namespace kinrow::descendants {

enum class Numbering { DAboville, Henry, HenryLetters, ModifiedHenry, Villiers, Meurgey, Ngsq, Register };

// The name of a system on the command line ("daboville", "modified-henry").
std::string_view numberingName(Numbering numbering);
std::optional<Numbering> numberingNamed(std::string_view name);
// Every name, in the order above, separated by ", ".
std::string numberingNames();

// Whether the report goes a generation at a time and lists the children
// with Roman numerals and "+" (ngsq and register).
bool isRecordSystem(Numbering numbering);

constexpr int MostGenerations = 53;

struct ReportOptions {
  int generations = MostGenerations;  // the person is generation 1
  Numbering numbering = Numbering::DAboville;
};

// The signs of one numbering, made from a place among siblings (from 1) or
// a generation (from 1).
std::string henrySign(Numbering henryForm, int place);
std::string villiersLetters(int generation);
std::string romanNumeral(int value, bool lowerCase);  // value >= 1

constexpr int NoEntry = -1;

struct ChildPlace {
  family::PersonId person = family::NoPerson;
  family::ChildRelation relation = family::ChildRelation::Unspecified;
  int place = 0;          // among the parent's children, from 1
  int entry = NoEntry;    // the child's entry, when it has one
  bool here = false;      // reached first here: this is the child's own place
  bool carriedOn = false; // its line goes on (it has children in the report)
  int listNumber = 0;     // ngsq: the number of a child listed without an entry of its own
  int listedUnder = NoEntry;  // the entry whose list first named the child
};

struct MarriagePlace {
  family::FamilyId family = family::NoFamily;
  family::PersonId spouse = family::NoPerson;
  int spouseEntry = NoEntry;  // a spouse who is a descendant too
  std::vector<ChildPlace> children;
};

// An entry's number is made when it is written (entryNumber), from the
// places on its line or its serial: a report of fifty generations keeps no
// number of a hundred letters for each of its entries.
struct ReportEntry {
  family::PersonId person = family::NoPerson;
  int generation = 1;
  int place = 0;   // among the parent's children, from 1 (the person: 0)
  int serial = 0;  // meurgey: in its generation; ngsq, register: the number itself
  int parentEntry = NoEntry;  // the entry whose list holds this one's own place
  std::vector<MarriagePlace> marriages;  // children only up to the last generation
};

struct DescendantReport {
  Numbering numbering = Numbering::DAboville;
  family::PersonId root = family::NoPerson;
  int generations = 0;  // the deepest generation entered or listed
  std::vector<ReportEntry> entries;  // in the report's order; the person first
  // The entry of each person of the tree, NoEntry when none.
  std::vector<int> entryOf;
  // Ngsq and register: people listed as children without an entry of their
  // own (their line does not go on), with the entry that lists them first.
  int listedOnly = 0;

  // The people the report holds, entered or listed.
  int people() const { return static_cast<int>(entries.size()) + listedOnly; }
};

// The number of an entry in the report's system ("1.1.10", "11X", "b2c1",
// "III-3", "14").
std::string entryNumber(const DescendantReport& report, int entry);

// The number of a child in a list: its entry's, or (ngsq) the one it was
// listed under; empty when it has none (register, a line not carried on).
std::string numberOf(const DescendantReport& report, const ChildPlace& child);

DescendantReport buildReport(const family::FamilyTree& tree, family::PersonId root, const ReportOptions& options);

}  // namespace kinrow::descendants
