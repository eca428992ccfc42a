#include "terminal/terminal_renderer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "text/cp437.h"
#include "text/short_copy.h"

namespace kinrow {

namespace {

// DOS colours 0-7 are black, blue, green, cyan, red, magenta, brown, grey;
// ANSI numbers them black, red, green, yellow, blue, magenta, cyan, white.
constexpr int AnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr char HideCursor[] = "\x1b[?25l";
constexpr char ShowCursor[] = "\x1b[?25h";
constexpr char OwnColours[] = "\x1b[0m";
constexpr char EraseLine[] = "\x1b[2K";

// A blank in the normal colour: what a row the terminal scrolls in, or a
// row erased in that colour, shows.
constexpr Cell Blank{' ', 7, 0};

constexpr std::string_view BlankRow = "                                                                                ";
static_assert(BlankRow.size() == ScreenModel::Columns);

bool hasText(const ScreenModel& model, int row) {
  const std::uint8_t* codes = model.codesOf(row);
  return std::any_of(codes, codes + ScreenModel::Columns, [](std::uint8_t c) { return c != ' '; });
}

void appendCursorTo(std::string& out, int row, int column) {
  char digits[12];
  out += "\x1b[";
  out.append(digits, std::to_chars(digits, digits + sizeof digits, row).ptr);
  out += ';';
  out.append(digits, std::to_chars(digits, digits + sizeof digits, column).ptr);
  out += 'H';
}

std::string cursorTo(int row, int column) {
  std::string out;
  appendCursorTo(out, row, column);
  return out;
}

// A cell's glyph: printable ASCII is its own.
inline void appendGlyph(std::string& out, std::uint8_t code) {
  if (code >= 0x20 && code < 0x7f) {
    out.push_back(static_cast<char>(code));
  } else {
    out += cp437Glyph(code);
  }
}

}  // namespace

TerminalRenderer::TerminalRenderer(int columns, int rows) : columns_(columns), rows_(rows) {
  closing_ = std::string(OwnColours) + ShowCursor;
}

std::string TerminalRenderer::colourSequence(int foreground, int background) {
  foreground &= 15;
  background &= 15;
  const int fg = (foreground < 8 ? 30 : 90) + AnsiOf[foreground & 7];
  const int bg = (background < 8 ? 40 : 100) + AnsiOf[background & 7];
  return "\x1b[0;" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
}

int TerminalRenderer::viewportTop(int cursorRow, int visibleRows) {
  return std::clamp(cursorRow - visibleRows + 1, 1, std::max(1, ScreenModel::Rows - visibleRows + 1));
}

std::string TerminalRenderer::sizeLineText(int columns) {
  const std::string full = "KINROW needs a window of at least " + std::to_string(MinimumColumns) + " columns by " +
                           std::to_string(MinimumRows) + " rows";
  if (static_cast<int>(full.size()) <= columns) return full;
  const std::string brief = "Needs at least " + std::to_string(MinimumColumns) + "x" + std::to_string(MinimumRows);
  return brief.substr(0, static_cast<std::size_t>(std::max(columns, 0)));
}

void TerminalRenderer::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  layoutKnown_ = false;
  sizeLineShown_ = false;
  row_ = column_ = 0;
  foreground_ = background_ = -1;
}

TerminalRenderer::Row TerminalRenderer::modelRow(const ScreenModel& model, int row) {
  Row cells;
  const std::uint8_t* codes = model.codesOf(row);
  const std::uint8_t* foregrounds = model.foregroundsOf(row);
  const std::uint8_t* backgrounds = model.backgroundsOf(row);
  for (int c = 0; c < ScreenModel::Columns; ++c) cells[c] = Cell{codes[c], foregrounds[c], backgrounds[c]};
  return cells;
}

void TerminalRenderer::makeKeptRoom() {
  constexpr std::size_t Columns = ScreenModel::Columns;
  keptCodes_.resize(KeptSlots * Columns);
  keptLengths_.resize(KeptSlots);
  keptColours_.resize(KeptSlots);
}

std::size_t TerminalRenderer::nextSlot(std::size_t& start, std::size_t& count, std::size_t most) {
  std::size_t slot = start + count;
  if (slot >= KeptSlots) slot -= KeptSlots;
  if (count == most) {
    // The oldest is skipped: it scrolled away unseen.
    start = start + 1 == KeptSlots ? 0 : start + 1;
  } else {
    ++count;
  }
  return slot;
}

inline std::size_t TerminalRenderer::nextKeptSlot() {
  if (keptCodes_.empty()) makeKeptRoom();
  // A stream keeps the rows still on the screen beside the rows that left.
  return nextSlot(keptStart_, keptCount_, streaming_ ? KeptSlots : KeptRows);
}

void TerminalRenderer::keep(const ScreenModel& model, int row) {
  makeWaitingRows();
  constexpr std::size_t Columns = ScreenModel::Columns;
  const std::size_t slot = nextKeptSlot();
  std::memcpy(keptCodes_.data() + slot * Columns, model.codesOf(row), Columns);
  keptLengths_[slot] = static_cast<std::uint8_t>(Columns);
  const int colours = model.sharedColours(row);
  keptColours_[slot] = colours;
  if (colours < 0) {
    // The planes for rows of more than one colour pair, made at the first.
    if (keptForegrounds_.empty()) {
      keptForegrounds_.resize(KeptSlots * Columns);
      keptBackgrounds_.resize(KeptSlots * Columns);
    }
    std::memcpy(keptForegrounds_.data() + slot * Columns, model.foregroundsOf(row), Columns);
    std::memcpy(keptBackgrounds_.data() + slot * Columns, model.backgroundsOf(row), Columns);
  }
}

bool TerminalRenderer::startStream(ScreenModel& model) {
  if (streaming_) return true;
  constexpr std::size_t Columns = ScreenModel::Columns;
  if (model.row() != ScreenModel::Rows || model.column() != 1) return false;
  const int colours = model.foreground() | model.background() << 8;
  if (model.sharedColours(ScreenModel::Rows) != colours) return false;
  const std::uint8_t* bottom = model.codesOf(ScreenModel::Rows);
  if (!std::all_of(bottom, bottom + Columns, [](std::uint8_t c) { return c == ' '; })) return false;
  // The screen's rows above the bottom one are kept as they will leave,
  // but for those a frame wrote above the viewport already.
  streaming_ = true;
  streamColours_ = colours;
  streamAhead_ = ahead_;
  streamStartRows_ = ScreenModel::Rows - 1 - ahead_;
  for (int r = ahead_ + 1; r < ScreenModel::Rows; ++r) keep(model, r);
  ahead_ = 0;
  streamed_ = 0;
  return true;
}

bool TerminalRenderer::streamLine(ScreenModel& model, std::string_view text) {
  constexpr std::size_t Columns = ScreenModel::Columns;
  if (!startStream(model)) return false;
  makeWaitingRows();
  // The rows the line makes: 80 codes each, the last one the rest and
  // blanks (an empty line makes one blank row). A stream may fill every
  // slot, so the ring's start and count are worked on in locals here, one
  // row after another.
  if (keptCodes_.empty()) makeKeptRoom();
  const std::size_t rows = text.empty() ? 1 : (text.size() + Columns - 1) / Columns;
  std::size_t start = keptStart_, count = keptCount_;
  std::uint8_t* const codes = keptCodes_.data();
  const char* from = text.data();
  std::size_t left = text.size();
  for (std::size_t row = 0; row < rows; ++row) {
    const std::size_t slot = nextSlot(start, count, KeptSlots);
    // The piece alone: the blanks after it are made only for the rows that
    // are written out, the last few thousand.
    char* const to = reinterpret_cast<char*>(codes + slot * Columns);
    if (left >= Columns) {
      std::memcpy(to, from, Columns);
      keptLengths_[slot] = static_cast<std::uint8_t>(Columns);
      from += Columns;
      left -= Columns;
    } else {
      copyShort(to, from, left);
      keptLengths_[slot] = static_cast<std::uint8_t>(left);
      left = 0;
    }
    keptColours_[slot] = streamColours_;
  }
  keptStart_ = start;
  keptCount_ = count;
  streamed_ += rows;
  return true;
}

namespace {

// The rows a line of `size` bytes makes (an empty one makes one), from a
// table for the sizes most lines have.
inline std::size_t rowsOfSize(std::size_t size) {
  constexpr std::size_t Columns = ScreenModel::Columns;
  static constexpr auto Rows = [] {
    std::array<std::uint8_t, 4 * Columns> rows{};
    for (std::size_t n = 0; n < rows.size(); ++n) rows[n] = static_cast<std::uint8_t>(n <= Columns ? 1 : (n + Columns - 1) / Columns);
    return rows;
  }();
  return size < Rows.size() ? Rows[size] : (size + Columns - 1) / Columns;
}

}  // namespace

std::size_t TerminalRenderer::streamLasting(ScreenModel& model, const LastingLine* lines, std::size_t count) {
  if (count == 0 || !startStream(model)) return 0;
  if (waiting_.empty()) {
    waiting_.resize(KeptSlots);
    waitingRowsTo_.resize(KeptSlots);
  }
  for (std::size_t i = 0; i < count;) {
    const std::size_t free = KeptSlots - waitingCount_;
    // With nothing waiting there is nothing to skip: a batch larger than
    // the ring goes in a ring's piece at a time.
    if (free < count - i && waitingCount_ > 0) {
      // The oldest lines are followed by at least KeptSlots rows: they
      // scroll away unseen, and only their rows are counted.
      const std::size_t skipping = std::min(count - i - free, waitingCount_);
      std::size_t last = waitingStart_ + skipping - 1;
      if (last >= KeptSlots) last -= KeptSlots;
      skipKeptRows(waitingRowsTo_[last] - waitingRowsBefore_);
      waitingRowsBefore_ = waitingRowsTo_[last];
      waitingStart_ += skipping;
      if (waitingStart_ >= KeptSlots) waitingStart_ -= KeptSlots;
      waitingCount_ -= skipping;
    }
    // As many as fit in one piece of the ring, copied at once, each with
    // the rows of the lasting lines up to it.
    std::size_t end = waitingStart_ + waitingCount_;
    if (end >= KeptSlots) end -= KeptSlots;
    const std::size_t piece = std::min({KeptSlots - waitingCount_, KeptSlots - end, count - i});
    // Through locals: a store into the rings could be a store into any
    // member as far as the compiler knows.
    std::uint64_t rowsTo = lastingRows_;
    LastingLineSizes lineSize = lineSize_;
    LastingLine* const to = waiting_.data() + end;
    std::uint64_t* const rowsToOf = waitingRowsTo_.data() + end;
    for (std::size_t k = 0; k < piece; ++k) {
      const LastingLine& line = lines[i + k];
      rowsTo += rowsOfSize(lineSize(line));
      to[k] = line;
      rowsToOf[k] = rowsTo;
    }
    lineSize_ = lineSize;
    lastingRows_ = rowsTo;
    waitingCount_ += piece;
    i += piece;
  }
  return count;
}

void TerminalRenderer::skipKeptRows(std::uint64_t rows) {
  // Where the ring starts stays: every slot is written again, in order,
  // from there on.
  streamed_ += rows;
  keptCount_ = static_cast<std::size_t>(std::min<std::uint64_t>(KeptSlots, keptCount_ + rows));
}

void TerminalRenderer::makeWaitingRowsNow() {
  constexpr std::size_t Columns = ScreenModel::Columns;
  if (keptCodes_.empty()) makeKeptRoom();
  std::size_t start = keptStart_, count = keptCount_;
  std::uint8_t* const codes = keptCodes_.data();
  std::uint64_t rowsBefore = waitingRowsBefore_;
  for (std::size_t i = 0; i < waitingCount_; ++i) {
    std::size_t at = waitingStart_ + i;
    if (at >= KeptSlots) at -= KeptSlots;
    const LastingLine& line = waiting_[at];
    const std::uint64_t rows = waitingRowsTo_[at] - rowsBefore;
    rowsBefore = waitingRowsTo_[at];
    for (std::size_t row = 0; row < rows; ++row) {
      const std::size_t slot = nextSlot(start, count, KeptSlots);
      const std::size_t length =
          copyLastingLine(reinterpret_cast<char*>(codes + slot * Columns), line, row * Columns, Columns);
      keptLengths_[slot] = static_cast<std::uint8_t>(length);
      keptColours_[slot] = streamColours_;
    }
    streamed_ += rows;
  }
  keptStart_ = start;
  keptCount_ = count;
  waitingStart_ = waitingCount_ = 0;
  waitingRowsBefore_ = lastingRows_;
}

void TerminalRenderer::settle(ScreenModel& model) {
  makeWaitingRows();
  if (!streaming_) return;
  streaming_ = false;
  constexpr std::size_t Columns = ScreenModel::Columns;
  constexpr std::uint64_t Above = ScreenModel::Rows - 1;
  // After `streamed_` scrolls the screen's rows above the bottom one are
  // what is left of the rows it started with, then the last rows
  // streamed; all of them were kept ahead and are taken back, the newest
  // kept rows.
  const std::uint64_t streamedOn = std::min(streamed_, Above);
  const std::uint64_t startedOn =
      streamed_ >= Above ? 0 : std::min<std::uint64_t>(Above - streamed_, static_cast<std::uint64_t>(streamStartRows_));
  const std::size_t taken = static_cast<std::size_t>(streamedOn + startedOn);
  keptCount_ -= std::min(keptCount_, taken);
  const std::size_t firstStreamed = keptStart_ + keptCount_ + static_cast<std::size_t>(startedOn);
  // Of the rows that left, the last KeptRows are kept, as without a stream.
  if (keptCount_ > KeptRows) {
    keptStart_ = (keptStart_ + keptCount_ - KeptRows) % KeptSlots;
    keptCount_ = KeptRows;
  }
  // The departures a frame had written ahead of were used up first.
  ahead_ = static_cast<int>(std::max<std::int64_t>(0, streamAhead_ - static_cast<std::int64_t>(streamed_)));
  // The screen's own rows moved up; the streamed ones are written in again
  // under them, each with its scroll.
  model.scrollSilently(streamed_ - streamedOn);
  for (std::uint64_t k = 0; k < streamedOn; ++k) {
    std::size_t slot = firstStreamed + static_cast<std::size_t>(k);
    while (slot >= KeptSlots) slot -= KeptSlots;
    const std::size_t length = keptLengths_[slot];
    model.write(std::string_view(reinterpret_cast<const char*>(keptCodes_.data() + slot * Columns), length));
    model.write(BlankRow.substr(0, Columns - length));
    model.scrollSilently(1);
    model.moveCursor(ScreenModel::Rows, 1);
  }
}

void TerminalRenderer::pushKeptAbove(std::string& out, const std::function<void()>& afterBatch) {
  makeWaitingRows();
  constexpr std::size_t Columns = ScreenModel::Columns;
  const std::size_t count = keptCount_;
  const std::size_t first = keptStart_;
  keptStart_ = keptCount_ = 0;
  const std::size_t visible = static_cast<std::size_t>(visibleRows());
  Row cells;
  // Once a whole viewport of rows has gone up, every viewport row shows
  // blanks, until the last advance.
  bool allBlank = false;
  for (std::size_t at = 0; at < count;) {
    const std::size_t batch = std::min(visible, count - at);
    for (std::size_t i = 0; i < batch; ++i) {
      std::size_t slot = first + at + i;
      while (slot >= KeptSlots) slot -= KeptSlots;
      const std::size_t offset = slot * Columns;
      const int colours = keptColours_[slot];
      const std::size_t length = keptLengths_[slot];
      Row& shown = shown_[i];
      if (colours >= 0 && (allBlank || std::all_of(shown.begin(), shown.end(), [](const Cell& cell) { return cell == Blank; }))) {
        drawKeptRow(out, static_cast<int>(i), keptCodes_.data() + offset, length, colours);
        continue;
      }
      for (std::size_t c = 0; c < Columns; ++c) {
        const std::uint8_t code = c < length ? keptCodes_[offset + c] : ' ';
        cells[c] = colours < 0 ? Cell{code, keptForegrounds_[offset + c], keptBackgrounds_[offset + c]}
                               : Cell{code, static_cast<std::uint8_t>(colours & 0xff),
                                      static_cast<std::uint8_t>(colours >> 8)};
      }
      drawRow(out, static_cast<int>(i), cells);
    }
    advance(out, static_cast<int>(batch));
    allBlank = allBlank || batch == visible;
    at += batch;
    afterBatch();
  }
}

void TerminalRenderer::drawKeptRow(std::string& out, int row, const std::uint8_t* codes, std::size_t length,
                                   int colours) {
  constexpr int Columns = ScreenModel::Columns;
  constexpr int ShortGap = 6;
  const Cell inColour{' ', static_cast<std::uint8_t>(colours & 0xff), static_cast<std::uint8_t>(colours >> 8)};
  std::uint8_t cells[Columns];
  std::memcpy(cells, codes, length);
  std::memset(cells + length, ' ', Columns - length);
  // The viewport row is not told what it shows now: the advance that
  // follows every row pushed moves it up out of the viewport.
  // drawRow over a blank row: a cell is as shown when it is a blank in the
  // blank's colours. Cells that are not are drawn; so are the blanks
  // between them where the cursor is and a change follows within a short
  // gap: runs of cells, each after one cursor move.
  const bool blanksShown = inColour == Blank;
  int last = Columns;  // the last cell that is not as shown
  if (blanksShown) {
    // The cells past the codes are blanks.
    last = static_cast<int>(length);
    while (last > 0 && cells[last - 1] == ' ') --last;
  }
  // Whether a cell after `c` and at most ShortGap on is not as shown.
  auto changeFollows = [&](int c) {
    for (int next = c + 1; next <= last && next <= c + ShortGap; ++next) {
      if (cells[next - 1] != ' ') return true;
    }
    return false;
  };
  const int terminalRow = origin_ + row;
  for (int c = 1; c <= last;) {
    if (blanksShown && cells[c - 1] == ' ' && !(terminalRow == row_ && c == column_ && changeFollows(c))) {
      ++c;
      continue;
    }
    int end = c + 1;  // the run is the cells from c to before end
    if (!blanksShown) {
      end = last + 1;
    } else {
      for (;;) {
        while (end <= last && cells[end - 1] != ' ') ++end;
        if (end > last || !changeFollows(end)) break;
        ++end;
      }
    }
    moveTo(out, terminalRow, c);
    setColours(out, inColour.foreground, inColour.background);
    const std::uint8_t* const run = cells + (c - 1);
    const auto size = static_cast<std::size_t>(end - c);
    if (std::all_of(run, run + size, [](std::uint8_t code) { return code >= 0x20 && code < 0x7f; })) {
      out.append(reinterpret_cast<const char*>(run), size);
    } else {
      for (std::size_t i = 0; i < size; ++i) appendGlyph(out, run[i]);
    }
    // As drawRow: at the last column the cursor waits for a wrap.
    if (end <= Columns) {
      column_ = end;
    } else {
      row_ = column_ = 0;
    }
    c = end;
  }
}

void TerminalRenderer::leaving(const ScreenModel& model, int rows) {
  // Rows the last frame already wrote above the viewport are there.
  if (rows == 1) {
    if (ahead_ > 0) {
      --ahead_;
      return;
    }
    keep(model, 1);
    return;
  }
  cleared_ = true;
  int last = ScreenModel::Rows;
  while (last > 0 && !hasText(model, last)) --last;
  for (int r = ahead_ + 1; r <= last; ++r) keep(model, r);
  ahead_ = 0;
}

void TerminalRenderer::moveTo(std::string& out, int row, int column) {
  if (row == row_ && column == column_) return;
  appendCursorTo(out, row, column);
  row_ = row;
  column_ = column;
}

void TerminalRenderer::setColours(std::string& out, int foreground, int background) {
  if ((foreground & 15) == foreground_ && (background & 15) == background_) return;
  foreground_ = foreground & 15;
  background_ = background & 15;
  out += colourSequence(foreground_, background_);
}

void TerminalRenderer::drawRow(std::string& out, int row, const Row& target) {
  Row& shown = shown_[static_cast<std::size_t>(row)];
  const int terminalRow = origin_ + row;
  for (int c = 1; c <= ScreenModel::Columns; ++c) {
    const Cell& cell = target[static_cast<std::size_t>(c - 1)];
    if (cell == shown[static_cast<std::size_t>(c - 1)]) {
      // Rewriting a few unchanged cells costs no more than a cursor move
      // over them, and keeps the words of a line together in the output.
      if (terminalRow != row_ || c != column_) continue;
      constexpr int ShortGap = 6;
      bool changeFollows = false;
      for (int next = c + 1; next <= ScreenModel::Columns && next <= c + ShortGap; ++next) {
        if (!(target[static_cast<std::size_t>(next - 1)] == shown[static_cast<std::size_t>(next - 1)])) {
          changeFollows = true;
          break;
        }
      }
      if (!changeFollows) continue;
    }
    moveTo(out, terminalRow, c);
    setColours(out, cell.foreground, cell.background);
    appendGlyph(out, cell.code);
    shown[static_cast<std::size_t>(c - 1)] = cell;
    // The terminal's cursor moved on; at the last column it waits for a
    // wrap that the next move cancels, so it is taken as unknown there.
    if (c < ScreenModel::Columns) {
      column_ = c + 1;
    } else {
      row_ = column_ = 0;
    }
  }
}

void TerminalRenderer::scrollTerminal(std::string& out, int count) {
  // Line feeds at the bottom row scroll the whole terminal, which puts its
  // top rows into the history; the rows scrolled in take the colours in use.
  setColours(out, Blank.foreground, Blank.background);
  moveTo(out, rows_, 1);
  out.append(static_cast<std::size_t>(count), '\n');
  row_ = rows_;
  column_ = 1;
}

void TerminalRenderer::advance(std::string& out, int count) {
  const int visible = visibleRows();
  const int room = rows_ - (origin_ + visible - 1);
  const int down = std::min(count, room);
  origin_ += down;
  if (count > down) scrollTerminal(out, count - down);
  static const Row BlankCells = [] {
    Row row;
    row.fill(Blank);
    return row;
  }();
  for (int r = 0; r < visible; ++r) {
    if (r + count < visible) {
      shown_[static_cast<std::size_t>(r)] = shown_[static_cast<std::size_t>(r + count)];
    } else {
      shown_[static_cast<std::size_t>(r)] = BlankCells;
    }
  }
}

void TerminalRenderer::pushAbove(std::string& out, const std::vector<Row>& rows) {
  const std::size_t visible = static_cast<std::size_t>(visibleRows());
  for (std::size_t at = 0; at < rows.size();) {
    const std::size_t batch = std::min(visible, rows.size() - at);
    for (std::size_t i = 0; i < batch; ++i) drawRow(out, static_cast<int>(i), rows[at + i]);
    advance(out, static_cast<int>(batch));
    at += batch;
  }
}

void TerminalRenderer::updateClosing(const ScreenModel& model, int top) {
  const int visible = visibleRows();
  int lastUsed = 0;  // the last viewport row with something on it, from 1
  for (int i = visible; i >= 1; --i) {
    if (hasText(model, top + i - 1)) {
      lastUsed = i;
      break;
    }
  }
  const int cursorRow = model.row() - top + 1;
  if (model.column() > 1 && cursorRow > lastUsed) lastUsed = cursorRow;
  const int below = origin_ + lastUsed;
  closing_ = std::string(OwnColours) + ShowCursor;
  closing_ += below <= rows_ ? cursorTo(below, 1) : cursorTo(rows_, 1) + "\n";
}

std::string TerminalRenderer::render(const ScreenModel& model, bool passing, const Part& early) {
  std::string out;
  if (!largeEnough(columns_, rows_)) {
    if (sizeLineShown_) return out;
    // Every row erased, not the screen cleared: a terminal may keep a
    // cleared screen in its history.
    out += HideCursor;
    out += OwnColours;
    for (int r = 1; r <= rows_; ++r) out += cursorTo(r, 1) + EraseLine;
    const std::string text = sizeLineText(columns_);
    out += cursorTo((rows_ + 1) / 2, std::max(1, (columns_ - static_cast<int>(text.size())) / 2 + 1)) + text;
    sizeLineShown_ = true;
    row_ = column_ = 0;
    foreground_ = background_ = -1;
    closing_ = std::string(OwnColours) + ShowCursor + cursorTo(rows_, 1) + "\n";
    return out;
  }

  const int visible = visibleRows();
  if (!started_) {
    // What the terminal showed before goes up into its history.
    scrollTerminal(out, rows_);
    origin_ = 1;
    for (Row& row : shown_) row.fill(Blank);
    started_ = layoutKnown_ = true;
  } else if (!layoutKnown_) {
    // After a resize the terminal keeps its history at the top, so the
    // screen is drawn afresh on its bottom rows.
    origin_ = rows_ - visible + 1;
    setColours(out, Blank.foreground, Blank.background);
    for (int r = 0; r < visible; ++r) {
      moveTo(out, origin_ + r, 1);
      out += EraseLine;
    }
    for (Row& row : shown_) row.fill(Blank);
    layoutKnown_ = true;
  }

  const int top = viewportTop(model.row(), visible);
  bool sentEarly = false;  // the frame went out in part already
  if (!passing || keptCount_ <= PassingFrameRows) {
    pushKeptAbove(out, [&] {
      // The frame's first part goes out while the rest is made, with the
      // hiding of the cursor the whole frame begins with.
      if (!early || out.size() < EarlyPartBytes) return;
      early(sentEarly ? out : HideCursor + out);
      out.clear();
      sentEarly = true;
    });
    if (cleared_ && origin_ > 1) {
      // A new screen starts at the top of a tall terminal, as it always has.
      scrollTerminal(out, origin_ - 1);
      origin_ = 1;
    }
    cleared_ = false;
    // The rows above the viewport go above it now, so the history has no
    // gap while the program waits; they are not written again when they
    // leave.
    std::vector<Row> hidden;
    for (int r = ahead_ + 1; r < top; ++r) hidden.push_back(modelRow(model, r));
    pushAbove(out, hidden);
    ahead_ = top - 1;
  }

  for (int i = 0; i < visible; ++i) drawRow(out, i, modelRow(model, top + i));
  const bool cellsDrawn = sentEarly || !out.empty();
  moveTo(out, origin_ + model.row() - top, std::min(model.column(), ScreenModel::Columns));
  updateClosing(model, top);
  if (sentEarly) return out + ShowCursor;
  if (out.empty()) return out;  // nothing changed
  // The cursor is hidden while cells are drawn, so it does not flicker.
  return cellsDrawn ? HideCursor + out + ShowCursor : out;
}

}  // namespace kinrow
