// Standard error as the commands write their messages to it: every message
// quotes outside text (a line of a GEDCOM file, a file name, what a system
// call or a printer command said), so whatever goes through shows only the
// printable characters of the locale's character set, each other one as
// "?" (printableText), line ends kept.
#pragma once

#include <streambuf>
#include <string>

namespace kinrow::cli {

class PrintableStreamBuffer final : public std::streambuf {
 public:
  explicit PrintableStreamBuffer(std::streambuf* to) : to_(to) {}
  ~PrintableStreamBuffer() override;
  PrintableStreamBuffer(const PrintableStreamBuffer&) = delete;
  PrintableStreamBuffer& operator=(const PrintableStreamBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  // Passes on all that was written, but for a character cut short at its
  // end, which waits for the rest of its bytes.
  int sync() override;

 private:
  void passOn(bool final);

  std::streambuf* to_;
  std::string pending_;
};

}  // namespace kinrow::cli
