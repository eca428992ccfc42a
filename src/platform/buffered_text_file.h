// A text file written through a buffer. A write error is sticky: once the
// buffer could not be written, every later write, flush and the close report
// it, so a quiet flush before a key wait never loses an error.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kinrow {

class BufferedTextFile final : public TextFile {
 public:
  static constexpr std::size_t BufferBytes = 64 * 1024;

  explicit BufferedTextFile(int fd) : fd_(fd) { buffer_.reserve(BufferBytes); }
  ~BufferedTextFile() override;
  BufferedTextFile(const BufferedTextFile&) = delete;
  BufferedTextFile& operator=(const BufferedTextFile&) = delete;

  IoStatus write(std::string_view bytes) override;
  IoStatus writeLine(std::string_view text) override;
  IoStatus flush() override;
  IoStatus close() override;

 private:
  bool drain();

  int fd_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace kinrow
