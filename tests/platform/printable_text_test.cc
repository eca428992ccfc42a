// Outside text as a message shows it: the printable characters of the
// locale's character set, every other character and every stray byte "?".
#include "platform/printable_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>

#include "cli/printable_stream.h"

namespace kinrow {
namespace {

// LC_CTYPE set for the life of the object.
class CharacterSet {
 public:
  explicit CharacterSet(const char* locale) : set_(std::setlocale(LC_CTYPE, locale) != nullptr) {}
  ~CharacterSet() { std::setlocale(LC_CTYPE, "C"); }
  bool set() const { return set_; }

 private:
  bool set_;
};

TEST(PrintableText, OnlyThePrintableCharactersOfTheLocaleStay) {
  struct Case {
    const char* what;
    std::string text;
    std::string utf8;   // under C.UTF-8
    std::string plain;  // under the C locale
  };
  const Case cases[] = {
      {"printable ASCII", "Smith, John (12)", "Smith, John (12)", "Smith, John (12)"},
      {"controls below 32 and 127", "a\x1b[2Jb\x07\x7f\tc\n", "a?[2Jb???c?", "a?[2Jb???c?"},
      {"the one-byte CSI and another 8-bit control as bytes", "a\x9b" "2Jb\x85", "a?2Jb?", "a?2Jb?"},
      {"the 8-bit controls as UTF-8 characters", "a\xc2\x9b" "2J\xc2\x80", "a?2J?", "a??2J??"},
      {"letters", "G\xc3\xa9n\xc3\xa9\x61logie \xe2\x80\xba", "G\xc3\xa9n\xc3\xa9\x61logie \xe2\x80\xba",
       "G??n??alogie ???"},
      {"invalid UTF-8", "a\xff\xfe" "b\xc3(", "a??b?(", "a??b?("},
      {"a character cut short at the end", "ab\xe2\x80", "ab?", "ab??"},
      {"a NUL", std::string("a\0b", 3), "a?b", "a?b"},
      {"no text", "", "", ""},
  };
  {
    CharacterSet utf8("C.UTF-8");
    ASSERT_TRUE(utf8.set()) << "the C.UTF-8 locale is not installed";
    for (const Case& c : cases) EXPECT_EQ(printableText(c.text), c.utf8) << c.what;
  }
  for (const Case& c : cases) EXPECT_EQ(printableText(c.text), c.plain) << c.what << " (C locale)";
  EXPECT_EQ(printableText("one\ntwo\n", true), "one\ntwo\n");
}

// Standard error of the commands: the same rule for every message, with a
// character written in two pieces kept whole.
TEST(PrintableStreamBuffer, FiltersWhatGoesThroughAndKeepsCharactersWhole) {
  CharacterSet utf8("C.UTF-8");
  ASSERT_TRUE(utf8.set());
  std::ostringstream shown;
  {
    cli::PrintableStreamBuffer buffer(shown.rdbuf());
    std::ostream err(&buffer);
    err.setf(std::ios::unitbuf);
    err << "kinrow import: a.ged:5: a further NAME \"Bad\xc2\x9b[2J\" left out\n";
    err << "G\xc3";  // the é cut in two by two writes
    err << "\xa9n\xc3\xa9\x61logie\n";
    err << "tail \xe2\x80";  // cut short at the very end
  }
  EXPECT_EQ(shown.str(),
            "kinrow import: a.ged:5: a further NAME \"Bad?[2J\" left out\n"
            "G\xc3\xa9n\xc3\xa9\x61logie\n"
            "tail ?");
}

}  // namespace
}  // namespace kinrow
