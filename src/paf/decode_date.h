// The printed text of a packed PAF date.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "paf/records.h"

namespace kinrow {

// Index = month; 0 and the months past 12 print no month.
extern const std::array<std::string_view, 13> MonthTexts;
// Index = qualifier: before, about, exact, after.
extern const std::array<std::string_view, 4> QualifierTexts;

// Qualifier, day, month, year and second year, each part with its own
// leading blank but the second year's "/"; empty for a year of 0, which
// counts as no date. Every other year the field holds (up to 4095) prints.
std::string decodePafDate(const PafDate& date);

}  // namespace kinrow
