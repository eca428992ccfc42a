#include "charts/fan/fan_geometry.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace kinrow::fan {

namespace {
double radians(double degrees) { return degrees * std::numbers::pi / 180; }
}  // namespace

Sweep sweepOf(Shape shape) {
  switch (shape) {
    case Shape::Full: return {90, 360};
    case Shape::Half: return {180, 180};
    case Shape::Quarter: return {270, 90};
  }
  return {180, 180};
}

Sweep cellSweep(Shape shape, std::uint32_t number) {
  const Sweep whole = sweepOf(shape);
  if (number <= 1) return whole;
  const int g = std::bit_width(number);
  const std::uint32_t first = 1u << (g - 1);
  const double each = whole.sweep / static_cast<double>(first);
  return {whole.start + each * static_cast<double>(number - first), each};
}

Point pointAt(Point centre, double radius, double degrees) {
  return {centre.x + radius * std::cos(radians(degrees)), centre.y + radius * std::sin(radians(degrees))};
}

Polar polarOf(Point centre, Point p) {
  const double dx = p.x - centre.x, dy = p.y - centre.y;
  double degrees = std::atan2(dy, dx) * 180 / std::numbers::pi;
  if (degrees < 0) degrees += 360;
  return {std::hypot(dx, dy), degrees};
}

bool withinSweep(double degrees, Sweep sweep, double slack) {
  if (sweep.sweep >= 360 - 1e-9) return true;
  double from = std::fmod(degrees - sweep.start, 360.0);
  if (from < 0) from += 360;
  // Just before the start counts as at it when within the slack.
  if (from > 360 - slack) from -= 360;
  return from >= -slack && from <= sweep.sweep + slack;
}

}  // namespace kinrow::fan
