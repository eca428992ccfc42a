// The printer as the charts use it: control codes sent as they are, and text
// lines broken after the set width, each line one operation with error
// recovery. A line the printer refuses is lost as a whole when the user
// retries; a finished job the destination refuses is not: it is kept, and
// handed over again on each Retry.
//
// A job starts with the first bytes after the previous one ended (or after a
// write that failed, which ends the job): the destination is asked first
// whether it can be reached, and while it cannot the device fault is shown
// again after every Retry, so a printer that is off line costs one answer
// per attempt, not one per line of the chart.
#pragma once

#include <string>
#include <string_view>

#include "io/failure.h"
#include "platform/platform.h"

namespace kinrow {

class PrinterPort {
 public:
  // A freshly started printer breaks lines after 80 characters.
  static constexpr int DefaultWidth = 80;

  PrinterPort(Printer& printer, FailureHandler& handler) : printer_(printer), handler_(handler) {}

  // Lines longer than `columns` continue on the next printer line.
  void setWidth(int columns) { width_ = columns; }
  int width() const { return width_; }

  // What the job is, for the spooler to show (code page 437 text).
  void titleJob(std::string_view cp437Title) { printer_.titleJob(cp437Title); }

  // Bytes sent unchanged, with no line end; they take no print columns.
  void control(std::string_view bytes, Loc at);
  // `text` followed by CR LF, with CR LF put in after every `width`
  // printed characters. Codes below 32 take no column; a CR starts the
  // column count again.
  void line(std::string_view text, Loc at);
  // The end of a chart's output: the destination may hand the job over.
  // A job it refuses then is kept whole: each Retry sends it again, from
  // its first byte, and ends it again, until it is taken or the user
  // aborts.
  void endJob(Loc at);

 private:
  void send(const std::string& bytes, Loc at);
  void report(IoStatus status, Loc at);
  // Until the destination can be reached, every Retry asks again; only
  // Abort (which does not return) leaves the loop.
  void reach(Loc at);
  // After a refused job: the destination reached again and the job's bytes
  // sent again, each failure reported (Retry tries again).
  void handOverAgain(Loc at);

  Printer& printer_;
  FailureHandler& handler_;
  int width_ = DefaultWidth;
  int column_ = 0;
  bool inJob_ = false;
  // The bytes of the job so far, as the destination took them.
  std::string job_;
};

}  // namespace kinrow
