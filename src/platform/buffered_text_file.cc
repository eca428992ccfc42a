#include "platform/buffered_text_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/fd_io.h"

namespace kinrow {

BufferedTextFile::~BufferedTextFile() {
  if (fd_ >= 0) (void)close();
}

bool BufferedTextFile::drain() {
  if (failed_) return false;
  if (used_ != 0 && !writeAll(fd_, buffer_.get(), used_)) fail(errno);
  // What could not be written is given up: the error is what is kept.
  used_ = 0;
  return !failed_;
}

IoStatus BufferedTextFile::write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return IoStatus::Other;
  if (used_ + bytes.size() > BufferBytes) {
    if (!drain()) return IoStatus::Other;
    if (bytes.size() >= BufferBytes) {
      if (!writeAll(fd_, bytes.data(), bytes.size())) fail(errno);
      return failed_ ? IoStatus::Other : IoStatus::Ok;
    }
  }
  put(bytes);
  return IoStatus::Ok;
}

IoStatus BufferedTextFile::writeLine(std::string_view text) {
  // A line that fits in the buffer goes in as it would joined; a longer one
  // takes the joined way.
  if (text.size() + 2 >= BufferBytes) return TextFile::writeLine(text);
  if (fd_ < 0 || failed_) return IoStatus::Other;
  if (used_ + text.size() + 2 > BufferBytes && !drain()) return IoStatus::Other;
  put(text);
  buffer_[used_++] = '\r';
  buffer_[used_++] = '\n';
  return IoStatus::Ok;
}

IoStatus BufferedTextFile::flush() {
  if (fd_ < 0) return IoStatus::Other;
  return drain() ? IoStatus::Ok : IoStatus::Other;
}

IoStatus BufferedTextFile::close() {
  if (fd_ < 0) return IoStatus::Other;
  bool ok = drain();
  if (::close(fd_) != 0) {
    if (ok) fail(errno);
    ok = false;
  }
  fd_ = -1;
  return ok ? IoStatus::Ok : IoStatus::Other;
}

void BufferedTextFile::fail(int error) {
  // The first error is the one that lost the text.
  if (!failed_) reason_ = std::strerror(error);
  failed_ = true;
}

}  // namespace kinrow
