// Brings a terminal up to date with a ScreenModel: the cells that changed
// since the last frame, each as its code page 437 glyph in UTF-8, with ANSI
// (ECMA-48) sequences for cursor and colour. The only control bytes in the
// output are those of the renderer's own sequences and line feeds: a cell
// holding ESC shows as its glyph.
//
// The program's screen is drawn on the terminal's normal screen, so the
// terminal keeps its scrollback: rows that leave the program's screen
// (scrolled off its top, or cleared away) are written above it and scroll
// up into the terminal's own history, as the lines of any command would.
// The first frame scrolls whatever the terminal showed up into the history
// too. A terminal of 24 rows shows 24 of the program's 25, chosen so the
// cursor's row is always on view. A terminal smaller than 80x24 shows one
// centred line saying how large it must be, until it is large enough again.
//
// A long run of lines ended at the foot of the screen (a chart scrolling
// by) is streamed: each line goes into the rows kept for the scrollback as
// the rows it makes will when they leave, without passing through the
// screen's cells; the rows still on the screen are held back among them.
// Whatever else happens to the screen first settles the stream: the rows
// still on it are put into the screen and taken back from the kept ones,
// so the screen, the kept rows and every frame are what they would have
// been had every line passed through the screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/screen_model.h"
#include "terminal/lasting_line.h"

namespace kinrow {

class TerminalRenderer final : public ScreenModel::Departures {
 public:
  static constexpr int MinimumColumns = ScreenModel::Columns;
  static constexpr int MinimumRows = ScreenModel::Rows - 1;
  // How many of the rows that left the screen between two frames are kept
  // for the scrollback; older ones are skipped (the chart file has them).
  static constexpr std::size_t KeptRows = 8192;
  static constexpr std::size_t PassingFrameRows = KeptRows / 8;
  // Room for the kept rows and, during a stream, the rows still on the
  // screen kept ahead of their leaving.
  static constexpr std::size_t KeptSlots = KeptRows + ScreenModel::Rows - 1;
  // The least a frame's early part holds.
  static constexpr std::size_t EarlyPartBytes = 64 * 1024;

  // A terminal of `columns` by `rows`, its contents not yet known.
  explicit TerminalRenderer(int columns = ScreenModel::Columns, int rows = ScreenModel::Rows);

  // The bytes that make the terminal show `model`, cursor included. A frame
  // drawn while output runs on (`passing`) leaves more than
  // PassingFrameRows kept rows for a later frame: while a chart floods by,
  // writing the rows that are about to be skipped anyway would only slow it
  // down, and the frame at the next key wait writes the last KeptRows whole.
  // `early`, when given, is handed the frame's first parts while the rest
  // is made (a frame that writes thousands of kept rows): then the frame
  // is what `early` was given, then what render returns.
  using Part = std::function<void(std::string_view)>;
  std::string render(const ScreenModel& model, bool passing = false, const Part& early = {});
  // The terminal now has this size, and its contents are no longer known.
  void resize(int columns, int rows);
  // Keeps the rows that leave the screen until the next frame writes them
  // above the screen (set the renderer as the model's Departures).
  void leaving(const ScreenModel& model, int rows) override;

  // `text` written at the cursor and the line ended, streamed, when the
  // cursor is at the start of the blank bottom row in the colours the
  // row has (or the stream runs already). False when it cannot be
  // streamed: then the caller writes it.
  bool streamLine(ScreenModel& model, std::string_view text);
  // The same for lines handed over by reference, from the first on: how
  // many were streamed (all, or none when the stream cannot start). The
  // lines wait as they are, and only the last KeptSlots of them are ever
  // made into rows: most of a long chart's lines are skipped unseen, their
  // rows counted and never made.
  std::size_t streamLasting(ScreenModel& model, const LastingLine* lines, std::size_t count);
  // The tails of the lasting lines streamed are about to go: the lines
  // still waiting are made into kept rows now.
  void releaseLasting() { makeWaitingRows(); }
  bool streaming() const { return streaming_; }
  // Puts the rows streamed and still on the screen into `model` (told to
  // no departures) and takes them back from the kept rows.
  void settle(ScreenModel& model);

  // What leaves the terminal tidy after the last frame: its own colours, the
  // cursor shown, on the line below the program's last screen.
  const std::string& closing() const { return closing_; }

  static bool largeEnough(int columns, int rows) { return columns >= MinimumColumns && rows >= MinimumRows; }
  // The first row of the program's screen that a terminal showing
  // `visibleRows` of them shows: the top row whenever the cursor's row can
  // be seen with it, else the rows that end at the cursor's.
  static int viewportTop(int cursorRow, int visibleRows);
  // The SGR sequence for a DOS colour pair (foreground 0-15 on background
  // 0-15); the DOS palette order is mapped onto the ANSI one.
  static std::string colourSequence(int foreground, int background);
  // The line shown while the terminal is too small.
  static std::string sizeLineText(int columns);

 private:
  using Row = std::array<Cell, ScreenModel::Columns>;

  static Row modelRow(const ScreenModel& model, int row);
  int visibleRows() const { return rows_ < ScreenModel::Rows ? rows_ : ScreenModel::Rows; }
  void moveTo(std::string& out, int row, int column);
  void setColours(std::string& out, int foreground, int background);
  // Draws `target` over what viewport row `row` shows.
  void drawRow(std::string& out, int row, const Row& target);
  // Writes `rows` above the viewport: into its top rows, which then move up
  // out of it (the terminal scrolls, or the viewport moves down).
  void pushAbove(std::string& out, const std::vector<Row>& rows);
  // The viewport moves `count` rows down the terminal, scrolling it at the
  // bottom.
  void advance(std::string& out, int count);
  // The terminal scrolls `count` rows up into its history.
  void scrollTerminal(std::string& out, int count);
  void keep(const ScreenModel& model, int row);
  // Starts a stream when the screen allows one (see streamLine).
  bool startStream(ScreenModel& model);
  // The lasting lines waiting, made into kept rows after those kept before
  // them. Whatever reads or adds kept rows makes them first.
  void makeWaitingRows() {
    if (waitingCount_ > 0) makeWaitingRowsNow();
  }
  void makeWaitingRowsNow();
  // Kept rows `rows` more, their slots as good as written: the lines that
  // follow them fill every slot before any is read.
  void skipKeptRows(std::uint64_t rows);
  // The slot for one more kept row, the oldest given up when all are taken.
  std::size_t nextKeptSlot();
  // The same for a ring of KeptSlots slots holding `count` rows from `start`,
  // at most `most` of them.
  static std::size_t nextSlot(std::size_t& start, std::size_t& count, std::size_t most);
  // The kept rows' storage, made at the first row kept.
  void makeKeptRoom();
  // Writes the kept rows above the viewport (as pushAbove) and keeps no
  // more.
  void pushKeptAbove(std::string& out, const std::function<void()>& afterBatch);
  // Draws a kept row of one colour pair over a viewport row that shows
  // blanks, with drawRow's bytes, as it goes up above the viewport.
  void drawKeptRow(std::string& out, int row, const std::uint8_t* codes, std::size_t length, int colours);
  void updateClosing(const ScreenModel& model, int top);

  int columns_;
  int rows_;
  bool started_ = false;      // the terminal's earlier contents were scrolled away
  bool layoutKnown_ = false;  // shown_ and origin_ say what the terminal shows
  bool sizeLineShown_ = false;
  int origin_ = 1;     // the terminal row of the viewport's first row
  int ahead_ = 0;      // the model's top rows already written above the viewport
  bool cleared_ = false;
  std::array<Row, ScreenModel::Rows> shown_{};  // what each viewport row shows

  // The rows that left the screen since the last frame, oldest first, in a
  // ring of at most KeptRows: the codes of each, and the colours its cells
  // share, or -1 when they differ and are kept as planes beside. A chart
  // line is one copy of its codes.
  std::vector<std::uint8_t> keptCodes_;
  std::vector<std::uint8_t> keptLengths_;  // the codes held; blanks after them
  std::vector<int> keptColours_;
  std::vector<std::uint8_t> keptForegrounds_;
  std::vector<std::uint8_t> keptBackgrounds_;
  std::size_t keptStart_ = 0;
  std::size_t keptCount_ = 0;
  // The lasting lines streamed and not yet made into kept rows, oldest
  // first, in a ring of KeptSlots: so many lines make at least as many
  // rows, so when one more comes the oldest is skipped, its rows counted.
  std::vector<LastingLine> waiting_;
  std::size_t waitingStart_ = 0;
  std::size_t waitingCount_ = 0;
  // Beside each waiting line: the rows of all lasting lines up to it and
  // it, from the first; so many lines skipped cost one subtraction.
  std::vector<std::uint64_t> waitingRowsTo_;
  std::uint64_t lastingRows_ = 0;        // of every lasting line streamed
  std::uint64_t waitingRowsBefore_ = 0;  // of those before the waiting ones
  LastingLineSizes lineSize_;

  // Where the terminal's cursor is and which colours it writes in; row 0
  // when unknown.
  // A stream: the rows of the screen it started on that were kept ahead
  // of their leaving, and the rows streamed since; the colours of them all.
  bool streaming_ = false;
  int streamStartRows_ = 0;
  int streamAhead_ = 0;  // ahead_ when the stream started
  std::uint64_t streamed_ = 0;
  int streamColours_ = 0;

  int row_ = 0;
  int column_ = 0;
  int foreground_ = -1;
  int background_ = -1;
  std::string closing_;
};

}  // namespace kinrow
