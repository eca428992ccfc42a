// The geometry of a fan by rule: the person at the centre, ring g (g >= 2)
// of 2^(g-1) cells of equal angle around it, each cell at the place of its
// Ahnentafel number, the father's cell before the mother's going clockwise.
// Angles are in degrees, clockwise from the direction of +x (3 o'clock) as
// they look on a page whose y grows downwards.
#pragma once

#include <cstdint>
#include <vector>

namespace kinrow::fan {

enum class Shape : std::uint8_t {
  Full,     // a whole circle: the father's side on the left, the mother's on the right
  Half,     // the upper half of a circle, the person at the bottom centre
  Quarter,  // a quarter from 12 to 3 o'clock, the person in the bottom left corner
};

struct Sweep {
  double start = 0;  // degrees
  double sweep = 0;
};

// The angles the whole fan covers: full from 6 o'clock round, half from
// 9 o'clock over the top to 3, quarter from 12 to 3.
Sweep sweepOf(Shape shape);

// The angles of the cell of `number` (1: the whole sweep).
Sweep cellSweep(Shape shape, std::uint32_t number);

// The radii of the rings: ring 1 (the person) from 0 to outer(1), ring g
// from outer(g - 1) to outer(g).
struct Rings {
  std::vector<double> outers;  // outers[g - 1]
  int generations() const { return static_cast<int>(outers.size()); }
  double inner(int generation) const { return generation <= 1 ? 0 : outers[static_cast<std::size_t>(generation - 2)]; }
  double outer(int generation) const { return outers[static_cast<std::size_t>(generation - 1)]; }
};

struct Point {
  double x = 0, y = 0;
};

// The point at `radius` from `centre` in the direction `degrees`.
Point pointAt(Point centre, double radius, double degrees);

// A point's distance from `centre` and its direction in degrees, 0 to 360.
struct Polar {
  double radius = 0, degrees = 0;
};
Polar polarOf(Point centre, Point p);

// Whether `degrees` lies within [start, start + sweep], with `slack`
// degrees to spare, whatever turn of the circle either is given in.
bool withinSweep(double degrees, Sweep sweep, double slack = 1e-9);

}  // namespace kinrow::fan
