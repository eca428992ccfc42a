/*
 * Joins number and tail into one line for a screen without lasting lines.
 */
#include "charts/chart_output.h"

#include <string>

namespace kinrow {

void ChartOutput::toScreenWhole(std::int64_t number, std::string_view tail) {
  // The next call appends, so the previous line must go first.
  whole_.clear();
  appendLastingLine(whole_, LastingLine{number, tail.data(), static_cast<std::uint32_t>(tail.size())});
  screen_->print(whole_, true);
}

}  // namespace kinrow
