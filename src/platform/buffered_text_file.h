// A text file written through a buffer. A write error is sticky: once the
// buffer could not be written, every later write, flush and the close report
// it, so a quiet flush before a key wait never loses an error.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kinrow {

class BufferedTextFile final : public TextFile {
 public:
  static constexpr std::size_t BufferBytes = 256 * 1024;

  explicit BufferedTextFile(int fd) : fd_(fd), buffer_(new char[BufferBytes]) {}
  ~BufferedTextFile() override;
  BufferedTextFile(const BufferedTextFile&) = delete;
  BufferedTextFile& operator=(const BufferedTextFile&) = delete;

  IoStatus write(std::string_view bytes) override;
  IoStatus writeLine(std::string_view text) override;
  IoStatus flush() override;
  IoStatus close() override;
  std::string failureReason() const override { return reason_; }

 private:
  bool drain();
  void fail(int error);

  // Copies `bytes` behind what the buffer holds; they fit.
  void put(std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }

  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  std::string reason_;
};

}  // namespace kinrow
