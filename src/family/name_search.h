// The people of a family tree a name names, for the commands' WHO and for
// `kinrow find`. Case is folded and accents set aside by Unicode's rules
// (family/name_keys.h), every script matched as itself.
//
// A name is "Surname, Given names[, Suffix]", "Given names Surname
// [Suffix]" or a surname alone; a surname may have words of its own ("Anna
// van der Berg"), so every way of cutting a name without a comma is tried.
// In the scripts that put the surname first ("渡辺 健") that order is tried
// as well, and a name of given names alone finds the people who have no
// surname.
//
// Every name of a person is searched (a maiden name as well as a married
// one). Three kinds of match, each person in one of them only:
// - exact: the surname is the same (case aside); the first given name
//   named is the person's first, and the further given names named follow
//   it in the person's given names (then the suffix); a suffix after a
//   comma is the person's suffix.
// - alike: the same, with the accents also set aside (marin finds Marín,
//   "Ortega, Sofia" finds Sofía).
// - near: the surname begins with the name's surname, accents aside, and
//   each given name named begins the person's given name in its place
//   ("Dan J" finds Daniel James).
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "family/family.h"

namespace kinrow::family {

struct NameMatches {
  std::vector<PersonId> exact;  // each in RIN order
  std::vector<PersonId> alike;
  std::vector<PersonId> near;
  // The people found through a name other than the first (the one shown):
  // the place of that name in Person::names.
  std::unordered_map<PersonId, std::size_t> byOtherName;
  bool empty() const { return exact.empty() && alike.empty() && near.empty(); }
};

// Throws UnicodeUnavailable (family/icu_library.h) when ICU cannot be
// loaded for a name or a person's name beyond ASCII.
NameMatches searchNames(const FamilyTree& tree, std::string_view name);

// The people WHO's name means: the exact matches, else the alike ones.
std::vector<PersonId> peopleNamed(const FamilyTree& tree, std::string_view name);

}  // namespace kinrow::family
