#include "platform/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fd_io.h"

namespace kinrow {

namespace {

// How long a lone ESC waits for the rest of a sequence, and how often long
// output is shown.
constexpr int EscapePauseMilliseconds = 50;
constexpr auto ShowEvery = std::chrono::milliseconds(100);
constexpr unsigned OperationsBetweenClockLooks = 64;

}  // namespace

TerminalConsole::TerminalConsole(int inFd, int outFd, bool inputIsTerminal, std::function<bool()> resized)
    : inFd_(inFd),
      outFd_(outFd),
      inputIsTerminal_(inputIsTerminal),
      resized_(std::move(resized)),
      lastShown_(std::chrono::steady_clock::now()) {}

void TerminalConsole::clear() {
  model_.clear();
  showNowAndThen();
}

void TerminalConsole::moveCursor(int row, int column) { model_.moveCursor(row, column); }

void TerminalConsole::setColour(int foreground, int background) { model_.setColour(foreground, background); }

void TerminalConsole::write(std::string_view bytes) {
  model_.write(bytes);
  showNowAndThen();
}

void TerminalConsole::lineEnd() {
  model_.lineEnd();
  showNowAndThen();
}

void TerminalConsole::showNowAndThen() {
  if (++operations_ < OperationsBetweenClockLooks) return;
  operations_ = 0;
  if (std::chrono::steady_clock::now() - lastShown_ >= ShowEvery) flush();
}

void TerminalConsole::flush() {
  if (resized_ && resized_()) renderer_.redrawAll();
  const std::string frame = renderer_.render(model_);
  // A terminal that has gone away is noticed at the next key wait.
  if (!frame.empty()) (void)writeAll(outFd_, frame.data(), frame.size());
  lastShown_ = std::chrono::steady_clock::now();
  operations_ = 0;
}

bool TerminalConsole::readInput() {
  if (inputIsTerminal_ && decoder_.incomplete()) {
    pollfd wait{inFd_, POLLIN, 0};
    const int ready = ::poll(&wait, 1, EscapePauseMilliseconds);
    if (ready == 0) {
      decoder_.settle();
      return true;
    }
    if (ready < 0 && errno == EINTR) return true;
  }
  // A script is read one byte at a time, so whatever follows the last key
  // the program takes stays in the input for whoever reads it next.
  char bytes[256];
  const ssize_t n = ::read(inFd_, bytes, inputIsTerminal_ ? sizeof bytes : 1);
  if (n > 0) {
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
    if (errno == EAGAIN) {
      pollfd wait{inFd_, POLLIN, 0};
      (void)::poll(&wait, 1, -1);
    }
    return true;
  }
  decoder_.settle();
  return false;
}

std::optional<Key> TerminalConsole::takeKey() {
  for (;;) {
    if (decoder_.hasKey()) return decoder_.takeKey();
    if (inputEnded_) return std::nullopt;
    flush();
    if (!readInput()) inputEnded_ = true;
  }
}

}  // namespace kinrow
