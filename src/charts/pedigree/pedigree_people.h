// The texts a pictured pedigree shows of each person, read from the data
// set: the name as the text charts print it, the birth (or christening) and
// death (or burial) with their places in the text charts' date form, the
// marriage of the person's parents (shown in the father's box, for the
// couple) and the years the index of names gives. All of it in UTF-8, the
// letters as the data holds them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "charts/pedigree/pedigree_plan.h"
#include "io/file_table.h"

namespace kinrow::pedigree {

struct PersonFacts {
  int rin = 0;          // the record number shown ("RIN 12")
  std::string name;     // "ASHFORD, Daniel James"
  std::string surname;  // "ASHFORD", or "________" when there is none
  std::string given;    // "Daniel James"
  std::string suffix;   // "Jr", "III"
  std::string birth;    // "b: 5 Jan 1850 Springfield, Sangamon", "ch: ..." or empty
  std::string death;    // "d: ...", "bu: ..." or empty
  std::string parentsMarriage;  // "m: 3 May 1820 Boston", or empty
  int birthYear = 0;    // of the birth or christening; 0 for none
  int deathYear = 0;    // of the death or burial
  // The order of the index of names: the surname, then the given names,
  // in capitals with the accents set aside (Dubé beside Dube).
  std::string sortKey;
};

using PeopleFacts = std::map<int, PersonFacts>;

// A code page 437 text of the data set in UTF-8.
std::string utf8FromCp437(std::string_view cp437);

// The entries of an ancestor index, in its order, each handed to `take`;
// an entry whose RIN names no individual or whose number is no place in
// the tree (only a damaged index holds one) is left out.
void readTreeEntries(RecordChannel& index, const std::function<void(const TreeEntry&)>& take);

// The plan of the index's entries.
PedigreePlan planFromIndex(RecordChannel& index, const PlanOptions& options);

// The facts of every person `plan` draws, read from the data set's files.
PeopleFacts readPeopleFacts(const PedigreePlan& plan, RecordChannel& individuals, RecordChannel& marriages,
                            RecordChannel& names);

}  // namespace kinrow::pedigree
