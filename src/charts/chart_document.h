// A chart said once, piece by piece, to the places it goes: the screen
// when there is one (the dialogue's; a chart command has none), the chart
// file when the disk switch is on and the printer when the printer switch
// is on. Each piece reaches the sinks in the order the dialogue has always
// written it (a failure in the file shows over the lines the screen has
// by then); each sink writes the piece its own way (chart_sinks.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "charts/chart_sinks.h"

namespace kinrow {

class ChartDocument {
 public:
  // Each target may be null: no screen, no chart file (the disk switch off,
  // or a file whose creation was given up), no printer lines (the printer
  // switch off).
  ChartDocument(Screen* screen, TextChannel* file, PrinterPort* printer)
      : screen_(screen), file_(file), printer_(printer) {}
  ChartDocument(const ChartDocument&) = delete;
  ChartDocument& operator=(const ChartDocument&) = delete;

  bool disk() const { return file_.on(); }
  bool printer() const { return printer_.on(); }
  ScreenSink& screen() { return screen_; }
  const PrinterSink& printerSink() const { return printer_; }

  // The Ahnentafel chart: its title and the banner of generation 1.
  void ahnentafelHeading(std::string_view title, std::string_view firstBanner) {
    printer_.ahnentafelHeading(title, firstBanner);
    file_.ahnentafelHeading(title, firstBanner);
    screen_.ahnentafelHeading(title, firstBanner);
  }
  // An empty line and the banner of a generation, which stays for the
  // program's run.
  void generationBanner(std::string_view lastingBanner) {
    screen_.generationBanner(lastingBanner);
    printer_.generationBanner(lastingBanner);
    file_.generationBanner(lastingBanner);
  }
  // An ancestor's main line, `number` (`whole` its whole number, or 0)
  // before the tail, and the event line under it when there is one. Both
  // texts stay unchanged until the screen is released (the chart's people
  // keep them); `controlFree`: neither holds a control from data.
  void ahnentafelEntry(double number, std::int64_t whole, std::string_view lastingTail, std::string_view lastingEvent,
                       bool controlFree) {
    if (!file_.on() && !printer_.on()) [[likely]] {
      screen_.ahnentafelEntry(number, whole, lastingTail, lastingEvent);
      return;
    }
    ahnentafelEntryEverywhere(number, whole, lastingTail, lastingEvent, controlFree);
  }
  // The base person's spouse: the spouse line and its event line.
  void ahnentafelSpouse(std::string_view first, std::string_view event) {
    screen_.line(first);
    file_.ahnentafelPerson(AhnentafelLines::Spouse, first, event, false);
    if (!event.empty()) screen_.line(event);
    printer_.ahnentafelPerson(AhnentafelLines::Spouse, first, event, false);
  }
  // After an entry: the printer's page closed when it is full.
  void ahnentafelPageCheck() {
    if (printer_.on()) printer_.ahnentafelPageCheck();
  }
  // An empty line and the chart's end line.
  void ahnentafelEnd(std::string_view endLine) {
    screen_.endLine(endLine);
    file_.ahnentafelEnd(endLine);
    printer_.ahnentafelEnd(endLine);
  }

  // The descendant line chart. Each piece but the title returns the lines
  // it printed, which the chart counts for its pages.
  // The chart file's title lines: the centred title and a line of one blank.
  void lineTitle(std::string_view centredTitle) { file_.lineTitle(centredTitle); }
  // A person of the line, numbered by generation.
  int linePerson(int generation, std::string_view nameAndRin);
  // The spouse of a person of the line.
  int lineSpouse(int generation, int indent, std::string_view nameAndRin);
  // An event line: its label of five characters and date, then its place.
  int lineEvent(int indent, std::string_view label, std::string_view date, std::string_view place);
  // The empty line that closes a couple's marriage.
  int lineMarriageEnd() {
    file_.lineMarriageEnd();
    return printer_.lineMarriageEnd();
  }
  // A new printer page; the lines it then holds (0 with the printer off).
  int linePageBreak() { return printer_.linePageBreak(); }
  // An empty line and the sentence naming the relationship.
  void lineStatement(std::string_view sentence);

  // Every chart: an empty line and the trailer line to each sink; on the
  // printer a form feed follows.
  void trailer(std::string_view line) {
    screen_.endLine(line);
    file_.trailer(line);
    printer_.trailer(line);
  }

 private:
  void ahnentafelEntryEverywhere(double number, std::int64_t whole, std::string_view tail, std::string_view event,
                                 bool controlFree);

  ScreenSink screen_;
  FileSink file_;
  PrinterSink printer_;
  std::string line_;  // a line built for the file and the printer, its room kept
};

}  // namespace kinrow
