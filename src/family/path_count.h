// A count of lines of descent, and sums of halves raised to their lengths,
// exactly. A pedigree that collapses on itself doubles its paths with every
// generation, so a count outgrows 64 bits after some sixty generations and
// a coefficient's denominator with them: both are whole numbers of any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kinrow::family {

// A whole number from 0 up, of any size.
class PathCount {
 public:
  PathCount() = default;
  PathCount(std::uint64_t value) : small_(value) {}  // NOLINT: a count is a number

  bool isZero() const { return big_.empty() && small_ == 0; }
  PathCount& operator+=(const PathCount& other);
  // Takes `other` away; a larger `other` leaves zero (returns false).
  bool subtract(const PathCount& other);
  friend PathCount operator+(PathCount x, const PathCount& y) { return x += y; }
  friend PathCount operator*(const PathCount& x, const PathCount& y);
  PathCount& shiftLeft(int bits);
  PathCount& shiftRight(int bits);
  // The number of low zero bits (0 for zero).
  int trailingZeros() const;
  friend bool operator==(const PathCount& x, const PathCount& y) { return x.small_ == y.small_ && x.big_ == y.big_; }
  friend bool operator<(const PathCount& x, const PathCount& y);

  // The decimal digits ("0" for zero).
  std::string text() const;
  // The nearest double times 2 to the power `exponent` (ldexp of it):
  // the value read as a fraction without building the denominator.
  double scaled(int exponent) const;

 private:
  using Limbs = std::vector<std::uint32_t>;  // the lowest first, no high zero limb
  // The value as limbs, and back (kept small when it fits).
  Limbs limbs() const;
  void assign(Limbs limbs);

  // Most counts fit in 64 bits and take no memory of their own; a larger
  // one is kept in limbs.
  std::uint64_t small_ = 0;  // the value while big_ is empty
  Limbs big_;
};

// A sum of counts times (1/2)^k: numerator / 2^exponent, kept in lowest
// terms (an odd numerator, or exponent 0).
class HalvesSum {
 public:
  // Adds count * (1/2)^length.
  void add(const PathCount& count, int length);
  void add(const HalvesSum& other) { add(other.numerator_, other.exponent_); }
  // Takes `other` away; a larger `other` leaves zero (returns false).
  bool subtract(const HalvesSum& other);
  friend HalvesSum operator*(const HalvesSum& x, const HalvesSum& y);
  friend bool operator==(const HalvesSum& x, const HalvesSum& y) {
    return x.exponent_ == y.exponent_ && x.numerator_ == y.numerator_;
  }
  const PathCount& numerator() const { return numerator_; }
  int exponent() const { return exponent_; }
  bool isZero() const { return numerator_.isZero(); }
  // "0", "1", "3/16", "1/1048576".
  std::string text() const;
  // The value as a percentage, to the nearest double.
  double percent() const;

 private:
  PathCount numerator_;
  int exponent_ = 0;
};

}  // namespace kinrow::family
