#include "gedcom/report.h"

#include <ostream>

#include "text/trimmed.h"

namespace kinrow::gedcom {

std::string quotedText(std::string_view text) {
  constexpr std::size_t Longest = 80, Part = 60;
  if (text.size() <= Longest) return "\"" + std::string(text) + "\"";
  std::size_t cut = Part;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(text.substr(0, cut)) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

NameValue splitNameValue(std::string_view value, int line, Reports& reports) {
  NameValue parts{value, {}, {}};
  const std::size_t open = value.find('/');
  if (open == std::string_view::npos) return parts;
  parts.given = value.substr(0, open);
  const std::size_t close = value.find('/', open + 1);
  if (close == std::string_view::npos) {
    parts.surname = value.substr(open + 1);
    reports.add(line, "name " + quotedText(value) + " has no closing \"/\": the surname is read as " +
                          quotedText(trimmed(parts.surname)));
  } else {
    parts.surname = value.substr(open + 1, close - open - 1);
    parts.suffix = value.substr(close + 1);
  }
  return parts;
}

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
