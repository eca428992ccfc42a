// The screen as plain text, for standard output that is no terminal (a file,
// a pipe): each screen line once, as text, when it leaves the screen
// (scrolls off the top or is cleared away) or when the program waits for a
// key or ends. No escape sequence and no colour; codes outside printable
// ASCII are written as their code page 437 glyphs in UTF-8, so no control
// byte reaches the output. A line that changes after it was written is
// written again; a prompt the cursor waits on is written without its line
// end, and what is typed after it follows on the same line.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/screen_model.h"

namespace kinrow {

class ScreenTranscript final : public ScreenModel::Departures {
 public:
  void leaving(const ScreenModel& model, int rows) override;
  // The program waits for a key: the rows down to the cursor's are written.
  void keyWait(const ScreenModel& model);
  // The program ends: every row still unwritten is, and the last line ends.
  void finish(const ScreenModel& model);

  // The text written so far and not yet taken.
  std::string& output() { return out_; }

 private:
  // The row's codes without trailing blanks.
  static std::string rowCodes(const ScreenModel& model, int row);
  // Writes `text` as the line of `row`; a partial line keeps its line end
  // back for what may follow.
  void emit(int row, const std::string& text, bool partial);
  // Writes `row` if it changed since it was last written.
  void emitIfChanged(int row, const std::string& text, bool partial);
  void endOpenLine();
  void append(const std::string& codes);

  // For each row, what was last written of it; nothing while unwritten.
  std::array<std::optional<std::string>, ScreenModel::Rows + 1> written_{};
  int openRow_ = 0;  // the row written without its line end, or 0
  std::string out_;
};

}  // namespace kinrow
