#include "platform/background_stream.h"

#include <algorithm>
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
// processor, which can cost the program as much time as the writes save
// (how much depends on where the two threads run). Where the processor has
// no weakly ordered flush, the buffer is left as it is.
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

}  // namespace

BackgroundStream::BackgroundStream(WriteFunction write, std::size_t queued)
    : write_(std::move(write)), queued_(std::max<std::size_t>(queued, 1)) {}

BackgroundStream::~BackgroundStream() { (void)finish(); }

void BackgroundStream::writeOut(ByteBuffer& buffer, int& error, bool onWorker) {
  if (error == 0 && buffer.used != 0) error = write_(buffer.bytes.get(), buffer.used);
  // A buffer written where it was filled stays with that processor.
  if (onWorker) letGo(buffer.bytes.get(), buffer.used);
  buffer.used = 0;
}

int BackgroundStream::handOver(ByteBuffer& buffer) {
  if (buffer.used == 0) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return error_;
  }
  if (!tried_) {
    tried_ = true;
    worker_ = startWorkerThread([this] { work(); });
  }
  if (!worker_) {
    // Only this thread writes: the error is read and kept without a wait.
    int error;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      error = error_;
    }
    writeOut(buffer, error, false);
    const std::lock_guard<std::mutex> lock(mutex_);
    error_ = error;
    return error;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  written_.wait(lock, [this] { return queue_.size() < queued_; });
  queue_.push_back(std::move(buffer));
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

void BackgroundStream::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return !queue_.empty() || stopping_; });
    // What was queued before the stop is written first.
    if (queue_.empty()) return;
    int error = error_;
    // The first buffer of the queue is the worker's alone until it is
    // taken off (a deque keeps its elements in place as it grows).
    ByteBuffer& buffer = queue_.front();
    lock.unlock();
    writeOut(buffer, error, true);
    lock.lock();
    error_ = error;
    done_.push_back(std::move(queue_.front()));
    queue_.pop_front();
    written_.notify_all();
  }
}

int BackgroundStream::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  written_.wait(lock, [this] { return queue_.empty(); });
  return error_;
}

int BackgroundStream::finish() {
  stopWorkerThread(worker_, mutex_, stopping_, wake_);
  const std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

}  // namespace kinrow
