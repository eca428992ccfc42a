#include "platform/background_stream.h"

#include <algorithm>
#include <utility>

#include "platform/worker_thread.h"

namespace kinrow {

BackgroundStream::BackgroundStream(WriteFunction write, std::size_t queued)
    : write_(std::move(write)), queued_(std::max<std::size_t>(queued, 1)) {}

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
    writeOut(buffer, error);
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
