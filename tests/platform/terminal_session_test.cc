#include "platform/terminal_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace kinrow {
namespace {

// What is waiting to be read on `fd` now.
std::string pending(int fd) {
  std::string bytes;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 0) != 1 || !(ready.revents & POLLIN)) return bytes;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

bool sameMode(const termios& a, const termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_lflag != b.c_lflag) return false;
  for (int i = 0; i < NCCS; ++i)
    if (a.c_cc[i] != b.c_cc[i]) return false;
  return true;
}

TEST(TerminalSession, RawWhileActiveThenTheClosingAndTheUsersModeOnceEvenWhenRestoredAgain) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(terminal, &before), 0);
  {
    TerminalSession session(terminal, terminal);
    ASSERT_TRUE(session.started());
    termios raw{};
    ASSERT_EQ(::tcgetattr(terminal, &raw), 0);
    EXPECT_FALSE(raw.c_lflag & ICANON);
    EXPECT_FALSE(raw.c_lflag & ECHO);
    EXPECT_TRUE(raw.c_lflag & ISIG);  // Ctrl-C stays a signal
    EXPECT_FALSE(raw.c_iflag & ICRNL);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(pending(master), "");  // the normal screen: nothing sent to enter it

    TerminalSession::setClosing("\x1b[0m\x1b[?25h\x1b[7;1H");
    TerminalSession::restore();
    termios after{};
    ASSERT_EQ(::tcgetattr(terminal, &after), 0);
    EXPECT_TRUE(sameMode(before, after));
    EXPECT_EQ(pending(master), "\x1b[0m\x1b[?25h\x1b[7;1H");

    TerminalSession::restore();  // harmless: nothing sent, the mode stays
    EXPECT_EQ(pending(master), "");
  }
  termios end{};
  ASSERT_EQ(::tcgetattr(terminal, &end), 0);
  EXPECT_TRUE(sameMode(before, end));
  EXPECT_EQ(pending(master), "");
  ::close(terminal);
  ::close(master);
}

TEST(TerminalSession, OutputThatIsNoTerminalGetsNoSequenceAtTheRestore) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const int input = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(input, 0);
  {
    TerminalSession session(input, pipeFds[1]);
    EXPECT_TRUE(session.started());
    TerminalSession::setClosing("\x1b[0m\x1b[?25h\x1b[3;1H");
  }
  EXPECT_EQ(pending(pipeFds[0]), "");
  ::close(input);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

}  // namespace
}  // namespace kinrow
