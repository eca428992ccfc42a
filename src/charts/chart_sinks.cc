/*
 * Turns each piece of a chart into lines for the screen, the chart file and the printer, each with
 * its own spacing and its own location for a failure. The sinks do not call one another: the chart
 * document calls them in turn and so sets the order in which a piece appears. The Ahnentafel
 * printer methods share a running line count, which the heading starts, banners and persons raise,
 * and the page check compares with the limit. The descendant line's page break instead hands its
 * count back to the caller.
 */
#include "charts/chart_sinks.h"

#include <string>
#include <typeinfo>

#include "text/number_text.h"

namespace kinrow {

namespace {

// Where each of an Ahnentafel person's two lines fails.
struct PersonLocations {
  Loc first, event;
};
// Row 0 is the ancestor and row 1 the spouse, in both tables; locationsOf picks by that order.
constexpr PersonLocations FileLocations[] = {{Loc::AhnentafelEntryFile, Loc::AhnentafelEventFile},
                                             {Loc::AhnentafelSpouseFile, Loc::AhnentafelSpouseEventFile}};
constexpr PersonLocations PrinterLocations[] = {{Loc::AhnentafelEntryPrinter, Loc::AhnentafelEventPrinter},
                                                {Loc::AhnentafelSpousePrinter, Loc::AhnentafelSpouseEventPrinter}};

// Taking the array by reference with its size makes a table of any other number of rows fail to
// compile.
const PersonLocations& locationsOf(const PersonLocations (&table)[2], AhnentafelLines whose) {
  return table[whose == AhnentafelLines::Ancestor ? 0 : 1];
}

// The descendant line's screen: the place of an event line in this column.
constexpr int ScreenPlaceColumn = 38;
// The empty lines at the top of a descendant line's page after the first.
constexpr int LinesAfterPageBreak = 4;

}  // namespace

ScreenSink::ScreenSink(Screen* screen) : screen_(screen) {
  if (!screen_) return;
  // Only a terminal with its history takes lines by reference; every
  // other console (the transcript, a test's) takes whole lines.
  byReference_ = dynamic_cast<LastingLineScreen*>(&screen_->console());
  // A pointer cast yields null for another kind of console instead of throwing, hence the test.
  if (byReference_) lasting_ = byReference_->lastingLines();
}

void ScreenSink::ahnentafelEntryOtherwise(double number, std::int64_t whole, std::string_view tail,
                                          std::string_view event) {
  ahnentafelMainLine(number, whole, tail);
  ahnentafelEventLine(event);
}

// A number below 0 means the line has none, so the tail goes out as it is. There is no null test
// here: the caller must have a screen.
void ScreenSink::wholeLine(std::int64_t number, std::string_view tail) {
  if (number < 0) {
    screen_->print(tail, true);
    return;
  }
  whole_.clear();
  appendLastingLine(whole_, LastingLine{number, tail.data(), static_cast<std::uint32_t>(tail.size())});
  screen_->print(whole_, true);
}

// The tail must not point into whole_, which is overwritten before the tail is appended.
void ScreenSink::fractionLine(double number, std::string_view tail) {
  whole_ = numberText(number);
  whole_ += tail;
  line(whole_);
}

void ScreenSink::linePerson(int generation, std::string_view nameAndRin) {
  if (!screen_) return;
  screen_->lineEnd();
  screen_->setColour(NormalColour);
  screen_->printNumber(generation);
  screen_->print("> ");
  screen_->setColour(HighlightColour);
  screen_->print(nameAndRin, true);
  // Back to normal because lineEvent sets no colour itself and would otherwise print highlighted.
  screen_->setColour(NormalColour);
}

void ScreenSink::lineSpouse(int indent, std::string_view nameAndRin) {
  if (!screen_) return;
  screen_->lineEnd();
  screen_->setColour(NormalColour);
  // The label starts two columns left of the couple's event lines: with an indent of 10, at column
  // 8 against 10.
  screen_->tabToColumn(indent - 2);
  whole_ = "Spouse: ";
  whole_ += nameAndRin;
  screen_->print(whole_, true);
}

void ScreenSink::lineEvent(int indent, std::string_view labelAndDate, std::string_view place) {
  if (!screen_) return;
  screen_->tabToColumn(indent);
  screen_->print(labelAndDate);
  screen_->tabToColumn(ScreenPlaceColumn);
  screen_->print(place, true);
}

void ScreenSink::lineStatement(std::string_view sentence) {
  if (!screen_) return;
  screen_->setColour(NormalColour);
  screen_->lineEnd();
  screen_->tabToColumn(6);
  screen_->print(sentence, true);
}

void FileSink::ahnentafelHeading(std::string_view title, std::string_view banner) {
  line(title, Loc::AhnentafelHeadingFile);
  line("", Loc::AhnentafelHeadingFileGap);
  line(banner, Loc::AhnentafelHeadingFileBanner);
}

void FileSink::generationBanner(std::string_view banner) {
  line("", Loc::AhnentafelBannerFileGap);
  line(banner, Loc::AhnentafelBannerFile);
}

void FileSink::writePerson(AhnentafelLines whose, std::string_view first, std::string_view event, bool controlFree) {
  const PersonLocations& at = locationsOf(FileLocations, whose);
  if (controlFree) {
    checkedLine(first, at.first);
    // A person without an event takes one line, not a line and a blank one.
    if (!event.empty()) checkedLine(event, at.event);
  } else {
    line(first, at.first);
    if (!event.empty()) line(event, at.event);
  }
}

void FileSink::ahnentafelEnd(std::string_view endLine) {
  line("", Loc::AhnentafelEndLineFileGap);
  line(endLine, Loc::AhnentafelEndLineFile);
}

void FileSink::lineTitle(std::string_view centredTitle) {
  line(centredTitle, Loc::DescendantWriteTitle);
  line(" ", Loc::DescendantWriteTitleBlank);
}

void FileSink::lineStatement(std::string_view text) {
  line("", Loc::DescendantStatementGapFile);
  line(text, Loc::DescendantStatementFile);
}

void FileSink::trailer(std::string_view text) {
  line("", Loc::TrailerFileGap);
  line(text, Loc::TrailerFile);
}

void PrinterSink::ahnentafelHeading(std::string_view title, std::string_view banner) {
  if (!printer_) return;
  line("", Loc::AhnentafelHeadingPrinterTop1);
  line("", Loc::AhnentafelHeadingPrinterTop2);
  line("", Loc::AhnentafelHeadingPrinterTop3);
  line(title, Loc::AhnentafelHeadingPrinter);
  line("", Loc::AhnentafelHeadingPrinterGap);
  line(banner, Loc::AhnentafelHeadingPrinterBanner);
  pages_.lineCount = 7;
}

void PrinterSink::generationBanner(std::string_view banner) {
  if (!printer_) return;
  line("", Loc::AhnentafelBannerPrinterGap);
  line(banner, Loc::AhnentafelBannerPrinter);
  ++pages_.lineCount;
}

// Adds 1 to the page's count for the main line and 1 more for an event, so a base person with a
// spouse can add up to 4 before the next page check.
void PrinterSink::printPerson(AhnentafelLines whose, std::string_view first, std::string_view event,
                              bool controlFree) {
  const PersonLocations& at = locationsOf(PrinterLocations, whose);
  if (controlFree) {
    checkedLine(first, at.first);
  } else {
    line(first, at.first);
  }
  ++pages_.lineCount;
  if (event.empty()) return;
  if (controlFree) {
    checkedLine(event, at.event);
  } else {
    line(event, at.event);
  }
  ++pages_.lineCount;
}

void PrinterSink::ahnentafelPageCheck() {
  // A page whose count equals the limit stays open; the first count above it closes the page. As
  // the check comes after an entry, an entry's lines are not split by it.
  if (!printer_ || pages_.lineCount <= AhnentafelPageLines) return;
  line("\f", Loc::AhnentafelPageBreak);
  line("", Loc::AhnentafelPageBreakGap);
  line(std::string(60, ' ') + "Page " + printNumberText(pages_.pageNumber), Loc::AhnentafelPageNumber);
  line("", Loc::AhnentafelPageNumberGap);
  // The new page already holds the blank, the page number and the second blank.
  pages_.lineCount = 3;
  ++pages_.pageNumber;
}

void PrinterSink::ahnentafelEnd(std::string_view endLine) {
  line("", Loc::AhnentafelEndLinePrinterGap);
  line(endLine, Loc::AhnentafelEndLinePrinter);
}

int PrinterSink::linePageBreak() {
  if (!printer_) return 0;
  printer_->line("\f", Loc::DescendantPageBreak);
  for (int i = 0; i < LinesAfterPageBreak; ++i) printer_->line("", Loc::DescendantPageBreakLines);
  // The form feed's own line is left out, so the caller starts the new page at 4. The count in
  // pages_ is not touched.
  return LinesAfterPageBreak;
}

void PrinterSink::lineStatement(std::string_view text) {
  line("", Loc::DescendantStatementGapPrinter);
  line(text, Loc::DescendantStatementPrinter);
}

void PrinterSink::trailer(std::string_view text) {
  line("", Loc::TrailerPrinterGap);
  line(text, Loc::TrailerPrinter);
  // The form feed ejects the last page; it takes no print column.
  line("\f", Loc::TrailerFormFeed);
}

}  // namespace kinrow
