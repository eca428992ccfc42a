#include "platform/background_stream.h"

#include <utility>

#include "platform/worker_thread.h"

namespace kinrow {

BackgroundStream::BackgroundStream(WriteFunction write) : write_(std::move(write)) {}

BackgroundStream::~BackgroundStream() { (void)finish(); }

void BackgroundStream::writeOut(ByteBuffer& buffer, int& error) {
  if (error == 0 && buffer.used != 0) error = write_(buffer.bytes.get(), buffer.used);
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
    writeOut(buffer, error);
    const std::lock_guard<std::mutex> lock(mutex_);
    error_ = error;
    return error;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  written_.wait(lock, [this] { return !busy_; });
  // The written buffer (empty now) comes back for the next bytes.
  std::swap(queued_, buffer);
  busy_ = true;
  const int error = error_;
  lock.unlock();
  wake_.notify_one();
  return error;
}

void BackgroundStream::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return busy_ || stopping_; });
    // A buffer queued before the stop is written first.
    if (!busy_) return;
    int error = error_;
    lock.unlock();
    // While busy_, the queued buffer is the worker's alone.
    writeOut(queued_, error);
    lock.lock();
    error_ = error;
    busy_ = false;
    written_.notify_all();
  }
}

int BackgroundStream::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  written_.wait(lock, [this] { return !busy_; });
  return error_;
}

int BackgroundStream::finish() {
  if (worker_) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    worker_->join();
    worker_.reset();
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

}  // namespace kinrow
