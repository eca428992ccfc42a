#include "gedcom/report.h"

#include <ostream>

namespace kinrow::gedcom {

void Reports::add(int line, std::string_view text, bool always) {
  std::string clean(text);
  for (char& c : clean) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) c = '?';
  }
  reports_.push_back(Report{line, std::move(clean), always});
}

void Reports::tell(std::ostream& err, const std::string& shown, bool verbose) const {
  std::size_t counted = 0;
  for (const Report& report : reports_) {
    if (!verbose && !report.always) {
      ++counted;
      continue;
    }
    err << shown;
    if (report.line > 0) err << ':' << report.line;
    err << ": " << report.text << '\n';
  }
  if (counted > 0)
    err << "kinrow: " << shown << ": " << counted << (counted == 1 ? " repair or loss" : " repairs and losses")
        << " in reading it (--verbose lists them)\n";
}

std::string Reports::format(const Report& report) {
  if (report.line <= 0) return report.text;
  return "line " + std::to_string(report.line) + ": " + report.text;
}

}  // namespace kinrow::gedcom
