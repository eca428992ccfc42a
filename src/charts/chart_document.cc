#include "charts/chart_document.h"

#include <string>

#include "text/number_text.h"

namespace kinrow {

namespace {

// In the file and on the printer the date part of a descendant line's
// event line is filled with blanks to this length.
constexpr std::size_t FileDatePartLength = 40;

}  // namespace

void ChartDocument::ahnentafelEntryEverywhere(double number, std::int64_t whole, std::string_view tail,
                                              std::string_view event, bool controlFree) {
  // The main line whole for the file and the printer: the number as
  // numberText writes it, then the tail.
  line_.clear();
  if (whole != 0) {
    char text[21];
    line_.append(text, wholeNumberText(whole, text));
  } else {
    line_ += numberText(number);
  }
  line_ += tail;
  // The screen gets the main line before the file has both, the printer
  // last.
  screen_.ahnentafelMainLine(whole, tail, line_);
  file_.ahnentafelPerson(AhnentafelLines::Ancestor, line_, event, controlFree);
  screen_.ahnentafelEventLine(event);
  printer_.ahnentafelPerson(AhnentafelLines::Ancestor, line_, event, controlFree);
}

int ChartDocument::linePerson(int generation, std::string_view nameAndRin) {
  screen_.linePerson(generation, nameAndRin);
  line_ = std::string(5, ' ') + digitsText(generation) + "> ";
  line_ += nameAndRin;
  file_.lineEntry(line_);
  return printer_.lineEntry(line_);
}

int ChartDocument::lineSpouse(int generation, int indent, std::string_view nameAndRin) {
  screen_.lineSpouse(indent, nameAndRin);
  // The ancestor's spouse line starts with a carriage return of its own.
  line_ = generation == 1 ? "\r" : "";
  line_.append(static_cast<std::size_t>(indent + 1), ' ');
  line_ += "Spouse:  ";
  line_ += nameAndRin;
  file_.lineEntry(line_);
  return printer_.lineEntry(line_);
}

int ChartDocument::lineEvent(int indent, std::string_view label, std::string_view date, std::string_view place) {
  std::string labelAndDate(label);
  labelAndDate += date;
  screen_.lineEvent(indent, labelAndDate, place);
  line_ = std::string(static_cast<std::size_t>(indent + 3), ' ') + labelAndDate;
  if (line_.size() < FileDatePartLength) line_.append(FileDatePartLength - line_.size(), ' ');
  line_ += place;
  file_.lineEvent(line_);
  return printer_.lineEvent(line_);
}

void ChartDocument::lineStatement(std::string_view sentence) {
  screen_.lineStatement(sentence);
  line_ = std::string(6, ' ');
  line_ += sentence;
  file_.lineStatement(line_);
  printer_.lineStatement(line_);
}

}  // namespace kinrow
