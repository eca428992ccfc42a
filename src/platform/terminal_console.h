// The Console on a terminal (or on standard output with keys from a
// script): the 80x25 screen kept as a ScreenModel and drawn by a
// TerminalRenderer at each flush, keys decoded from the input bytes. When
// the output is no terminal, the screen is written as a plain-text
// ScreenTranscript instead, handed a chunk at a time to an OrderedWriter,
// so a long chart's text is written while the program goes on.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/ordered_writer.h"
#include "terminal/key_decoder.h"
#include "terminal/lasting_line.h"
#include "platform/platform.h"
#include "terminal/screen_model.h"
#include "terminal/screen_transcript.h"
#include "terminal/terminal_renderer.h"

namespace kinrow {

class TerminalConsole final : public Console, public LastingLineScreen, private LastingLines {
 public:
  struct Options {
    // Whether the keys come from a terminal (read as they come, a lone ESC
    // told apart by a pause) or a script (read byte by byte, to its end).
    bool inputIsTerminal = false;
    // Plain text instead of screen sequences.
    bool transcript = false;
    // Rows that leave the screen are written above it, into the terminal's
    // history; off, the terminal shows only the screen (a measure of what
    // the history costs).
    bool scrollback = true;
    // Tells whether the terminal was resized since it was last asked; its
    // size is then read again.
    std::function<bool()> resized;
    // Given, after each frame, the bytes that leave the terminal tidy below
    // the program's last screen.
    std::function<void(std::string_view)> closing;
    // The character set typed keys arrive in, as iconv names it; empty for
    // the locale's (LC_CTYPE).
    std::string keyCharset;
    // Told, once, the system's error number when the screen or the
    // transcript cannot be written (a full disk, a reader that has gone:
    // EPIPE); nothing more is written after it. The program ends there.
    std::function<void(int error)> outputFailed;
    // How often long output is shown while it runs on (a frame drawn by the
    // clock, between key waits).
    std::chrono::milliseconds showEvery{100};
  };

  // Keys are read from `inFd`; the screen goes to `outFd`, drawn for the
  // size of the terminal there (80x25 when it is no terminal).
  TerminalConsole(int inFd, int outFd, Options options);
  TerminalConsole(int inFd, int outFd, bool inputIsTerminal, std::function<bool()> resized = {})
      : TerminalConsole(inFd, outFd, Options{inputIsTerminal, false, true, std::move(resized), {}, {}, {}}) {}
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void clear() override;
  void moveCursor(int row, int column) override;
  void setColour(int foreground, int background) override;
  void write(std::string_view bytes) override;
  void lineEnd() override;
  // A chart's line at the foot of the screen goes straight into the
  // transcript (ScreenTranscript::streamLine), or into the rows the
  // renderer keeps for the scrollback (TerminalRenderer::streamLine).
  void writeLine(std::string_view bytes) override;
  // The lines handed over by reference are taken first: they are where the
  // cursor went.
  int row() const override {
    const_cast<TerminalConsole*>(this)->takeAll();
    return model_.row();
  }
  int column() const override {
    const_cast<TerminalConsole*>(this)->takeAll();
    return model_.column();
  }
  std::optional<Key> takeKey() override;
  // Only a terminal with its history streams lines by reference; the rest
  // make every line they take.
  LastingLines* lastingLines() override { return options_.transcript || !options_.scrollback ? nullptr : this; }
  void releaseLasting() override;
  // Before a key wait: everything written so far is shown.
  void flush() override;
  // The program has ended: the last frame, or the rest of the transcript.
  void finish();

  const ScreenModel& screen() {
    takeAll();
    settle();
    return model_;
  }

 private:
  // Long output (a chart scrolling by) is shown now and then, not only at
  // the next key wait.
  void showNowAndThen();
  // Now: a frame when it is time for one, or the transcript handed over
  // when it holds enough.
  void showPassingOutput();
  // Lines handed over by reference: streamed, or else written as lines.
  void take(const LastingLine* lines, std::size_t count) override;
  // A whole line, after the lasting lines before it.
  void putLine(std::string_view bytes);
  // Before anything but a streamed line: the screen made whole again.
  void settle() {
    if (transcript_.streaming()) transcript_.settle(model_);
    if (renderer_.streaming()) renderer_.settle(model_);
  }
  // Draws a frame, or writes out what the transcript holds; `passing`
  // while output runs on.
  void show(bool passing = false);
  void writeOut(std::string_view bytes);
  // Hands what the transcript holds to its writer.
  void handOverTranscript();
  // A write of the output failed with `error` (0: it did not).
  void noteOutput(int error);
  // Reads what input there is into the decoder; false at the end of input.
  bool readInput();

  int inFd_;
  int outFd_;
  Options options_;
  ScreenModel model_;
  TerminalRenderer renderer_;
  ScreenTranscript transcript_;
  KeyDecoder decoder_;
  bool inputEnded_ = false;
  int outputError_ = 0;  // the first failure of the output
  unsigned operations_ = 0;
  std::chrono::steady_clock::time_point lastShown_;
  // A buffer for the exchanges with the transcript; it holds no text
  // between hand-overs.
  ByteBuffer spare_;
  std::string lineBytes_;  // a lasting line made whole
  // Declared last: destroyed first, so the last chunk is written before
  // anything it needs goes.
  OrderedWriter transcriptWriter_;
};

}  // namespace kinrow
