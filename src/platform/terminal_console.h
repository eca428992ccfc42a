// The Console on a terminal (or on standard output with keys from a
// script): the 80x25 screen kept as a ScreenModel and drawn by a
// TerminalRenderer at each flush, keys decoded from the input bytes.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/screen_model.h"
#include "platform/terminal_renderer.h"

namespace kinrow {

class TerminalConsole final : public Console {
 public:
  // Keys are read from `inFd`; `inputIsTerminal` says whether it is a
  // terminal (read as it comes, a lone ESC told apart by a pause) or a
  // script (read byte by byte, to its end). The screen goes to `outFd`.
  // `resized`, when given, tells whether the terminal needs a full redraw.
  TerminalConsole(int inFd, int outFd, bool inputIsTerminal, std::function<bool()> resized = {});

  void clear() override;
  void moveCursor(int row, int column) override;
  void setColour(int foreground, int background) override;
  void write(std::string_view bytes) override;
  void lineEnd() override;
  int row() const override { return model_.row(); }
  int column() const override { return model_.column(); }
  std::optional<Key> takeKey() override;
  void flush() override;

  const ScreenModel& screen() const { return model_; }

 private:
  // Long output (a chart scrolling by) is shown now and then, not only at
  // the next key wait.
  void showNowAndThen();
  // Reads what input there is into the decoder; false at the end of input.
  bool readInput();

  int inFd_;
  int outFd_;
  bool inputIsTerminal_;
  std::function<bool()> resized_;
  ScreenModel model_;
  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  bool inputEnded_ = false;
  unsigned operations_ = 0;
  std::chrono::steady_clock::time_point lastShown_;
};

}  // namespace kinrow
