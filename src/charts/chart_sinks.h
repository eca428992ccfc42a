// The three places a chart is written to, each writing a chart's pieces its
// own way and failing at its own locations: the screen (lines at the
// cursor, in colour for the descendant line), the chart file (lines in
// code page 437) and the printer stream (lines on numbered pages). A sink
// made without its target takes every piece and writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "io/file_table.h"
#include "io/printer_port.h"
#include "terminal/lasting_line.h"
#include "text/data_controls.h"

namespace kinrow {

// Whose lines an Ahnentafel entry's are: an ancestor's, or the base
// person's spouse's, each a step of its own.
enum class AhnentafelLines { Ancestor, Spouse };

// The screen. On a terminal that keeps its history a line the chart keeps
// for the rest of its run is handed over by reference (lastingLine): the
// terminal makes the bytes of only the lines it shows, the last few
// thousand of a chart of a million. Everything else is written whole.
class ScreenSink {
 public:
  explicit ScreenSink(Screen* screen);
  ~ScreenSink() { release(); }
  ScreenSink(const ScreenSink&) = delete;
  ScreenSink& operator=(const ScreenSink&) = delete;

  bool on() const { return screen_ != nullptr; }
  Screen* screen() const { return screen_; }

  // A whole line at the cursor, then a line end.
  void line(std::string_view text) {
    if (screen_) screen_->print(text, true);
  }
  // The line of `lastingTail` after `number` as numberText writes a whole
  // number from 0 up (a blank, then the digits), or after nothing when
  // `number` is below 0. The terminal may keep a reference to
  // `lastingTail` instead of its bytes, so it must stay where it is,
  // unchanged, until release().
  void lastingLine(std::int64_t number, std::string_view lastingTail) {
    if (lasting_) {
      handed_ = true;
      lasting_->add(number, lastingTail);
    } else if (screen_) {
      wholeLine(number, lastingTail);
    }
  }
  // The tails given to lastingLine are about to go: the terminal copies
  // now what it may still show of them.
  void release() {
    if (!handed_) return;
    handed_ = false;
    byReference_->releaseLasting();
  }

  // The Ahnentafel chart's pieces.
  void ahnentafelHeading(std::string_view title, std::string_view banner) {
    line(title);
    line("");
    line(banner);
  }
  // `lastingBanner` stays for the program's run.
  void generationBanner(std::string_view lastingBanner) {
    lastingLine(-1, "");
    lastingLine(-1, lastingBanner);
  }
  // The main line: `number` (whole: the whole number, else 0) and the tail
  // after it.
  void ahnentafelMainLine(double number, std::int64_t whole, std::string_view lastingTail) {
    if (whole != 0) [[likely]] {
      lastingLine(whole, lastingTail);
    } else if (screen_) {
      fractionLine(number, lastingTail);
    }
  }
  // The same for a main line the chart has made whole already (`made`,
  // the number and the tail): a screen that takes whole lines takes it.
  void ahnentafelMainLine(std::int64_t whole, std::string_view lastingTail, std::string_view made) {
    if (lasting_ && whole != 0) {
      lastingLine(whole, lastingTail);
    } else {
      line(made);
    }
  }
  void ahnentafelEventLine(std::string_view lastingEvent) {
    if (lastingEvent.empty()) return;
    if (lasting_) {
      lastingLine(-1, lastingEvent);
    } else {
      line(lastingEvent);
    }
  }
  // Both, one after the other: most of a long chart's lines, handed over
  // two at a time.
  void ahnentafelEntry(double number, std::int64_t whole, std::string_view lastingTail,
                       std::string_view lastingEvent) {
    if (lasting_ && whole != 0) [[likely]] {
      handed_ = true;
      LastingLine* const to = lasting_->room(2);
      to[0] = LastingLine{whole, lastingTail.data(), static_cast<std::uint32_t>(lastingTail.size())};
      std::size_t added = 1;
      if (!lastingEvent.empty())
        to[added++] = LastingLine{-1, lastingEvent.data(), static_cast<std::uint32_t>(lastingEvent.size())};
      lasting_->added(added);
      return;
    }
    ahnentafelEntryOtherwise(number, whole, lastingTail, lastingEvent);
  }
  // A spouse's lines, made for the entry alone.
  void ahnentafelSpouse(std::string_view first, std::string_view event) {
    line(first);
    if (!event.empty()) line(event);
  }
  void endLine(std::string_view text) {
    line("");
    line(text);
  }

  // The descendant line chart's pieces, laid out by columns.
  void linePerson(int generation, std::string_view nameAndRin);
  void lineSpouse(int indent, std::string_view nameAndRin);
  void lineEvent(int indent, std::string_view labelAndDate, std::string_view place);
  void lineStatement(std::string_view sentence);

 private:
  void ahnentafelEntryOtherwise(double number, std::int64_t whole, std::string_view tail, std::string_view event);
  void wholeLine(std::int64_t number, std::string_view tail);
  void fractionLine(double number, std::string_view tail);

  Screen* screen_;
  LastingLineScreen* byReference_ = nullptr;
  LastingLines* lasting_ = nullptr;
  bool handed_ = false;  // lines handed over since the last release
  std::string whole_;    // a line made whole, its room kept
};

// The chart file, when the disk switch is on.
class FileSink {
 public:
  explicit FileSink(TextChannel* file) : file_(file) {}

  bool on() const { return file_ != nullptr; }

  void line(std::string_view text, Loc at) {
    if (file_) file_->writeLine(text, at);
  }
  // A line already found free of data controls (holdsDataControl false).
  void checkedLine(std::string_view text, Loc at) {
    if (file_) file_->writeCheckedLine(text, at);
  }

  void ahnentafelHeading(std::string_view title, std::string_view banner);
  void generationBanner(std::string_view banner);
  // `controlFree`: neither line holds a control from data.
  void ahnentafelPerson(AhnentafelLines whose, std::string_view first, std::string_view event, bool controlFree) {
    if (file_) writePerson(whose, first, event, controlFree);
  }
  void ahnentafelEnd(std::string_view endLine);

  void lineTitle(std::string_view centredTitle);
  void lineEntry(std::string_view text) { line(text, Loc::DescendantEntryFile); }
  void lineEvent(std::string_view text) { line(text, Loc::DescendantEventFile); }
  void lineMarriageEnd() { line("", Loc::DescendantMarriageEndFile); }
  void lineStatement(std::string_view text);

  void trailer(std::string_view text);

 private:
  void writePerson(AhnentafelLines whose, std::string_view first, std::string_view event, bool controlFree);

  TextChannel* file_;
};

// The printer's page as an Ahnentafel chart fills it.
struct AhnentafelPages {
  int lineCount = 0;   // lines printed on the current printer page
  int pageNumber = 2;  // the number the next page will carry
};

// A page is full once an Ahnentafel entry leaves more lines than this on it.
constexpr int AhnentafelPageLines = 72;

// The printer stream, when the printer switch is on. A control from data
// in a line goes as "?" (text/data_controls.h), as in the chart file. The
// Ahnentafel chart's pages are counted here; the descendant line counts
// its own, from what each piece says it printed.
class PrinterSink {
 public:
  explicit PrinterSink(PrinterPort* printer) : printer_(printer) {}

  bool on() const { return printer_ != nullptr; }
  PrinterPort* port() const { return printer_; }
  const AhnentafelPages& ahnentafelPages() const { return pages_; }

  void line(std::string_view text, Loc at) {
    if (!printer_) return;
    if (holdsDataControl(text)) {
      printer_->line(withoutDataControls(text), at);
    } else {
      printer_->line(text, at);
    }
  }
  void checkedLine(std::string_view text, Loc at) {
    if (printer_) printer_->line(text, at);
  }

  void ahnentafelHeading(std::string_view title, std::string_view banner);
  void generationBanner(std::string_view banner);
  void ahnentafelPerson(AhnentafelLines whose, std::string_view first, std::string_view event, bool controlFree) {
    if (printer_) printPerson(whose, first, event, controlFree);
  }
  // A page full after an entry: a form feed, and the next page numbered.
  void ahnentafelPageCheck();
  void ahnentafelEnd(std::string_view endLine);

  // Each the lines printed: 1, or 0 with the printer off.
  int lineEntry(std::string_view text) { return counted(text, Loc::DescendantEntryPrinter); }
  int lineEvent(std::string_view text) { return counted(text, Loc::DescendantEventPrinter); }
  int lineMarriageEnd() { return counted("", Loc::DescendantMarriageEndPrinter); }
  // A form feed and the empty lines at the top of the next page; how many
  // lines the page then holds.
  int linePageBreak();
  void lineStatement(std::string_view text);

  // After the trailer line, a form feed ejects the last page.
  void trailer(std::string_view text);

 private:
  void printPerson(AhnentafelLines whose, std::string_view first, std::string_view event, bool controlFree);
  int counted(std::string_view text, Loc at) {
    if (!printer_) return 0;
    line(text, at);
    return 1;
  }

  PrinterPort* printer_;
  AhnentafelPages pages_;
};

}  // namespace kinrow
