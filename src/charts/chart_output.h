// Where the lines of a chart go: the screen when there is one (the
// dialogue's; a chart command has none), the chart file when the disk
// switch is on and the printer when the printer switch is on. A chart says
// "this line to the file and the printer" once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "io/file_table.h"
#include "io/printer_port.h"
#include "text/data_controls.h"
#include "text/lasting_line.h"

namespace kinrow {

class ChartOutput {
 public:
  // Each sink may be null: no screen, no chart file (the disk switch off,
  // or a file whose creation was given up), no printer lines (the printer
  // switch off).
  ChartOutput(Screen* screen, TextChannel* file, PrinterPort* printer)
      : screen_(screen),
        lasting_(screen ? screen->console().lastingLines() : nullptr),
        file_(file),
        printer_(printer) {}

  bool disk() const { return file_ != nullptr; }
  bool printer() const { return printer_ != nullptr; }
  Screen* screen() { return screen_; }
  PrinterPort* printerPort() { return printer_; }

  // One line to the chart file, when there is one.
  void toFile(std::string_view line, Loc at) {
    if (file_) file_->writeLine(line, at);
  }
  // One line to the printer, when the printer switch is on; a control from
  // data in it goes as "?" (text/data_controls.h), as in the chart file.
  void toPrinter(std::string_view line, Loc at) {
    if (!printer_) return;
    if (holdsDataControl(line)) {
      printer_->line(withoutDataControls(line), at);
    } else {
      printer_->line(line, at);
    }
  }
  // The same for a line the chart has already found free of data controls
  // (holdsDataControl false), as it does once for each text it keeps.
  void toFileChecked(std::string_view line, Loc at) {
    if (file_) file_->writeCheckedLine(line, at);
  }
  void toPrinterChecked(std::string_view line, Loc at) {
    if (printer_) printer_->line(line, at);
  }
  void toFileAndPrinter(std::string_view line, Loc fileAt, Loc printerAt) {
    toFile(line, fileAt);
    toPrinter(line, printerAt);
  }
  // A whole line to the screen, at the cursor, then a line end.
  void toScreen(std::string_view line) {
    if (screen_) screen_->print(line, true);
  }
  // The same for the line of `lastingTail` after `number` as numberText
  // writes a whole number from 0 up (a blank, then the digits), or after
  // nothing when `number` is below 0. The screen may keep a reference to
  // `lastingTail` instead of its bytes (text/lasting_line.h), so it must
  // stay where it is, unchanged, until releaseScreenLines.
  void toScreenLasting(std::int64_t number, std::string_view lastingTail) {
    if (lasting_) {
      lasting_->add(number, lastingTail);
    } else if (screen_) {
      toScreenWhole(number, lastingTail);
    }
  }
  // Where the screen takes lines by reference, or null: then
  // toScreenLasting makes each line whole, as toScreen is given it.
  LastingLines* screenLines() { return lasting_; }
  // The tails given to toScreenLasting are about to go.
  void releaseScreenLines() {
    if (lasting_) screen_->console().releaseLasting();
  }
  // Made after whatever holds the tails a chart gives toScreenLasting, it
  // releases the lines before their tails go, however the chart ends.
  class LastingScope {
   public:
    explicit LastingScope(ChartOutput& out) : out_(out) {}
    LastingScope(const LastingScope&) = delete;
    LastingScope& operator=(const LastingScope&) = delete;
    ~LastingScope() { out_.releaseScreenLines(); }

   private:
    ChartOutput& out_;
  };
  // An empty line and then `line`, on the screen, in the chart file and on
  // the printer, in that order. Each line is a step of its own.
  void afterEmptyLineEverywhere(std::string_view line, Loc fileEmptyAt, Loc fileAt, Loc printerEmptyAt,
                                Loc printerAt) {
    toScreen("");
    toScreen(line);
    toFile("", fileEmptyAt);
    toFile(line, fileAt);
    toPrinter("", printerEmptyAt);
    toPrinter(line, printerAt);
  }

 private:
  // The line of toScreenLasting made whole, for a screen that takes only
  // whole lines.
  void toScreenWhole(std::int64_t number, std::string_view tail);

  Screen* screen_;
  LastingLines* lasting_;
  std::string whole_;  // toScreenWhole's line, its room kept
  TextChannel* file_;
  PrinterPort* printer_;
};

}  // namespace kinrow
