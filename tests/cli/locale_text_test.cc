#include "cli/locale_text.h"

#include <gtest/gtest.h>

#include "cli/chart_command.h"

namespace kinrow::cli {
namespace {

TEST(LocaleText, CodePage437InTheLocalesCharacterSet) {
  struct Case {
    std::string charset;
    std::string cp437, shown;
  } cases[] = {
      {"UTF-8", "Dub\x82", "Dubé"},
      {"UTF-8", "\x01\x1b[2J", "☺←[2J"},  // no control reaches the terminal
      {"ISO-8859-1", "Dub\x82 M\x81ller", "Dub\xe9 M\xfcller"},
      {"ISO-8859-1", "\xc9\x1b", "??"},  // a box-drawing code and a control
      {"ANSI_X3.4-1968", "Dub\x82 \x9b", "Dube ?"},  // plain letters, else "?"
  };
  for (const Case& c : cases) EXPECT_EQ(LocaleText(c.charset)(c.cp437), c.shown) << c.charset;
}

TEST(LocaleText, StandardOutputGetsTheChartFilesLinesWithLineFeeds) {
  // The descendant chart's first spouse line starts with a carriage return
  // of its own; on standard output it goes.
  const std::string file = "     1> Richard   ASHFORD\r\n\r         Spouse:  Joan\r\n \r\n";
  const std::string text = ChartCommandOutput::asLocaleText(file);
  EXPECT_EQ(text, "     1> Richard   ASHFORD\n         Spouse:  Joan\n \n");
}

}  // namespace
}  // namespace kinrow::cli
