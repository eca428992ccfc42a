#include "family/path_count.h"

#include <algorithm>
#include <cmath>

namespace kinrow::family {

PathCount::PathCount(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

void PathCount::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

PathCount& PathCount::operator+=(const PathCount& other) {
  if (other.limbs_.size() > limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const std::uint64_t sum = carry + limbs_[i] + (i < other.limbs_.size() ? other.limbs_[i] : 0);
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
    if (carry == 0 && i >= other.limbs_.size()) break;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  return *this;
}

PathCount operator*(const PathCount& x, const PathCount& y) {
  PathCount product;
  if (x.isZero() || y.isZero()) return product;
  product.limbs_.assign(x.limbs_.size() + y.limbs_.size(), 0);
  for (std::size_t i = 0; i < x.limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < y.limbs_.size(); ++j) {
      const std::uint64_t t = static_cast<std::uint64_t>(x.limbs_[i]) * y.limbs_[j] + product.limbs_[i + j] + carry;
      product.limbs_[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    std::size_t k = i + y.limbs_.size();
    while (carry != 0) {
      const std::uint64_t t = static_cast<std::uint64_t>(product.limbs_[k]) + carry;
      product.limbs_[k++] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }
  product.trim();
  return product;
}

PathCount& PathCount::shiftLeft(int bits) {
  if (isZero() || bits <= 0) return *this;
  const std::size_t whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  limbs_.insert(limbs_.begin(), whole, 0);
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::size_t i = whole; i < limbs_.size(); ++i) {
      const std::uint32_t next = limbs_[i] >> (32 - part);
      limbs_[i] = (limbs_[i] << part) | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  return *this;
}

PathCount& PathCount::shiftRight(int bits) {
  if (bits <= 0) return *this;
  const std::size_t whole = static_cast<std::size_t>(bits / 32);
  if (whole >= limbs_.size()) {
    limbs_.clear();
    return *this;
  }
  limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
  const int part = bits % 32;
  if (part != 0) {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - part) : 0;
      limbs_[i] = (limbs_[i] >> part) | high;
    }
  }
  trim();
  return *this;
}

int PathCount::trailingZeros() const {
  for (std::size_t i = 0; i < limbs_.size(); ++i)
    if (limbs_[i] != 0) {
      int bits = 0;
      for (std::uint32_t v = limbs_[i]; (v & 1) == 0; v >>= 1) ++bits;
      return static_cast<int>(i) * 32 + bits;
    }
  return 0;
}

bool operator<(const PathCount& x, const PathCount& y) {
  if (x.limbs_.size() != y.limbs_.size()) return x.limbs_.size() < y.limbs_.size();
  return std::lexicographical_compare(x.limbs_.rbegin(), x.limbs_.rend(), y.limbs_.rbegin(), y.limbs_.rend());
}

std::string PathCount::text() const {
  if (isZero()) return "0";
  // Nine decimal digits at a time: divide the limbs by 10^9 from the top.
  std::vector<std::uint32_t> rest = limbs_;
  std::vector<std::uint32_t> groups;
  while (!rest.empty()) {
    std::uint64_t remainder = 0;
    for (std::size_t i = rest.size(); i-- > 0;) {
      const std::uint64_t value = (remainder << 32) | rest[i];
      rest[i] = static_cast<std::uint32_t>(value / 1000000000u);
      remainder = value % 1000000000u;
    }
    groups.push_back(static_cast<std::uint32_t>(remainder));
    while (!rest.empty() && rest.back() == 0) rest.pop_back();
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
  double value = 0;
  const std::size_t n = limbs_.size();
  const std::size_t from = n > 3 ? n - 3 : 0;
  for (std::size_t i = n; i-- > from;) value = value * 4294967296.0 + limbs_[i];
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

std::string HalvesSum::text() const {
  if (exponent_ == 0) return numerator_.text();
  PathCount denominator(1);
  denominator.shiftLeft(exponent_);
  return numerator_.text() + "/" + denominator.text();
}

double HalvesSum::percent() const { return numerator_.scaled(-exponent_) * 100.0; }

}  // namespace kinrow::family
