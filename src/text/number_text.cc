#include "text/number_text.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kinrow {

namespace {

std::string magnitudeText(double magnitude) {
  char buffer[64];
  if (std::isnan(magnitude)) return "0";
  if (std::isinf(magnitude)) magnitude = DBL_MAX;
  if (magnitude == std::floor(magnitude) && magnitude < 1e18) {
    // A whole number below 1e18 is exact as an integer: its digits, as
    // "%.0f" gives them, without the cost of a floating-point format.
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(magnitude)).ptr);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.15g", magnitude);
  }
  return buffer;
}

}  // namespace

std::string numberText(double value) {
  if (value < 0) return "-" + magnitudeText(-value);
  return " " + magnitudeText(value == 0 ? 0.0 : value);
}

std::string printNumberText(double value) { return numberText(value) + " "; }

std::string digitsText(double value) { return numberText(value).substr(1); }

bool isPositiveNumber(std::string_view text) {
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if ((c < '0' || c > '9') && c != '+' && c != '-' && c != '.') return false;
    break;
  }
  return numericValue(text) > 0;
}

double numericValue(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    s.push_back(c);
  }
  std::size_t i = 0;
  std::string number;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number.push_back(s[i++]);
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') number.push_back(s[i++]), ++digits;
  if (i < s.size() && s[i] == '.') {
    number.push_back(s[i++]);
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') number.push_back(s[i++]), ++digits;
  }
  if (digits == 0) return 0.0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
    std::size_t expDigits = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') exponent.push_back(s[j++]), ++expDigits;
    if (expDigits > 0) number += exponent;
  }
  double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) value = value < 0 ? -DBL_MAX : DBL_MAX;
  if (value == 0) value = 0.0;  // "-0" reads as 0
  return value;
}

}  // namespace kinrow
