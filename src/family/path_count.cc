#include "family/path_count.h"

#include <algorithm>
#include <cmath>

namespace kinrow::family {

namespace {

using Limbs = std::vector<std::uint32_t>;

void trim(Limbs& limbs) {
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
}

void addInto(Limbs& x, const Limbs& y) {
  if (y.size() > x.size()) x.resize(y.size(), 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const std::uint64_t sum = carry + x[i] + (i < y.size() ? y[i] : 0);
    x[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
    if (carry == 0 && i >= y.size()) break;
  }
  if (carry != 0) x.push_back(static_cast<std::uint32_t>(carry));
}

Limbs times(const Limbs& x, const Limbs& y) {
  Limbs product;
  if (x.empty() || y.empty()) return product;
  product.assign(x.size() + y.size(), 0);
  for (std::size_t i = 0; i < x.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < y.size(); ++j) {
      const std::uint64_t t = static_cast<std::uint64_t>(x[i]) * y[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    std::size_t k = i + y.size();
    while (carry != 0) {
      const std::uint64_t t = static_cast<std::uint64_t>(product[k]) + carry;
      product[k++] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }
  trim(product);
  return product;
}

}  // namespace

PathCount::Limbs PathCount::limbs() const {
  if (!big_.empty()) return big_;
  Limbs limbs;
  for (std::uint64_t v = small_; v != 0; v >>= 32) limbs.push_back(static_cast<std::uint32_t>(v));
  return limbs;
}

void PathCount::assign(Limbs limbs) {
  trim(limbs);
  if (limbs.size() <= 2) {
    small_ = limbs.empty() ? 0 : limbs[0] | (limbs.size() == 2 ? static_cast<std::uint64_t>(limbs[1]) << 32 : 0);
    big_.clear();
  } else {
    small_ = 0;
    big_ = std::move(limbs);
  }
}

PathCount& PathCount::operator+=(const PathCount& other) {
  if (big_.empty() && other.big_.empty()) {
    const std::uint64_t sum = small_ + other.small_;
    if (sum >= small_) {  // no carry out of 64 bits
      small_ = sum;
      return *this;
    }
  }
  Limbs sum = limbs();
  addInto(sum, other.limbs());
  assign(std::move(sum));
  return *this;
}

bool PathCount::subtract(const PathCount& other) {
  if (*this < other) {
    assign({});
    return false;
  }
  if (big_.empty()) {
    small_ -= other.small_;  // other is small too
    return true;
  }
  Limbs x = big_;
  const Limbs y = other.limbs();
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    std::int64_t d = static_cast<std::int64_t>(x[i]) - (i < y.size() ? y[i] : 0) - borrow;
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += std::int64_t{1} << 32;
    x[i] = static_cast<std::uint32_t>(d);
    if (borrow == 0 && i >= y.size()) break;
  }
  assign(std::move(x));
  return true;
}

PathCount operator*(const PathCount& x, const PathCount& y) {
  constexpr std::uint64_t Half = 0xFFFFFFFFu;
  if (x.big_.empty() && y.big_.empty() && x.small_ <= Half && y.small_ <= Half) return PathCount(x.small_ * y.small_);
  PathCount product;
  product.assign(times(x.limbs(), y.limbs()));
  return product;
}

PathCount& PathCount::shiftLeft(int bits) {
  if (isZero() || bits <= 0) return *this;
  if (big_.empty() && bits < 64 && (small_ >> (64 - bits)) == 0) {
    small_ <<= bits;
    return *this;
  }
  Limbs limbs = this->limbs();
  const std::size_t whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  limbs.insert(limbs.begin(), whole, 0);
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::size_t i = whole; i < limbs.size(); ++i) {
      const std::uint32_t next = limbs[i] >> (32 - part);
      limbs[i] = (limbs[i] << part) | carry;
      carry = next;
    }
    if (carry != 0) limbs.push_back(carry);
  }
  assign(std::move(limbs));
  return *this;
}

PathCount& PathCount::shiftRight(int bits) {
  if (bits <= 0) return *this;
  if (big_.empty()) {
    small_ = bits >= 64 ? 0 : small_ >> bits;
    return *this;
  }
  Limbs limbs = big_;
  const std::size_t whole = static_cast<std::size_t>(bits / 32);
  if (whole >= limbs.size()) {
    assign({});
    return *this;
  }
  limbs.erase(limbs.begin(), limbs.begin() + static_cast<std::ptrdiff_t>(whole));
  const int part = bits % 32;
  if (part != 0) {
    for (std::size_t i = 0; i < limbs.size(); ++i) {
      const std::uint32_t high = i + 1 < limbs.size() ? limbs[i + 1] << (32 - part) : 0;
      limbs[i] = (limbs[i] >> part) | high;
    }
  }
  assign(std::move(limbs));
  return *this;
}

int PathCount::trailingZeros() const {
  const Limbs limbs = this->limbs();
  for (std::size_t i = 0; i < limbs.size(); ++i)
    if (limbs[i] != 0) {
      int bits = 0;
      for (std::uint32_t v = limbs[i]; (v & 1) == 0; v >>= 1) ++bits;
      return static_cast<int>(i) * 32 + bits;
    }
  return 0;
}

bool operator<(const PathCount& x, const PathCount& y) {
  if (x.big_.empty() && y.big_.empty()) return x.small_ < y.small_;
  const Limbs a = x.limbs(), b = y.limbs();
  if (a.size() != b.size()) return a.size() < b.size();
  return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

std::string PathCount::text() const {
  if (big_.empty()) return std::to_string(small_);
  // Nine decimal digits at a time: divide the limbs by 10^9 from the top.
  Limbs rest = big_;
  std::vector<std::uint32_t> groups;
  while (!rest.empty()) {
    std::uint64_t remainder = 0;
    for (std::size_t i = rest.size(); i-- > 0;) {
      const std::uint64_t value = (remainder << 32) | rest[i];
      rest[i] = static_cast<std::uint32_t>(value / 1000000000u);
      remainder = value % 1000000000u;
    }
    groups.push_back(static_cast<std::uint32_t>(remainder));
    trim(rest);
  }
  std::string out = std::to_string(groups.back());
  for (std::size_t i = groups.size() - 1; i-- > 0;) {
    const std::string digits = std::to_string(groups[i]);
    out += std::string(9 - digits.size(), '0') + digits;
  }
  return out;
}

double PathCount::scaled(int exponent) const {
  // The top three limbs hold more bits than a double keeps.
  const Limbs limbs = this->limbs();
  double value = 0;
  const std::size_t n = limbs.size();
  const std::size_t from = n > 3 ? n - 3 : 0;
  for (std::size_t i = n; i-- > from;) value = value * 4294967296.0 + limbs[i];
  return std::ldexp(value, exponent + static_cast<int>(from) * 32);
}

void HalvesSum::add(const PathCount& count, int length) {
  if (count.isZero()) return;
  PathCount term = count;
  // Bring both to the larger denominator, add, then take out the twos.
  if (length > exponent_) {
    numerator_.shiftLeft(length - exponent_);
    exponent_ = length;
  } else {
    term.shiftLeft(exponent_ - length);
  }
  numerator_ += term;
  const int twos = std::min(numerator_.trailingZeros(), exponent_);
  numerator_.shiftRight(twos);
  exponent_ -= twos;
}

bool HalvesSum::subtract(const HalvesSum& other) {
  if (other.isZero()) return true;
  PathCount mine = numerator_, theirs = other.numerator_;
  const int exponent = std::max(exponent_, other.exponent_);
  mine.shiftLeft(exponent - exponent_);
  theirs.shiftLeft(exponent - other.exponent_);
  const bool enough = mine.subtract(theirs);
  numerator_ = PathCount();
  exponent_ = 0;
  add(mine, exponent);
  return enough;
}

HalvesSum operator*(const HalvesSum& x, const HalvesSum& y) {
  HalvesSum product;
  product.add(x.numerator_ * y.numerator_, x.exponent_ + y.exponent_);
  return product;
}

std::string HalvesSum::text() const {
  if (exponent_ == 0) return numerator_.text();
  PathCount denominator(1);
  denominator.shiftLeft(exponent_);
  return numerator_.text() + "/" + denominator.text();
}

double HalvesSum::percent() const { return numerator_.scaled(-exponent_) * 100.0; }

}  // namespace kinrow::family
