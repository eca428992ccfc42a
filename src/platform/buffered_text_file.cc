#include "platform/buffered_text_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fd_io.h"

namespace kinrow {

namespace {

ByteBuffer newBuffer() {
  ByteBuffer buffer;
  buffer.bytes.reset(new char[BufferedTextFile::BufferBytes]);
  buffer.capacity = BufferedTextFile::BufferBytes;
  return buffer;
}

OrderedWriter::Options writerOptions() {
  OrderedWriter::Options options;
  // A chart that never fills the buffer is written at its close (a buffer
  // is handed over a line short of full).
  options.workerFrom = BufferedTextFile::BufferBytes / 2;
  // The program fills the buffers the worker wrote. Let go of by the
  // worker's processor (here and in the transcript), a chart of a million
  // entries with standard output on a file takes 80 ms instead of 137.
  options.letGo = true;
  return options;
}

}  // namespace

BufferedTextFile::BufferedTextFile(int fd)
    : fd_(fd), buffer_(newBuffer()), writer_(
          [fd](std::uint64_t, const char* bytes, std::size_t size) { return writeAll(fd, bytes, size) ? 0 : errno; },
          writerOptions()) {}

BufferedTextFile::~BufferedTextFile() {
  if (fd_ >= 0) (void)close();
}

bool BufferedTextFile::drain() {
  if (failed_) return false;
  if (buffer_.used == 0) return true;
  const int error = writer_.handOver(buffer_);
  // The first buffers come back without room.
  if (buffer_.capacity == 0) buffer_ = newBuffer();
  if (error != 0) fail(error);
  return !failed_;
}

IoStatus BufferedTextFile::write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return IoStatus::Other;
  // What does not fit goes in as far as it does, a buffer at a time.
  while (buffer_.used + bytes.size() > BufferBytes) {
    const std::size_t room = BufferBytes - buffer_.used;
    put(bytes.substr(0, room));
    bytes.remove_prefix(room);
    if (!drain()) return IoStatus::Other;
  }
  put(bytes);
  return IoStatus::Ok;
}

IoStatus BufferedTextFile::writeLine(std::string_view text) {
  if (fd_ < 0 || failed_) return IoStatus::Other;
  if (buffer_.used + text.size() + 2 > BufferBytes) {
    if (!drain()) return IoStatus::Other;
    // A line longer than the buffer takes the way of any long text.
    if (text.size() + 2 > BufferBytes) {
      const IoStatus status = write(text);
      return status == IoStatus::Ok ? write("\r\n") : status;
    }
  }
  // Through a local pointer and length: a store of a char through the
  // buffer could be a store to `used` as far as the compiler knows.
  const std::size_t used = buffer_.used;
  char* to = buffer_.bytes.get() + used;
  copyShort(to, text.data(), text.size());
  to[text.size()] = '\r';
  to[text.size() + 1] = '\n';
  buffer_.used = used + text.size() + 2;
  return IoStatus::Ok;
}

IoStatus BufferedTextFile::flush() {
  if (fd_ < 0) return IoStatus::Other;
  if (!drain()) return IoStatus::Other;
  if (const int error = writer_.settle(); error != 0) fail(error);
  return failed_ ? IoStatus::Other : IoStatus::Ok;
}

IoStatus BufferedTextFile::close() {
  if (fd_ < 0) return IoStatus::Other;
  bool ok = drain();
  if (const int error = writer_.close(); error != 0) {
    fail(error);
    ok = false;
  }
  if (::close(fd_) != 0) {
    if (ok) fail(errno);
    ok = false;
  }
  fd_ = -1;
  return ok ? IoStatus::Ok : IoStatus::Other;
}

void BufferedTextFile::fail(int error) {
  // The first error is the one that lost the text.
  if (!failed_) {
    reason_ = std::strerror(error);
    outOfSpace_ = error == ENOSPC || error == EDQUOT;
  }
  failed_ = true;
}

}  // namespace kinrow
