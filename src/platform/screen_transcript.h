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
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/background_stream.h"
#include "platform/screen_model.h"

namespace kinrow {

class ScreenTranscript final : public ScreenModel::Departures {
 public:
  void leaving(const ScreenModel& model, int rows) override;
  // The program waits for a key: the rows down to the cursor's are written.
  void keyWait(const ScreenModel& model);
  // The program ends: every row still unwritten is, and the last line ends.
  void finish(const ScreenModel& model);

  // The text written so far and not yet taken, and its taking.
  std::string_view output() const { return std::string_view(out_.bytes.get(), out_.used); }
  void clearOutput() { out_.used = 0; }
  // The text not yet taken, taken whole: `other` (emptied) becomes the
  // buffer the text goes on in.
  void exchangeOutput(ByteBuffer& other) {
    std::swap(out_, other);
    out_.used = 0;
  }

 private:
  // What was last written of a screen row.
  struct Written {
    bool any = false;  // nothing while unwritten
    std::string text;
  };

  // The other departures: a row written before, a prompt line open, a clear.
  void leavingOtherwise(const ScreenModel& model, int rows);
  // The row's codes without trailing blanks, in the model's memory.
  static std::string_view rowCodes(const ScreenModel& model, int row);
  // Writes `text` as the line of `row`; a partial line keeps its line end
  // back for what may follow. Unless `remember` is false (the row is
  // leaving), what was written is kept to compare the row with later.
  void emit(int row, std::string_view text, bool partial, bool remember = true);
  // Writes `row` if it changed since it was last written.
  void emitIfChanged(int row, std::string_view text, bool partial, bool remember = true);
  void endOpenLine();
  // Writes a row's 80 codes as a whole line, trailing blanks removed.
  void appendLine(const std::uint8_t* codes);
  void append(std::string_view codes);
  // The record of screen row `row`: a ring, so a scroll moves no text.
  Written& written(int row) {
    return written_[static_cast<std::size_t>((firstRow_ + row - 1) % ScreenModel::Rows)];
  }

  std::array<Written, ScreenModel::Rows> written_{};
  int firstRow_ = 0;  // the slot of screen row 1
  int openRow_ = 0;   // the row written without its line end, or 0
  // The text not yet taken: a buffer that has room for a whole row behind
  // what it holds before a row goes in, so a row is copied as whole blocks.
  void reserve(std::size_t more) {
    if (out_.used + more > out_.capacity) enlarge(out_.used + more);
  }
  void enlarge(std::size_t needed);
  void put(std::string_view text) {
    if (text.empty()) return;
    reserve(text.size());
    std::memcpy(out_.bytes.get() + out_.used, text.data(), text.size());
    out_.used += text.size();
  }
  void put(char c) {
    reserve(1);
    out_.bytes[out_.used++] = c;
  }

  ByteBuffer out_;
};

}  // namespace kinrow
