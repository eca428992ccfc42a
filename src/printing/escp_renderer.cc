#include "printing/escp_renderer.h"

#include <algorithm>

namespace kinrow::printing {

namespace {

constexpr std::uint8_t ESC = 27;
constexpr int Pica = UnitsPerInch / 10;
constexpr int Elite = UnitsPerInch / 12;
constexpr int Fifteen = UnitsPerInch / 15;
// A page shorter than this (a nonsense option) would hold no line at all.
constexpr int ShortestPage = UnitsPerInch / 2;
constexpr int TabColumns = 8;
// ESC "D" takes at most 32 tab stops, ESC "B" and ESC "b" 16; a longer list
// ends there as it does in the printer.
constexpr std::uint32_t LongestStopList = 32;

// The parameters of an ESC command the printer knows, for the commands that
// have any; other commands are ESC and one byte.
int parameterCount(std::uint8_t command) {
  switch (command) {
    case '$': case '\\': case '?': case 'e': case 'f':
      return 2;
    case ':': case '&': case '(':
      return 3;
    case '*':
      return 3;  // m nL nH, then the image data
    case 'K': case 'L': case 'Y': case 'Z': case '^':
      return 2;  // nL nH, then the image data
    case ' ': case '!': case '%': case '-': case '/': case '3': case 'A': case 'C': case 'I': case 'J':
    case 'N': case 'Q': case 'R': case 'S': case 'U': case 'W': case 'a': case 'i': case 'j': case 'k':
    case 'l': case 'm': case 'p': case 'q': case 'r': case 's': case 't': case 'w': case 'x': case '+':
    case 25:  // EM: cut-sheet feeder control
      return 1;
    default:
      return 0;
  }
}

}  // namespace

EscpRenderer::EscpRenderer(PageSink& sink, RenderOptions options)
    : sink_(sink), pageLength_(std::max(options.pageLength, ShortestPage)) {}

void EscpRenderer::initialise() {
  basePitch_ = Pica;
  condensed_ = false;
  leftMargin_ = 0;
  rightMargin_ = DefaultRightMargin;
  lineSpacing_ = UnitsPerInch / 6;
}

int EscpRenderer::pitch() const {
  if (!condensed_) return basePitch_;
  // Condensed pica is 17.14 characters per inch, condensed elite 20; there
  // is no condensed 15 cpi.
  if (basePitch_ == Pica) return 21;
  if (basePitch_ == Elite) return 18;
  return basePitch_;
}

void EscpRenderer::feed(std::string_view bytes) {
  for (char c : bytes) {
    const auto code = static_cast<std::uint8_t>(c);
    switch (state_) {
      case State::Text:
        text(code);
        break;
      case State::Escape:
        escape(code);
        break;
      case State::Parameters:
        parameters_[parametersRead_++] = code;
        if (parametersRead_ == parametersNeeded_) {
          state_ = State::Text;
          command(command_, parameters_);
        }
        break;
      case State::SkipData:
        if (--skip_ == 0) state_ = State::Text;
        break;
      case State::UntilNul:
        if (code == 0 || --skip_ == 0) state_ = State::Text;
        break;
    }
  }
}

void EscpRenderer::text(std::uint8_t code) {
  switch (code) {
    case ESC:
      state_ = State::Escape;
      return;
    case '\r':
      x_ = leftMargin_;
      return;
    case '\n':
    case '\v':  // with no vertical tabs set, VT is a line feed
      x_ = leftMargin_;
      lineFeed(lineSpacing_);
      return;
    case '\f':
      formFeed();
      return;
    case '\b':
      if (x_ - pitch() >= leftMargin_) x_ -= pitch();
      return;
    case '\t': {
      const int cell = pitch();
      const int column = (x_ - leftMargin_) / cell;
      const int next = leftMargin_ + (column / TabColumns + 1) * TabColumns * cell;
      if (next + cell <= rightMargin_) x_ = next;
      return;
    }
    case 15:  // SI
      condensed_ = true;
      return;
    case 18:  // DC2
      condensed_ = false;
      return;
    case 127:
      return;
    default:
      // The other control codes (NUL, BEL, SO, DC4, CAN, ...) change
      // nothing the page shows.
      if (code < 32) return;
      print(code);
  }
}

void EscpRenderer::escape(std::uint8_t code) {
  command_ = code;
  parametersNeeded_ = parameterCount(code);
  parametersRead_ = 0;
  if (parametersNeeded_ > 0) {
    state_ = State::Parameters;
    return;
  }
  state_ = State::Text;
  switch (code) {
    case 'D':  // horizontal tab stops, NUL-ended
    case 'B':  // vertical tab stops
    case 'b':  // vertical format unit channels
      state_ = State::UntilNul;
      skip_ = LongestStopList + 1;
      return;
    default:
      command(code, parameters_);
  }
}

void EscpRenderer::command(std::uint8_t code, const std::uint8_t* p) {
  const int n = p[0];
  const std::uint32_t count = p[0] + 256u * p[1];
  switch (code) {
    case '@':
      initialise();
      x_ = leftMargin_;
      return;
    case 'P':
      basePitch_ = Pica;
      return;
    case 'M':
      basePitch_ = Elite;
      return;
    case 'g':
      basePitch_ = Fifteen;
      return;
    case 15:  // ESC SI, condensed as SI
      condensed_ = true;
      return;
    case 'l': {
      // Margins are set in columns of the pitch in force; a margin that
      // leaves no column between the two is refused, as the printer does.
      const int margin = n * pitch();
      if (margin + pitch() > rightMargin_) return;
      const bool atLineStart = x_ == leftMargin_;
      leftMargin_ = margin;
      if (atLineStart || x_ < leftMargin_) x_ = leftMargin_;
      return;
    }
    case 'Q': {
      const int margin = n * pitch();
      if (margin < leftMargin_ + pitch()) return;
      rightMargin_ = margin;
      return;
    }
    case '0':
      lineSpacing_ = UnitsPerInch / 8;
      return;
    case '1':
      lineSpacing_ = UnitsPerInch * 7 / 72;
      return;
    case '2':
      lineSpacing_ = UnitsPerInch / 6;
      return;
    case '3':
      lineSpacing_ = n * 2;  // n/180 inch
      return;
    case 'A':
      lineSpacing_ = n * 6;  // n/60 inch
      return;
    case 'J':
      lineFeed(n * 2);  // n/180 inch now, without a carriage return
      return;
    case 'C':
      // Page length in lines, or with a 0 in whole inches, one more byte.
      // The paper in use decides the page length here, so both are read
      // and left alone.
      if (n == 0) {
        skip_ = 1;
        state_ = State::SkipData;
      }
      return;
    case '$': {
      const int position = leftMargin_ + static_cast<int>(count) * 6;  // 1/60 inch
      if (position + pitch() <= rightMargin_) x_ = position;
      return;
    }
    case '*': {
      // Bit image: nL + 256 nH columns of 1, 3 or 6 bytes by the density.
      const std::uint32_t columns = p[1] + 256u * p[2];
      const std::uint32_t perColumn = n < 32 ? 1 : (n < 64 ? 3 : 6);
      skip_ = columns * perColumn;
      if (skip_ > 0) state_ = State::SkipData;
      return;
    }
    case 'K': case 'L': case 'Y': case 'Z':
      skip_ = count;
      if (skip_ > 0) state_ = State::SkipData;
      return;
    case '^':
      skip_ = count * 2;
      if (skip_ > 0) state_ = State::SkipData;
      return;
    case '(': {
      // Extended command: ESC ( c nL nH, then nL + 256 nH bytes. The
      // command letter has been read as the first parameter.
      skip_ = p[1] + 256u * p[2];
      if (skip_ > 0) state_ = State::SkipData;
      return;
    }
    default:
      return;
  }
}

void EscpRenderer::print(std::uint8_t code) {
  const int cell = pitch();
  if (x_ + cell > rightMargin_ && x_ > leftMargin_) {
    x_ = leftMargin_;
    lineFeed(lineSpacing_);
  }
  // The line spacing may have grown since the last line feed: a line that
  // would now reach past the form length goes on the next page.
  if (y_ > 0 && y_ + lineSpacing_ > pageLength_) {
    emitPage();
    y_ = 0;
  }
  if (code != ' ' && code != 255) printed_ = true;
  if (cells_ < MaxCellsPerPage) {
    ++cells_;
    if (page_.lines.empty() || page_.lines.back().top != y_) page_.lines.push_back(PrintLine{y_, lineSpacing_, {}});
    PrintLine& line = page_.lines.back();
    if (line.runs.empty() || line.runs.back().pitch != cell || line.runs.back().right() != x_) {
      line.runs.push_back(TextRun{x_, cell, {}});
    }
    line.runs.back().codes.push_back(static_cast<char>(code));
  }
  x_ += cell;
}

void EscpRenderer::lineFeed(int distance) {
  y_ += distance;
  // A line that would reach past the form length goes on the next page.
  if (y_ + lineSpacing_ > pageLength_) {
    emitPage();
    y_ = 0;
  }
}

void EscpRenderer::formFeed() {
  emitPage();
  y_ = 0;
  x_ = leftMargin_;
}

void EscpRenderer::emitPage() {
  sink_.page(page_);
  ++pages_;
  page_.lines.clear();
  cells_ = 0;
  printed_ = false;
}

void EscpRenderer::finish() {
  // A stream cut inside an escape sequence ends with the sequence unread.
  state_ = State::Text;
  if (printed_) emitPage();
  page_.lines.clear();
  cells_ = 0;
}

}  // namespace kinrow::printing
