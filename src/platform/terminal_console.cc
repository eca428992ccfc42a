#include "platform/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fd_io.h"
#include "platform/native_name.h"
#include "platform/terminal_session.h"

namespace kinrow {

namespace {

// How long a lone ESC waits for the rest of a sequence.
constexpr int EscapePauseMilliseconds = 50;
constexpr unsigned OperationsBetweenClockLooks = 64;
// A transcript is written out once it holds this much.
constexpr std::size_t TranscriptChunk = 256 * 1024;

// The transcript of a dialogue is written at each key wait, in line; a
// worker takes over with the first chunk (a chart running by; a chunk is
// handed over without the rows a stream holds back).
OrderedWriter::Options transcriptWriterOptions() {
  OrderedWriter::Options options;
  options.workerFrom = TranscriptChunk / 2;
  // As the chart file's (BufferedTextFile): the transcript fills buffers
  // the worker wrote.
  options.letGo = true;
  return options;
}

TerminalRenderer rendererFor(int fd) {
  int columns = ScreenModel::Columns;
  int rows = ScreenModel::Rows;
  if (!TerminalSession::terminalSize(fd, columns, rows)) return TerminalRenderer();
  return TerminalRenderer(columns, rows);
}

}  // namespace

TerminalConsole::TerminalConsole(int inFd, int outFd, Options options)
    : inFd_(inFd),
      outFd_(outFd),
      options_(std::move(options)),
      renderer_(rendererFor(outFd)),
      lastShown_(std::chrono::steady_clock::now()),
      // A failed write is noticed where the next buffer is handed over or
      // the text is waited for.
      transcriptWriter_(
          [outFd](std::uint64_t, const char* bytes, std::size_t size) {
            return writeAll(outFd, bytes, size) ? 0 : (errno != 0 ? errno : EIO);
          },
          transcriptWriterOptions()) {
  // Keys come in the character set of the locale, as file names do: under
  // an ISO 8859-1 locale a typed é is the one byte 233.
  const NameEncoding keys =
      options_.keyCharset.empty() ? NameEncoding::ofLocale() : NameEncoding(options_.keyCharset);
  if (const auto upperHalf = keys.singleByteUpperHalf()) decoder_.useSingleByteCharset(*upperHalf);
  if (options_.transcript) {
    model_.setDepartures(&transcript_);
  } else if (options_.scrollback) {
    model_.setDepartures(&renderer_);
  }
}

// Asked at every line of a chart: the count alone is in line, the look at
// the clock or the transcript's size is a call of its own.
void TerminalConsole::showNowAndThen() {
  if (++operations_ < OperationsBetweenClockLooks) return;
  operations_ = 0;
  showPassingOutput();
}

void TerminalConsole::clear() {
  takeAll();
  settle();
  model_.clear();
  showNowAndThen();
}

void TerminalConsole::moveCursor(int row, int column) {
  takeAll();
  settle();
  model_.moveCursor(row, column);
}

void TerminalConsole::setColour(int foreground, int background) {
  takeAll();
  settle();
  model_.setColour(foreground, background);
}

void TerminalConsole::writeLine(std::string_view bytes) {
  takeAll();
  putLine(bytes);
}

void TerminalConsole::putLine(std::string_view bytes) {
  if (options_.transcript ? transcript_.streamLine(model_, bytes)
                          : options_.scrollback && renderer_.streamLine(model_, bytes)) {
    showNowAndThen();
    return;
  }
  write(bytes);
  lineEnd();
}

void TerminalConsole::take(const LastingLine* lines, std::size_t count) {
  const bool streams = !options_.transcript && options_.scrollback;
  for (std::size_t done = 0; done < count;) {
    const std::size_t streamed = streams ? renderer_.streamLasting(model_, lines + done, count - done) : 0;
    if (streamed > 0) {
      done += streamed;
      // One look at the clock for the batch, as for as many lines.
      operations_ += static_cast<unsigned>(streamed - 1);
      showNowAndThen();
      continue;
    }
    lineBytes_.clear();
    appendLastingLine(lineBytes_, lines[done]);
    putLine(lineBytes_);
    ++done;
  }
}

void TerminalConsole::releaseLasting() {
  takeAll();
  renderer_.releaseLasting();
}

void TerminalConsole::write(std::string_view bytes) {
  takeAll();
  settle();
  model_.write(bytes);
  showNowAndThen();
}

void TerminalConsole::lineEnd() {
  takeAll();
  settle();
  model_.lineEnd();
  showNowAndThen();
}

void TerminalConsole::showPassingOutput() {
  if (options_.transcript) {
    if (transcript_.output().size() >= TranscriptChunk) handOverTranscript();
    return;
  }
  if (std::chrono::steady_clock::now() - lastShown_ >= options_.showEvery) show(true);
}

void TerminalConsole::writeOut(std::string_view bytes) {
  if (bytes.empty() || outputError_ != 0) return;
  if (!writeAll(outFd_, bytes.data(), bytes.size())) noteOutput(errno != 0 ? errno : EIO);
}

void TerminalConsole::noteOutput(int error) {
  if (error == 0 || outputError_ != 0) return;
  outputError_ = error;
  if (options_.outputFailed) options_.outputFailed(error);
}

void TerminalConsole::handOverTranscript() {
  if (transcript_.output().empty()) return;
  transcript_.exchangeOutput(spare_);
  noteOutput(transcriptWriter_.handOver(spare_));
  // The transcript goes on in the buffer the writer gave back (written
  // already, or a new one), with whatever a stream holds back.
  transcript_.exchangeOutput(spare_);
}

void TerminalConsole::show(bool passing) {
  if (options_.transcript) {
    // Everything is out before the program waits for a key.
    handOverTranscript();
    noteOutput(transcriptWriter_.settle());
  } else {
    renderer_.settle(model_);
    if (options_.resized && options_.resized()) {
      int columns = ScreenModel::Columns;
      int rows = ScreenModel::Rows;
      (void)TerminalSession::terminalSize(outFd_, columns, rows);
      renderer_.resize(columns, rows);
    }
    writeOut(renderer_.render(model_, passing, [this](std::string_view part) { writeOut(part); }));
    if (options_.closing) options_.closing(renderer_.closing());
  }
  lastShown_ = std::chrono::steady_clock::now();
  operations_ = 0;
}

void TerminalConsole::flush() {
  takeAll();
  settle();
  if (options_.transcript) transcript_.keyWait(model_);
  show();
}

void TerminalConsole::finish() {
  takeAll();
  settle();
  if (options_.transcript) transcript_.finish(model_);
  show();
  noteOutput(transcriptWriter_.close());
}

bool TerminalConsole::readInput() {
  if (options_.inputIsTerminal && decoder_.incomplete()) {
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
  const ssize_t n = ::read(inFd_, bytes, options_.inputIsTerminal ? sizeof bytes : 1);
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
  takeAll();
  for (;;) {
    if (decoder_.hasKey()) return decoder_.takeKey();
    if (inputEnded_) return std::nullopt;
    flush();
    if (!readInput()) inputEnded_ = true;
  }
}

}  // namespace kinrow
