#include "platform/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/posix_platform.h"
#include "platform/temp_directory.h"

namespace kinrow {
namespace {

// The console of standard output that is no terminal, next to the screen
// model and transcript it is made of, driven by hand: lines streamed past
// the screen must leave the screen and the text exactly as the same lines
// written through the screen's cells.
class Transcripts {
 public:
  Transcripts()
      : in_(::open("/dev/null", O_RDONLY)),
        out_(::open(dir_.at("screen.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)),
        console_(in_, out_, options()) {
    model_.setDepartures(&transcript_);
  }
  ~Transcripts() {
    ::close(in_);
    ::close(out_);
  }

  void writeLine(const std::string& text) {
    console_.writeLine(text);
    model_.write(text);
    model_.lineEnd();
  }
  void write(const std::string& text) {
    console_.write(text);
    model_.write(text);
  }
  void lineEnd() {
    console_.lineEnd();
    model_.lineEnd();
  }
  void moveCursor(int row, int column) {
    console_.moveCursor(row, column);
    model_.moveCursor(row, column);
  }
  void setColour(int foreground) {
    console_.setColour(foreground, -1);
    model_.setColour(foreground, -1);
  }
  void clear() {
    console_.clear();
    model_.clear();
  }
  // A key wait: what is on the screen down to the cursor is written.
  void flush() {
    console_.flush();
    transcript_.keyWait(model_);
    reference_ += transcript_.output();
    transcript_.clearOutput();
  }
  void finish() {
    console_.finish();
    transcript_.finish(model_);
    reference_ += transcript_.output();
    transcript_.clearOutput();
  }

  // Both screens alike, cell by cell, and the cursor.
  void expectSameScreen(const std::string& where) {
    const ScreenModel& streamed = console_.screen();
    ASSERT_EQ(streamed.row(), model_.row()) << where;
    ASSERT_EQ(streamed.column(), model_.column()) << where;
    EXPECT_EQ(streamed.scrolls(), model_.scrolls()) << where;
    for (int r = 1; r <= ScreenModel::Rows; ++r) {
      for (int c = 1; c <= ScreenModel::Columns; ++c) {
        ASSERT_EQ(streamed.cell(r, c), model_.cell(r, c)) << where << ": row " << r << " column " << c << "\n"
                                                          << streamed.dump() << "\n--- written through the cells:\n"
                                                          << model_.dump();
      }
    }
  }
  // The text on standard output (after a flush or the finish) and the
  // text written through the cells.
  std::string streamed() const { return dir_.read("screen.txt"); }
  const std::string& reference() const { return reference_; }

 private:
  static TerminalConsole::Options options() {
    TerminalConsole::Options options;
    options.transcript = true;
    return options;
  }

  test::TempDirectory dir_;
  int in_;
  int out_;
  TerminalConsole console_;
  ScreenModel model_;
  ScreenTranscript transcript_;
  std::string reference_;
};

// Where two long texts part, for a failure message of a useful length.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  if (at == a.size() && at == b.size()) return "";
  const std::size_t from = at < 80 ? 0 : at - 80;
  return "they part at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " and " +
         std::to_string(b.size()) + ":\n" + a.substr(from, 160) + "\n--- written through the cells:\n" +
         b.substr(from, 160);
}

std::string lineOf(std::size_t length, char first) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(first + static_cast<char>(i % 26));
  return text;
}

// The cases a chart's run meets: a screen full of rows written before the
// stream, lines of every length around the row's width (wrapping, exactly
// filling one or two rows, empty, with trailing blanks), a stream shorter
// than the screen and one far longer, and each way a stream ends.
TEST(TerminalConsole, StreamedLinesLeaveTheScreenAndTheTextAsLinesWrittenThroughTheCells) {
  struct Case {
    const char* name;
    int before;    // lines written from the top of a cleared screen first
    int streamed;  // lines then written at the foot of the screen
    std::function<void(Transcripts&)> end;
  };
  const std::vector<Case> cases = {
      {"a prompt and a key wait", 30, 200, [](Transcripts& t) { t.write("Press a key "); t.flush(); }},
      {"a short stream, then a clear", 24, 5, [](Transcripts& t) { t.clear(); }},
      {"a stream of exactly a screen, then a cursor move and a row written over",
       26, 24, [](Transcripts& t) { t.moveCursor(3, 5); t.write("over"); t.lineEnd(); }},
      {"a code outside printable ASCII", 40, 60, [](Transcripts& t) { t.writeLine("glyph \x01 and \xe9 here"); }},
      {"a code outside printable ASCII late in a long line", 25, 40,
       [](Transcripts& t) { t.writeLine(lineOf(70, 'A') + "\x7f" + "xyz"); }},
      {"a colour change", 25, 3, [](Transcripts& t) { t.setColour(15); t.writeLine("bright"); }},
      {"the end", 25, 1000, [](Transcripts&) {}},
      {"a key wait on a full bottom row", 25, 30, [](Transcripts& t) { t.write(lineOf(80, 'a')); t.flush(); }},
  };
  const std::size_t lengths[] = {75, 0, 80, 81, 160, 3, 200, 79, 1, 95};
  for (const Case& c : cases) {
    Transcripts t;
    t.clear();
    for (int i = 0; i < c.before; ++i) t.writeLine("before " + std::to_string(i));
    for (int i = 0; i < c.streamed; ++i) {
      std::string text = lineOf(lengths[static_cast<std::size_t>(i) % std::size(lengths)], 'A' + static_cast<char>(i % 5));
      if (i % 7 == 3) text += "    ";  // trailing blanks
      t.writeLine(text);
    }
    c.end(t);
    t.expectSameScreen(c.name);
    t.writeLine("after");
    t.writeLine("");
    t.flush();
    t.expectSameScreen(c.name);
    t.finish();
    EXPECT_EQ(firstDifference(t.streamed(), t.reference()), "") << c.name;
  }
}

// A stream long enough for the text to be handed to the writer several
// times keeps the rows still on the screen for their settling.
TEST(TerminalConsole, AStreamHandedOutInChunksKeepsTheRowsStillOnTheScreen) {
  Transcripts t;
  for (int i = 0; i < 30; ++i) t.writeLine("");
  for (int i = 0; i < 20000; ++i) t.writeLine(std::to_string(i) + " " + lineOf(static_cast<std::size_t>(60 + i % 40), 'a'));
  t.write("Continue ? ");
  t.flush();
  t.expectSameScreen("after the stream");
  EXPECT_EQ(firstDifference(t.streamed(), t.reference()), "");
  t.finish();
  EXPECT_EQ(firstDifference(t.streamed(), t.reference()), "");
}

// Any mixture of what a program does to the screen, streamed or not.
// The walk's draws are taken one statement at a time, so every compiler
// takes the same walk; the two orders of the draws for one operation's
// arguments (first to last, last to first) give two walks, both taken.
void walkOfOperations(bool leftToRight) {
  std::mt19937 random(1994);
  Transcripts t;
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 20000; ++step) {
    const int what = pick(100);
    if (what < 80) {
      int length = 0;
      int first = 0;
      if (leftToRight) {
        length = pick(170);
        first = pick(20);
      } else {
        first = pick(20);
        length = pick(170);
      }
      std::string text = lineOf(static_cast<std::size_t>(length), 'a' + static_cast<char>(first));
      if (pick(30) == 0 && !text.empty()) text[static_cast<std::size_t>(pick(static_cast<int>(text.size())))] = '\x7f';
      if (pick(5) == 0) text += std::string(static_cast<std::size_t>(pick(6)), ' ');
      t.writeLine(text);
    } else if (what < 86) {
      t.write(lineOf(static_cast<std::size_t>(pick(90)), 'K'));
    } else if (what < 90) {
      t.lineEnd();
    } else if (what < 93) {
      int row = 0;
      int column = 0;
      if (leftToRight) {
        row = 1 + pick(ScreenModel::Rows);
        column = 1 + pick(ScreenModel::Columns);
      } else {
        column = 1 + pick(ScreenModel::Columns);
        row = 1 + pick(ScreenModel::Rows);
      }
      t.moveCursor(row, column);
    } else if (what < 95) {
      t.setColour(pick(2) ? 7 : 15);
    } else if (what < 96) {
      t.clear();
    } else {
      t.flush();
      t.expectSameScreen("step " + std::to_string(step));
      if (::testing::Test::HasFailure()) return;
    }
  }
  t.finish();
  EXPECT_EQ(firstDifference(t.streamed(), t.reference()), "");
}

TEST(TerminalConsole, AnyMixtureOfOperationsEndsAlikeStreamedOrNot) {
  for (const bool leftToRight : {false, true}) {
    SCOPED_TRACE(leftToRight ? "arguments drawn first to last" : "arguments drawn last to first");
    walkOfOperations(leftToRight);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace kinrow

namespace kinrow {
namespace {

// Keys typed under a locale of one byte a character arrive in it: the
// console reads them in the character set it is given, UTF-8 otherwise.
TEST(TerminalConsole, KeysArriveInTheCharsetOfTheLocale) {
  struct Case {
    const char* charset;
    std::string typed;
  };
  for (const Case& c : {Case{"ISO-8859-1", "\xe9\xf1\r"}, Case{"UTF-8", "\xc3\xa9\xc3\xb1\r"},
                        Case{"ANSI_X3.4-1968", "\xc3\xa9\xc3\xb1\r"}}) {
    SCOPED_TRACE(c.charset);
    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    ASSERT_EQ(::write(keys[1], c.typed.data(), c.typed.size()), static_cast<ssize_t>(c.typed.size()));
    ::close(keys[1]);
    const int out = ::open("/dev/null", O_WRONLY);
    {
      TerminalConsole::Options options;
      options.transcript = true;
      options.keyCharset = c.charset;
      TerminalConsole console(keys[0], out, options);
      std::vector<Key> typed;
      while (const std::optional<Key> key = console.takeKey()) typed.push_back(*key);
      EXPECT_EQ(typed, (std::vector<Key>{"\x82", "\xa4", "\r"}));
    }
    ::close(keys[0]);
    ::close(out);
  }
}

}  // namespace
}  // namespace kinrow

namespace kinrow {
namespace {

// Output that cannot be written is told once, with the system's reason,
// on the screen's path and the transcript's; nothing is written after it.
TEST(TerminalConsole, OutputThatCannotBeWrittenIsToldOnce) {
  ignoreBrokenPipes();
  struct Case {
    const char* what;
    bool transcript;
    bool readerGone;  // a pipe with no reader, else /dev/full
    int error;
  };
  const Case cases[] = {
      {"a transcript on a full disk", true, false, ENOSPC},
      {"a transcript into a pipe with no reader", true, true, EPIPE},
      {"a screen on a full disk", false, false, ENOSPC},
      {"a screen into a pipe with no reader", false, true, EPIPE},
  };
  for (const Case& c : cases) {
    int ends[2] = {-1, -1};
    int out = -1;
    if (c.readerGone) {
      ASSERT_EQ(::pipe(ends), 0);
      ::close(ends[0]);
      out = ends[1];
    } else {
      out = ::open("/dev/full", O_WRONLY);
      ASSERT_GE(out, 0);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    std::vector<int> told;
    TerminalConsole::Options options;
    options.transcript = c.transcript;
    options.outputFailed = [&told](int error) { told.push_back(error); };
    {
      TerminalConsole console(in, out, options);
      console.writeLine("the first line");
      console.flush();
      for (int i = 0; i < 3000; ++i) console.writeLine("a line of a long chart " + std::to_string(i));
      console.flush();
      console.finish();
    }
    EXPECT_EQ(told, std::vector<int>{c.error}) << c.what;
    ::close(in);
    ::close(out);
  }
}

}  // namespace
}  // namespace kinrow

namespace kinrow {
namespace {

// Lines handed to a terminal's console by reference end as the same lines
// handed over whole: the same bytes on the terminal, every frame of them,
// with the console's other operations among them in their order, the
// cursor where the lines left it, and tails that are overwritten after
// their release never shown. A console that writes plain text, or shows no
// history, takes whole lines only.
TEST(TerminalConsole, LinesByReferenceWriteWhatWholeLinesWrite) {
  test::TempDirectory dir;
  const int in = ::open("/dev/null", O_RDONLY);
  const int wholeOut = ::open(dir.at("whole").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int lastingOut = ::open(dir.at("lasting").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  {
    TerminalConsole whole(in, wholeOut, TerminalConsole::Options{});
    TerminalConsole lasting(in, lastingOut, TerminalConsole::Options{});
    LastingLines* const lines = lasting.lastingLines();
    ASSERT_NE(lines, nullptr);
    std::mt19937 random(20261225);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<std::string> tails;
    tails.reserve(100000);
    std::size_t released = 0;
    for (int step = 0; step < 40000; ++step) {
      const int what = pick(1000);
      if (what < 980) {
        const int length = pick(12) == 0 ? pick(200) : pick(75);
        std::string& tail = tails.emplace_back();
        for (int i = 0; i < length; ++i) tail.push_back(static_cast<char>(pick(10) == 0 ? 128 + pick(128) : 'a' + pick(26)));
        const std::int64_t number = pick(2) ? -1 : pick(1 << 30);
        lines->add(number, tail);
        std::string text;
        appendLastingLine(text, LastingLine{number, tail.data(), static_cast<std::uint32_t>(tail.size())});
        whole.writeLine(text);
        continue;
      }
      if (what < 984) {
        ASSERT_EQ(lasting.row(), whole.row()) << "step " << step;
        ASSERT_EQ(lasting.column(), whole.column()) << "step " << step;
      } else if (what < 988) {
        lasting.write("Enter <A>bort, or <R>etry ");
        whole.write("Enter <A>bort, or <R>etry ");
      } else if (what < 990) {
        lasting.clear();
        whole.clear();
      } else if (what < 992) {
        const int colour = pick(2) ? 7 : 15;
        lasting.setColour(colour, 0);
        whole.setColour(colour, 0);
      } else if (what < 994) {
        lasting.moveCursor(ScreenModel::Rows, 1);
        whole.moveCursor(ScreenModel::Rows, 1);
      } else {
        lasting.releaseLasting();
        for (std::size_t t = released; t < tails.size(); ++t) std::fill(tails[t].begin(), tails[t].end(), '#');
        released = tails.size();
      }
      // A frame at every other operation: frames come at the console's
      // own key waits, never from the clock, so both get the same ones.
      lasting.flush();
      whole.flush();
    }
    lasting.releaseLasting();
    lasting.finish();
    whole.finish();
  }
  ::close(in);
  ::close(wholeOut);
  ::close(lastingOut);
  const std::string expected = dir.read("whole"), got = dir.read("lasting");
  EXPECT_GT(expected.size(), 100000u);
  EXPECT_TRUE(got == expected) << firstDifference(got, expected);

  TerminalConsole::Options transcript;
  transcript.transcript = true;
  TerminalConsole::Options noHistory;
  noHistory.scrollback = false;
  for (const auto& options : {transcript, noHistory}) {
    const int devNull = ::open("/dev/null", O_RDWR);
    TerminalConsole console(devNull, devNull, options);
    EXPECT_EQ(console.lastingLines(), nullptr);
    ::close(devNull);
  }
}

}  // namespace
}  // namespace kinrow
