#include "console/screen.h"

#include "text/number_text.h"
#include "io/failure.h"
#include "terminal/screen_model.h"

namespace kinrow {

void Screen::clearScreen() { console_.clear(); }

void Screen::moveCursor(int row, int column) { console_.moveCursor(row, column); }

void Screen::tabToColumn(int column) {
  if (console_.column() > column) console_.lineEnd();
  const int blanks = column - console_.column();
  if (blanks > 0) console_.write(std::string(static_cast<std::size_t>(blanks), ' '));
}

void Screen::setColour(int foreground) { console_.setColour(foreground, -1); }

void Screen::setColour(int foreground, int background) { console_.setColour(foreground, background); }

void Screen::lineEnd() { console_.lineEnd(); }

void Screen::printPieces(std::initializer_list<Piece> pieces, bool endLine) {
  for (const Piece& piece : pieces) {
    setColour(piece.highlight ? HighlightColour : NormalColour);
    console_.write(piece.text);
  }
  setColour(NormalColour);
  if (endLine) console_.lineEnd();
}

void Screen::printNumber(double value) { console_.write(printNumberText(value)); }

Key Screen::waitForKey() {
  console_.flush();
  if (beforeKeyWait_) beforeKeyWait_();
  std::optional<Key> key = console_.takeKey();
  if (!key) throw InputEnded{};
  return *key;
}

int Screen::keyChoice(std::string_view acceptedKeys) {
  for (;;) {
    Key key = waitForKey();
    if (key.size() != 1) continue;
    std::size_t position = acceptedKeys.find(key[0]);
    if (position != std::string_view::npos) return static_cast<int>(position) + 1;
  }
}

std::string Screen::readLine(std::span<const Key> typedFirst) {
  std::string line;
  for (;;) {
    Key key;
    if (!typedFirst.empty()) {
      key = typedFirst.front();
      typedFirst = typedFirst.subspan(1);
    } else {
      key = waitForKey();
    }
    if (key.size() != 1) continue;
    const auto code = static_cast<unsigned char>(key[0]);
    if (code == '\r' || code == '\n') {
      console_.lineEnd();
      return line;
    }
    if (code == 8 || code == 127) {
      if (line.empty()) continue;
      line.pop_back();
      // Step back over the last echoed character, which may sit at the end
      // of the row above.
      int row = console_.row();
      int column = console_.column() - 1;
      if (column < 1) {
        column = ScreenModel::Columns;
        row = row > 1 ? row - 1 : 1;
      }
      console_.moveCursor(row, column);
      console_.write(" ");
      console_.moveCursor(row, column);
      continue;
    }
    if (code < 32) continue;
    if (line.size() >= MaxLineLength) continue;
    line.push_back(key[0]);
    console_.write(key);
  }
}

}  // namespace kinrow
