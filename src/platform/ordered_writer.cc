#include "platform/ordered_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include "platform/worker_thread.h"

namespace kinrow {

namespace {

// A written buffer's bytes are pushed out of the worker's processor caches
// before the program fills the buffer again. Otherwise every piece the
// program stores into it first has to be taken back from the other
// processor. Where the processor has no weakly ordered flush, the buffer is
// left as it is.
#if defined(__x86_64__)

bool canFlushLines() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  return (b & (1u << 23)) != 0;  // CLFLUSHOPT
}

__attribute__((target("clflushopt"))) void flushLines(const char* bytes, std::size_t size) {
  constexpr std::size_t Line = 64;
  for (std::size_t at = 0; at < size; at += Line) _mm_clflushopt(const_cast<char*>(bytes + at));
  _mm_sfence();
}

void letGo(const char* bytes, std::size_t size) {
  static const bool can = canFlushLines();
  if (can) flushLines(bytes, size);
}

#else

void letGo(const char*, std::size_t) {}

#endif

bool overlaps(std::uint64_t offset, std::size_t size, std::uint64_t from, std::uint64_t to) {
  return offset != OrderedWriter::Behind && size != 0 && from < offset + size && offset < to;
}

}  // namespace

OrderedWriter::OrderedWriter(WriteFunction write, Options options) : write_(std::move(write)), options_(std::move(options)) {
  options_.queued = std::max<std::size_t>(options_.queued, 1);
  options_.bufferBytes = std::max<std::size_t>(options_.bufferBytes, 1);
}

OrderedWriter::~OrderedWriter() { (void)close(); }

void OrderedWriter::writeBytes(std::uint64_t offset, const char* bytes, std::size_t size, std::uint64_t number) {
  int error;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    error = error_;
  }
  bool synced = false;
  if (error == 0 && size != 0) {
    error = write_(offset, bytes, size);
    sinceSync_ += size;
    if (error == 0 && options_.sync && options_.syncEvery != 0 && sinceSync_ >= options_.syncEvery) {
      sinceSync_ = 0;
      error = options_.sync();
      synced = true;
    }
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  if (error_ == 0) error_ = error;
  if (synced) ++syncs_;
  writtenUpTo_ = number;
}

void OrderedWriter::writeOut(const Piece& piece, bool onWorker) {
  const ByteBuffer& buffer = piece.buffer;
  writeBytes(piece.offset, buffer.bytes.get(), buffer.used, piece.number);
  // A buffer written where it was filled stays with that processor.
  if (onWorker && options_.letGo) letGo(buffer.bytes.get(), buffer.used);
}

int OrderedWriter::handOver(ByteBuffer& buffer, std::uint64_t offset) {
  if (buffer.used == 0) return failure();
  if (!tried_ && !inLine() && buffer.used >= options_.workerFrom) {
    tried_ = true;
    worker_ = startWorkerThread([this] { work(); });
  }
  Piece piece{std::move(buffer), offset, ++handed_};
  if (!worker_) {
    // Before the worker, and without one, the queue is empty: writing here
    // keeps the order.
    writeOut(piece, false);
    buffer = std::move(piece.buffer);
    buffer.used = 0;
    return failure();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  written_.wait(lock, [this] { return queue_.size() < options_.queued; });
  queue_.push_back(std::move(piece));
  buffer = ByteBuffer{};
  if (!done_.empty()) {
    buffer = std::move(done_.front());
    done_.pop_front();
  }
  const int error = error_;
  lock.unlock();
  wake_.notify_one();
  return error;
}

void OrderedWriter::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return !queue_.empty() || stopping_; });
    // What was queued before the stop is written first.
    if (queue_.empty()) return;
    // The first piece of the queue stays where it is until the worker takes
    // it off (a deque keeps its elements in place as it grows at the back);
    // meanwhile both only read it (the program for a wait).
    const Piece& piece = queue_.front();
    lock.unlock();
    writeOut(piece, true);
    lock.lock();
    done_.push_back(std::move(queue_.front().buffer));
    done_.back().used = 0;
    queue_.pop_front();
    written_.notify_all();
  }
}

void OrderedWriter::handOverFilling() {
  (void)handOver(filling_, fillingOffset_);
  if (filling_.capacity == 0) {
    filling_.bytes.reset(new char[options_.bufferBytes]);
    filling_.capacity = options_.bufferBytes;
  }
}

int OrderedWriter::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    if (filling_.used != 0) {
      const bool follows = fillingOffset_ == Behind ? offset == Behind : offset == fillingOffset_ + filling_.used;
      if (!follows || filling_.used == filling_.capacity) handOverFilling();
    }
    // In line, a write of a buffer or more with nothing in hand is made
    // from where it lies: a copy would gain nothing.
    if (filling_.used == 0 && bytes.size() >= options_.bufferBytes && inLine()) {
      writeBytes(offset, reinterpret_cast<const char*>(bytes.data()), bytes.size(), ++handed_);
      break;
    }
    if (filling_.capacity == 0) {
      filling_.bytes.reset(new char[options_.bufferBytes]);
      filling_.capacity = options_.bufferBytes;
    }
    if (filling_.used == 0) fillingOffset_ = offset;
    const std::size_t part = std::min(bytes.size(), filling_.capacity - filling_.used);
    std::memcpy(filling_.bytes.get() + filling_.used, bytes.data(), part);
    filling_.used += part;
    if (offset != Behind) offset += part;
    bytes = bytes.subspan(part);
  }
  return failure();
}

int OrderedWriter::waitFor(std::uint64_t from, std::uint64_t to) {
  if (overlaps(fillingOffset_, filling_.used, from, to)) handOverFilling();
  if (!worker_) return failure();
  std::unique_lock<std::mutex> lock(mutex_);
  std::uint64_t last = 0;
  for (const Piece& piece : queue_)
    if (overlaps(piece.offset, piece.buffer.used, from, to)) last = piece.number;
  written_.wait(lock, [&] { return writtenUpTo_ >= last; });
  return error_;
}

int OrderedWriter::settle() {
  if (filling_.used != 0) handOverFilling();
  if (!worker_) return failure();
  std::unique_lock<std::mutex> lock(mutex_);
  written_.wait(lock, [this] { return queue_.empty(); });
  return error_;
}

int OrderedWriter::close() {
  const int error = settle();
  stopWorkerThread(worker_, mutex_, stopping_, wake_);
  closed_ = true;
  return error;
}

int OrderedWriter::failure() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

std::string OrderedWriter::reason() const {
  const int error = failure();
  return error == 0 ? std::string() : std::string(std::strerror(error));
}

std::uint64_t OrderedWriter::syncs() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return syncs_;
}

}  // namespace kinrow
