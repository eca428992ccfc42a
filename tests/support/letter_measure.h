// A measure of text without a font, for the layouts' geometry alone: every
// letter (a character of several UTF-8 bytes is one) the same width.
#pragma once

#include <string_view>

#include "picture/text_measure.h"

namespace kinrow::test {

// Every letter `plain` of the size wide, `bold` in bold.
class LetterMeasure : public picture::TextMeasure {
 public:
  LetterMeasure(double plain, double bold) : plain_(plain), bold_(bold) {}

  double width(std::string_view utf8, const picture::Font& font) const override {
    double letters = 0;
    for (char c : utf8)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++letters;
    return letters * (font.bold ? bold_ : plain_) * font.size;
  }

 private:
  double plain_, bold_;
};

}  // namespace kinrow::test
