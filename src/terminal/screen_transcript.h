// The screen as plain text, for standard output that is no terminal (a file,
// a pipe): each screen line once, as text, when it leaves the screen
// (scrolls off the top or is cleared away) or when the program waits for a
// key or ends. No escape sequence and no colour; codes outside printable
// ASCII are written as their code page 437 glyphs in UTF-8, so no control
// byte reaches the output. A line that changes after it was written is
// written again; a prompt the cursor waits on is written without its line
// end, and what is typed after it follows on the same line.
//
// A long run of lines ended at the foot of the screen (a chart scrolling
// by) is streamed: each line goes into the text as the rows it makes will
// when they leave, without passing through the screen's cells, and the
// text of the rows still on the screen is held back. Whatever else happens
// to the screen first settles the stream: the rows still on it are put into
// the screen and their text taken back, so the screen and the text are
// what they would have been had every line passed through the screen.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "text/byte_buffer.h"
#include "terminal/screen_model.h"

namespace kinrow {

class ScreenTranscript final : public ScreenModel::Departures {
 public:
  void leaving(const ScreenModel& model, int rows) override;
  // The program waits for a key: the rows down to the cursor's are written.
  void keyWait(const ScreenModel& model);
  // The program ends: every row still unwritten is, and the last line ends.
  void finish(const ScreenModel& model);

  // `text` written at the cursor and the line ended, when the cursor is at
  // the start of the blank bottom row and the screen has nothing written
  // before on it, so every row leaves as its own line (or the stream runs
  // already), and `text` is printable ASCII. False, with the stream
  // settled, when it cannot be streamed: then the caller writes it.
  bool streamLine(ScreenModel& model, std::string_view text);
  bool streaming() const { return streaming_; }
  // Puts the rows streamed and still on the screen into `model` (told to
  // no departures) and takes their text back.
  void settle(ScreenModel& model);

  // The text written so far and not yet taken, and its taking (the held
  // back text of a stream too: settle first).
  std::string_view output() const { return std::string_view(out_.bytes.get(), out_.used); }
  void clearOutput() { out_.used = 0; }
  // The text not yet taken, taken whole into `other`, whose buffer the text
  // goes on in; what a stream holds back stays.
  void exchangeOutput(ByteBuffer& other);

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

  // Whether the screen is in the state where every row leaves as its own
  // line: the cursor at the start of a blank bottom row, no row written
  // before, no prompt line open.
  bool streamable(const ScreenModel& model) const;
  // Starts a stream: the rows above the cursor's go into the text as they
  // will leave, held back.
  void startStream(const ScreenModel& model);

  std::array<Written, ScreenModel::Rows> written_{};
  // A stream: where the text of each of the last rows above the cursor's
  // begins and how long it is, a ring by the number of rows made since
  // the stream started (the screen's own rows first, then the streamed
  // ones); only the streamed rows' lengths are used.
  static constexpr int HeldRows = ScreenModel::Rows - 1;
  struct Held {
    std::size_t offset = 0;
    std::size_t length = 0;  // of its text, trailing blanks removed
    std::size_t cells = 0;   // the row's cells the line wrote, trailing blanks included
  };
  std::array<Held, HeldRows> held_{};
  std::uint64_t streamed_ = 0;  // rows streamed since the start
  bool streaming_ = false;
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
