#include "gedcom/report.h"

namespace kinrow::gedcom {

void Reports::add(int line, std::string_view text, bool always) {
  std::string clean(text);
  for (char& c : clean) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) c = '?';
  }
  reports_.push_back(Report{line, std::move(clean), always});
}

std::string Reports::format(const Report& report) {
  if (report.line <= 0) return report.text;
  return "line " + std::to_string(report.line) + ": " + report.text;
}

}  // namespace kinrow::gedcom
