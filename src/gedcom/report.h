// What an import or an export tells the user about the file it read: every
// loss, repair and refusal, with the line of the GEDCOM file it concerns.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kinrow::gedcom {

class Reports;

struct Report {
  int line = 0;  // 1-based line of the GEDCOM file; 0 for the file as a whole
  std::string text;
  // A loss that changes who is charted: told even where the report is
  // otherwise only counted.
  bool always = false;
};

// A text from the file as a report quotes it: whole when it is of a
// length a name or a place has, else its first 60 bytes (never half a
// UTF-8 character) and how long it is, so a damaged file's megabyte-long
// name makes a report of one line.
std::string quotedText(std::string_view text);

// A NAME value, "given /surname/ suffix", in its three parts as they stand,
// blanks and all. A surname with no closing "/" runs to the end of the
// value, and a report of line `line` says so.
struct NameValue {
  std::string_view given, surname, suffix;
};
NameValue splitNameValue(std::string_view value, int line, Reports& reports);

class Reports {
 public:
  // Control characters in the text (which may quote the file) become "?",
  // so a message can never steer the terminal it is shown on.
  static constexpr bool Always = true;
  void add(int line, std::string_view text, bool always = false);
  const std::vector<Report>& all() const { return reports_; }
  // Appends every report of `other`, in its order.
  void append(Reports&& other) {
    if (reports_.empty()) reports_ = std::move(other.reports_);
    else reports_.insert(reports_.end(), other.reports_.begin(), other.reports_.end());
  }
  bool empty() const { return reports_.empty(); }
  // "line 12: text" or the text alone for line 0.
  static std::string format(const Report& report);
  // Tells a command's user what reading the file `shown` repaired or left
  // out: every report with `verbose` ("FILE:12: text"); else those that
  // change who is charted, one a line, and a line counting the rest.
  void tell(std::ostream& err, const std::string& shown, bool verbose) const;

 private:
  std::vector<Report> reports_;
};

}  // namespace kinrow::gedcom
