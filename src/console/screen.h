// The console operations every screen of the program is built from, and the
// ChoicePrompt convention: key letters in HighlightColour between "<" and ">"
// in NormalColour, one key read without echo and matched by its position in
// a text of accepted letters.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kinrow {

constexpr int NormalColour = 7;
constexpr int HighlightColour = 15;

// One piece of a prompt: ordinary text, or text in HighlightColour.
struct Piece {
  std::string_view text;
  bool highlight = false;
};
inline Piece hl(std::string_view text) { return Piece{text, true}; }

class Screen {
 public:
  // The longest line readLine takes; further typing is ignored.
  static constexpr std::size_t MaxLineLength = 255;

  explicit Screen(Console& console) : console_(console) {}

  // Run before every key wait (after the console is flushed): output that
  // must be durable while the program waits for the user.
  void setBeforeKeyWait(std::function<void()> hook) { beforeKeyWait_ = std::move(hook); }

  void clearScreen();
  void moveCursor(int row, int column);
  // Blanks up to `column` of the current line; when the cursor is already
  // beyond it, a line end first and the blanks on the next line.
  void tabToColumn(int column);
  void setColour(int foreground);
  void setColour(int foreground, int background);
  void print(std::string_view text, bool endLine = false) {
    if (endLine) {
      console_.writeLine(text);
    } else {
      console_.write(text);
    }
  }
  void lineEnd();
  // A line end on a line with nothing on it.
  void emptyLine() { lineEnd(); }
  // The pieces in their colours, ending in NormalColour.
  void printPieces(std::initializer_list<Piece> pieces, bool endLine = false);
  void printNumber(double value);

  // Takes one key; nothing is shown. Throws InputEnded when there are no
  // more keys.
  Key waitForKey();
  // Waits for a key that occurs in `acceptedKeys` and returns its 1-based
  // position; every other key, two-character keys included, is ignored.
  int keyChoice(std::string_view acceptedKeys);
  // The pair of acceptedKeys that was chosen: 1 for positions 1-2, and so on.
  int keyChoicePair(std::string_view acceptedKeys) { return (keyChoice(acceptedKeys) + 1) / 2; }
  // A line typed with echo in the current colour and Backspace editing;
  // Enter ends it and moves to the next line. The keys of `typedFirst` are
  // taken as typed before any key of the keyboard: an answer given ahead (on
  // the command line) is shown and edited exactly as one typed at the prompt.
  std::string readLine(std::span<const Key> typedFirst = {});

  int row() const { return console_.row(); }
  int column() const { return console_.column(); }
  Console& console() { return console_; }

 private:
  Console& console_;
  std::function<void()> beforeKeyWait_;
};

}  // namespace kinrow
