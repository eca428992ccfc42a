// Where the lines of a chart go: the screen always, the chart file when the
// disk switch is on and the printer when the printer switch is on. A chart
// says "this line to the file and the printer" once.
#pragma once

#include <string_view>

#include "session/run_state.h"

namespace kinrow {

class ChartOutput {
 public:
  explicit ChartOutput(Session& session) : session_(session) {}

  bool disk() const { return session_.state.outputs.disk; }
  bool printer() const { return session_.state.outputs.printer; }

  // One line to the chart file, when the disk switch is on and the file is
  // open.
  void toFile(std::string_view line, Loc at) {
    if (!disk()) return;
    if (TextChannel* file = session_.files.text()) file->writeLine(line, at);
  }
  // One line to the printer, when the printer switch is on.
  void toPrinter(std::string_view line, Loc at) {
    if (printer()) session_.printer.line(line, at);
  }
  void toFileAndPrinter(std::string_view line, Loc fileAt, Loc printerAt) {
    toFile(line, fileAt);
    toPrinter(line, printerAt);
  }
  // A whole line to the screen, at the cursor, then a line end.
  void toScreen(std::string_view line) { session_.screen.print(line, true); }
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

  Session& session() { return session_; }

 private:
  Session& session_;
};

}  // namespace kinrow
