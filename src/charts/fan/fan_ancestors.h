// Who stands in each cell of a fan: the ancestors of one person walked by
// their Ahnentafel numbers (the person 1, a father 2n and a mother 2n + 1 of
// n), generation after generation, as far as the fan reaches.
//
// An ancestor reached through two lines (cousins who married) stands in
// full in the first cell of the walk, the one of the smallest number; every
// later cell of the same person is a repeat that points to it, and the cells
// above a repeat stay empty and marked, so the ancestry is drawn once.
#pragma once

#include <cstdint>
#include <vector>

#include "family/family.h"

namespace kinrow::fan {

enum class CellKind : std::uint8_t {
  Person,   // drawn in full
  Repeat,   // drawn in full in the cell `first`
  Unknown,  // a parent not known: an empty cell, outlined
  Hidden,   // an ancestor of a repeat: empty, marked as drawn elsewhere
};

struct AncestorCell {
  CellKind kind = CellKind::Unknown;
  family::PersonId person = family::NoPerson;  // Person and Repeat
  std::uint32_t first = 0;                     // Repeat: the number of the full cell
};

struct FanAncestors {
  int generations = 0;
  // Cell n - 1 holds number n, from 1 to 2^generations - 1.
  std::vector<AncestorCell> cells;

  const AncestorCell& at(std::uint32_t number) const { return cells[number - 1]; }
  // How many cells of generation g (1 = the person) are of `kind`.
  int count(int generation, CellKind kind) const;
};

constexpr int LeastGenerations = 2;
constexpr int MostGenerations = 16;

// The first generation of a number: 1 for 1, 2 for 2 and 3, 3 for 4 to 7 ...
int generationOf(std::uint32_t number);

// The cells of `generations` generations (LeastGenerations to
// MostGenerations) of `base`'s ancestors in `tree`.
FanAncestors walkAncestors(const family::FamilyTree& tree, family::PersonId base, int generations);

}  // namespace kinrow::fan
