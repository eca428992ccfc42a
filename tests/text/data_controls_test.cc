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

}  // namespace
}  // namespace kinrow
