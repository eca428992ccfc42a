#include "charts/fan/fan_ancestors.h"

#include <bit>
#include <stdexcept>
#include <unordered_map>

namespace kinrow::fan {

int generationOf(std::uint32_t number) { return number == 0 ? 0 : std::bit_width(number); }

int FanAncestors::count(int generation, CellKind kind) const {
  if (generation < 1 || generation > generations) return 0;
  const std::uint32_t from = 1u << (generation - 1);
  int n = 0;
  for (std::uint32_t number = from; number < 2 * from; ++number) n += at(number).kind == kind ? 1 : 0;
  return n;
}

FanAncestors walkAncestors(const family::FamilyTree& tree, family::PersonId base, int generations) {
  if (generations < LeastGenerations || generations > MostGenerations)
    throw std::invalid_argument("a fan has 2 to 16 generations");
  if (base < 0 || base >= tree.size()) throw std::invalid_argument("no such person in the tree");
  FanAncestors fan;
  fan.generations = generations;
  const std::uint32_t cells = (1u << generations) - 1;
  fan.cells.resize(cells);
  // Numbers in increasing order are the generations breadth first, so the
  // first cell met of a person is the one of the smallest number; a
  // person's own ancestors always come after the person, which also ends a
  // damaged tree's loop (a person among his own ancestors) at a repeat.
  std::unordered_map<family::PersonId, std::uint32_t> firstCell;
  fan.cells[0] = AncestorCell{CellKind::Person, base, 0};
  firstCell.emplace(base, 1);
  for (std::uint32_t number = 2; number <= cells; ++number) {
    const AncestorCell& child = fan.at(number / 2);
    AncestorCell& cell = fan.cells[number - 1];
    if (child.kind == CellKind::Repeat || child.kind == CellKind::Hidden) {
      cell.kind = CellKind::Hidden;
      continue;
    }
    if (child.kind == CellKind::Unknown) continue;
    const family::PersonId parent = number % 2 == 0 ? tree.father(child.person) : tree.mother(child.person);
    if (parent == family::NoPerson || parent < 0 || parent >= tree.size()) continue;
    cell.person = parent;
    const auto [place, isNew] = firstCell.emplace(parent, number);
    if (isNew) {
      cell.kind = CellKind::Person;
    } else {
      cell.kind = CellKind::Repeat;
      cell.first = place->second;
    }
  }
  return fan;
}

}  // namespace kinrow::fan
