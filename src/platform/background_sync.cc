#include "platform/background_sync.h"

#include "platform/worker_thread.h"

namespace kinrow {

BackgroundSync::BackgroundSync(SyncFunction sync, std::uint64_t step) : sync_(std::move(sync)), step_(step) {}

BackgroundSync::~BackgroundSync() { (void)finish(); }

void BackgroundSync::written(std::uint64_t length) {
  if (length < asked_ + step_) return;
  asked_ = length;
  if (!tried_) {
    tried_ = true;
    worker_ = startWorkerThread([this] { work(); });
  }
  // Without a worker, the sync of the finished file does it all.
  if (!worker_) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    wanted_ = length;
  }
  wake_.notify_one();
}

void BackgroundSync::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || wanted_ > synced_; });
    if (stopping_) return;
    const std::uint64_t length = wanted_;
    lock.unlock();
    const int error = sync_();
    lock.lock();
    synced_ = length;
    ++syncs_;
    if (error != 0 && error_ == 0) error_ = error;
  }
}

int BackgroundSync::finish() {
  stopWorkerThread(worker_, mutex_, stopping_, wake_);
  const std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

int BackgroundSync::syncs() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return syncs_;
}

}  // namespace kinrow
