// How wide a text is and where its lines break: what a chart asks of the
// fonts while it lays out. printing::Canvas answers from the very fonts it
// draws with (Pango over cairo); a test may answer with fixed widths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "picture/picture.h"

namespace kinrow::picture {

// How far the house's letters reach above and below the baseline, as
// shares of the size (DejaVu Sans and Noto Sans CJK, with a little to
// spare): a line of text of size s needs s * (Ascent + Descent).
constexpr double Ascent = 0.93;
constexpr double Descent = 0.24;

// The ellipsis a text too wide for its room ends in: U+2026.
constexpr std::string_view Ellipsis = "\xE2\x80\xA6";

// The text as it can be drawn on one line: malformed UTF-8, control
// characters (C0, DEL, C1) and the line and paragraph separators each
// become U+FFFD, a tab or line end a blank. What a file held never reaches
// a font library or an XML file as bytes they would refuse or act on.
std::string drawableText(std::string_view utf8);

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;

  // The advance width of one line of text, in points.
  virtual double width(std::string_view utf8, const Font& font) const = 0;

  // The text in lines no wider than `room`, broken only where a line may
  // break (between words; between two Chinese or Japanese characters), the
  // blanks at the breaks dropped, so no word is ever cut. Only a word wider
  // than `room` on its own is shortened, to the letters that fit and an
  // ellipsis. Empty for an empty text. This one breaks at blanks alone;
  // the canvas's breaks by Unicode's rules.
  virtual std::vector<std::string> wrap(std::string_view utf8, double room, const Font& font) const;

  // One line: the text itself when it fits in `room`, else as many whole
  // letters as fit followed by an ellipsis (nothing when not even that fits).
  virtual std::string fit(std::string_view utf8, double room, const Font& font) const;
};

}  // namespace kinrow::picture
