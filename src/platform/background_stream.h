// Writes a stream of bytes a buffer at a time on a worker thread, so the
// program fills the next buffer while the system takes the last ones: the
// program hands a full buffer over and gets an empty one back, the one the
// worker wrote longest ago. A few buffers at most wait to be written (a
// program that gets ahead waits for the worker), so the memory stays
// bounded however much is written. Giving back the buffer written longest
// ago, not the last one, matters: the worker's processor has let go of its
// bytes by then, so the program's processor fills it without taking each
// piece of it back from the other first.
//
// The worker starts with the first buffer handed over, so output that never
// fills one (a dialogue, a short chart) has none. When no thread can be
// started, each buffer is written as it is handed over.
//
// The bytes go out in the order they were handed over. Once a write has
// failed, what follows is not written: the bytes after a lost part would
// make a text with a hole in it. The first failure is kept and told by every
// later hand-over, wait and finish (a write function that ignores its errors
// returns 0).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "text/byte_buffer.h"

namespace kinrow {

class BackgroundStream {
 public:
  // Writes all `size` bytes: 0, or the system's error number.
  using WriteFunction = std::function<int(const char* bytes, std::size_t size)>;

  // At most this many buffers are handed over and not yet written.
  static constexpr std::size_t DefaultQueued = 4;

  explicit BackgroundStream(WriteFunction write, std::size_t queued = DefaultQueued);
  // Waits for the writes under way.
  ~BackgroundStream();
  BackgroundStream(const BackgroundStream&) = delete;
  BackgroundStream& operator=(const BackgroundStream&) = delete;

  // Queues the `used` bytes of `buffer` behind everything handed over
  // before and gives `buffer` another in exchange, empty: the one written
  // longest ago, or one without room (capacity 0) while no written one is
  // there. Waits while the queue is full. Returns 0, or the error of the
  // first write that failed so far.
  int handOver(ByteBuffer& buffer);
  // Waits until everything handed over is written: 0 or the first error.
  int wait();
  // Waits as `wait` does and stops the worker; a later hand-over is
  // written where it is made.
  int finish();
  // Whether a worker was started.
  bool threaded() const { return worker_.has_value(); }

 private:
  void work();
  // Writes `buffer` unless a write failed before; its bytes are gone
  // after. On the worker, the buffer is then pushed out of its caches.
  void writeOut(ByteBuffer& buffer, int& error, bool onWorker);

  WriteFunction write_;
  std::size_t queued_;
  std::mutex mutex_;
  std::condition_variable wake_;     // the worker: a buffer or the stop
  std::condition_variable written_;  // the program: a buffer is written
  std::deque<ByteBuffer> queue_;     // guarded: handed over, oldest first; the first is being written
  std::deque<ByteBuffer> done_;      // guarded: written, oldest first
  bool stopping_ = false;            // guarded
  int error_ = 0;                    // guarded: the first failure
  bool tried_ = false;               // a worker was asked for
  std::optional<std::thread> worker_;
};

}  // namespace kinrow
