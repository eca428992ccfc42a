// An ESC/P printer on continuous paper, as far as the charts drive one:
// the bytes of a printer stream in, finished pages out. Printable codes are
// code page 437 characters; CR, LF, FF, BS, HT, SI (condensed), DC2
// (condensed off), ESC "P" (10 characters per inch), ESC "M" (12), ESC "g"
// (15), ESC "l" n / ESC "Q" n (left and right margin in columns of the pitch
// in force), ESC "0" / "1" / "2" / "3" n / "A" n (line spacing), ESC "J" n
// (paper feed), ESC "$" (absolute position) and ESC "@" (initialise) take
// effect. Every other code is skipped the way a printer skips it, with its
// parameters and data where the command has them.
//
// Text past the right margin continues on the next line; FF ejects the page
// and printing goes on at the top of the next one; a page with no FF runs on
// to the next at the page length. Memory is bounded whatever the stream: a
// page holds at most MaxCellsPerPage characters, and pages are handed to the
// sink as they are finished.
#pragma once

#include <cstdint>
#include <string_view>

#include "printing/page_model.h"

namespace kinrow::printing {

class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void page(const Page& page) = 0;
};

struct RenderOptions {
  // The form length: lines that would pass it go on the next page.
  int pageLength = 11 * UnitsPerInch;
};

class EscpRenderer {
 public:
  // Characters a page holds at most; more printed on it (overprinting the
  // same line without end) are dropped.
  static constexpr int MaxCellsPerPage = 1 << 18;
  // The right margin of a printer just switched on: 80 columns of pica.
  static constexpr int DefaultRightMargin = 8 * UnitsPerInch;

  EscpRenderer(PageSink& sink, RenderOptions options);

  void feed(std::string_view bytes);
  // The end of the stream: the last page goes to the sink when something
  // was printed on it (paper that only moved is not ejected as a page).
  void finish();

  int pagesFinished() const { return pages_; }

 private:
  enum class State { Text, Escape, Parameters, SkipData, UntilNul };

  void initialise();
  void text(std::uint8_t code);
  void escape(std::uint8_t command);
  void command(std::uint8_t command, const std::uint8_t* parameters);
  void print(std::uint8_t code);
  void lineFeed(int distance);
  void formFeed();
  void emitPage();
  int pitch() const;

  PageSink& sink_;
  int pageLength_;

  // The printer's settings.
  int basePitch_ = 36;  // pica; 30 for elite, 24 for 15 cpi
  bool condensed_ = false;
  int leftMargin_ = 0;
  int rightMargin_ = DefaultRightMargin;
  int lineSpacing_ = UnitsPerInch / 6;

  // The print position and the page being printed.
  int x_ = 0;
  int y_ = 0;
  Page page_;
  int cells_ = 0;
  bool printed_ = false;  // a character other than a blank is on the page
  int pages_ = 0;

  // The escape sequence being read.
  State state_ = State::Text;
  std::uint8_t command_ = 0;
  std::uint8_t parameters_[3] = {0, 0, 0};
  int parametersRead_ = 0;
  int parametersNeeded_ = 0;
  std::uint32_t skip_ = 0;
};

}  // namespace kinrow::printing
