// A text file written through a buffer; a full buffer is written by an
// OrderedWriter while the next one fills, so a long chart's writes do not
// hold the program up. A write error is sticky: once a buffer could not be
// written, every later write, flush and the close report it, so a quiet
// flush before a key wait never loses an error. A failed write is known to
// the program when the writer has made it: at the latest when its queue is
// full again after it (OrderedWriter::DefaultQueued buffers later), and at
// the next flush or the close, which wait for everything handed over.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ordered_writer.h"
#include "platform/platform.h"
#include "text/short_copy.h"

namespace kinrow {

class BufferedTextFile final : public TextFile {
 public:
  static constexpr std::size_t BufferBytes = 256 * 1024;

  explicit BufferedTextFile(int fd);
  ~BufferedTextFile() override;
  BufferedTextFile(const BufferedTextFile&) = delete;
  BufferedTextFile& operator=(const BufferedTextFile&) = delete;

  IoStatus write(std::string_view bytes) override;
  IoStatus writeLine(std::string_view text) override;
  IoStatus flush() override;
  IoStatus close() override;
  std::string failureReason() const override { return reason_; }
  bool outOfSpace() const override { return outOfSpace_; }

 private:
  // Hands what the buffer holds to the writer; false once a write failed.
  bool drain();
  void fail(int error);

  // Copies `bytes` behind what the buffer holds; they fit.
  void put(std::string_view bytes) {
    copyShort(buffer_.bytes.get() + buffer_.used, bytes.data(), bytes.size());
    buffer_.used += bytes.size();
  }

  int fd_;
  ByteBuffer buffer_;
  bool failed_ = false;
  bool outOfSpace_ = false;  // the first failed write found the disk full
  std::string reason_;
  // Declared last: destroyed first, so its worker is done before the
  // buffer and the descriptor go.
  OrderedWriter writer_;
};

}  // namespace kinrow
