#include "text/data_controls.h"

#include <gtest/gtest.h>

namespace kinrow {
namespace {

TEST(DataControls, ControlsFromDataBecomeQuestionMarksTheChartsOwnStay) {
  struct Case {
    std::string line;
    std::string written;
  };
  const Case cases[] = {
      {"SMITH, \x1b[2JEve (1)", "SMITH, ?[2JEve (1)"},
      {std::string("a\x00" "b\x7f" "c\x07", 6), "a?b?c?"},
      {"\x80\x9b\xff plain", "\x80\x9b\xff plain"},  // characters, not controls
      {"\f", "\f"},                                   // the charts' form feed
      {"\r          Spouse:  Mary", "\r          Spouse:  Mary"},  // their opening CR
      {"ab\rcd\n", "ab?cd?"},                         // a CR or LF inside is data's
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holdsDataControl(c.line), c.line != c.written) << c.line;
    EXPECT_EQ(withoutDataControls(c.line), c.written) << c.line;
  }
}

// Lines are looked at several bytes at a time: a control is found at any
// place in a long line, of every code that is one, and no other code is
// taken for one, whatever stands beside it.
TEST(DataControls, AControlIsFoundAtAnyPlaceOfALongLine) {
  const std::string plain = "ABCDEFGHIJKLMNOPQRSTUVWXYZ \x80\x9b\xff\x7e~ ";
  EXPECT_FALSE(holdsDataControl(plain));
  for (int code = 0; code < 256; ++code) {
    for (std::size_t at = 0; at < plain.size(); ++at) {
      std::string line = plain;
      line[at] = static_cast<char>(code);
      const bool control = code < 32 || code == 127;
      // The opening carriage return is the charts' own.
      const bool expected = control && !(at == 0 && code == '\r');
      ASSERT_EQ(holdsDataControl(line), expected) << "code " << code << " at " << at;
      ASSERT_EQ(withoutDataControls(line) != line, expected) << "code " << code << " at " << at;
    }
  }
}

}  // namespace
}  // namespace kinrow
