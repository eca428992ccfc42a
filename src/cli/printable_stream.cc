#include "cli/printable_stream.h"

#include "platform/printable_text.h"

namespace kinrow::cli {

PrintableStreamBuffer::~PrintableStreamBuffer() {
  passOn(true);
  to_->pubsync();
}

PrintableStreamBuffer::int_type PrintableStreamBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_.push_back(traits_type::to_char_type(c));
  if (pending_.back() == '\n') passOn(false);
  return c;
}

std::streamsize PrintableStreamBuffer::xsputn(const char* bytes, std::streamsize count) {
  pending_.append(bytes, static_cast<std::size_t>(count));
  if (pending_.size() >= 4096) passOn(false);
  return count;
}

int PrintableStreamBuffer::sync() {
  passOn(false);
  return to_->pubsync();
}

void PrintableStreamBuffer::passOn(bool final) {
  if (pending_.empty()) return;
  std::string shown;
  const std::size_t taken = appendPrintable(shown, pending_, true, final);
  pending_.erase(0, taken);
  to_->sputn(shown.data(), static_cast<std::streamsize>(shown.size()));
}

}  // namespace kinrow::cli
