/*
 * Moves file writes to a worker thread in fixed-size chunks. write() copies bytes into the chunk
 * being filled, handOver() queues it, and work() writes the chunk at the front of the queue and
 * puts it on the spare list to be filled again. One mutex and one condition variable serve both
 * the queue and the way back. The filling chunk is used without the lock, so write(), holds() and
 * settle() belong on one thread.
 */
#include "platform/background_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/worker_thread.h"

namespace kinrow {

BackgroundWriter::BackgroundWriter(WriteFunction write, WrittenFunction written, std::size_t bufferBytes,
                                   int buffers)
    : write_(std::move(write)),
      written_(std::move(written)),
      bufferBytes_(std::max<std::size_t>(bufferBytes, 1)),
      buffers_(std::max(buffers, 2)) {}

BackgroundWriter::~BackgroundWriter() {
  (void)settle();
  stopWorkerThread(worker_, mutex_, stopping_, changed_);
}

int BackgroundWriter::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const bool follows = filling_.size != 0 && offset == filling_.offset + filling_.size;
    // With 10-byte buffers, 4 bytes at 0 and then 3 at 4 share a chunk; 3 more at 20 do not follow
    // its end at 7, so it is handed over first.
    if (filling_.size != 0 && (!follows || filling_.size == bufferBytes_)) handOver();
    if (!filling_.bytes) {
      // The first chunk, or one given back by handOver.
      filling_.bytes.reset(new std::uint8_t[bufferBytes_]);
      ++made_;
    }
    if (filling_.size == 0) filling_.offset = offset;
    const std::size_t part = std::min(bytes.size(), bufferBytes_ - filling_.size);
    std::memcpy(filling_.bytes.get() + filling_.size, bytes.data(), part);
    filling_.size += part;
    offset += part;
    bytes = bytes.subspan(part);
  }
  return takeError();
}

void BackgroundWriter::handOver() {
  if (!tried_) {
    tried_ = true;
    worker_ = startWorkerThread([this] { work(); });
  }
  if (!worker_) {
    writeHere(filling_);
    filling_.size = 0;
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  queued_.push_back(std::move(filling_));
  changed_.notify_all();
  // The move leaves the old offset and size behind beside a null pointer. If no spare chunk
  // replaces it, that null pointer makes write() allocate one.
  filling_ = Chunk{};
  if (!spare_.empty()) {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  } else if (made_ >= buffers_) {
    // Every chunk is in hand: wait for the worker to give one back.
    changed_.wait(lock, [this] { return !spare_.empty(); });
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  }
  filling_.size = 0;
}

void BackgroundWriter::writeHere(Chunk& chunk) {
  const int error = write_(chunk.offset, chunk.bytes.get(), chunk.size);
  if (error != 0) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (error_ == 0) error_ = error;
  } else if (chunk.offset == end_) {
    // Only a chunk that starts at end_ moves it: after 0 to 10, a chunk at 20 is written but not
    // reported. Once a worker exists only its thread gets here, so end_ needs no lock.
    end_ = chunk.offset + chunk.size;
    if (written_) written_(end_);
  }
}

void BackgroundWriter::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty()) return;
    busy_ = true;
    // The chunk stays in the queue while it is written without the lock, so holds() still finds it
    // and settle() still waits for it. Pushing at the back of a deque leaves this reference valid.
    Chunk& chunk = queued_.front();
    lock.unlock();
    writeHere(chunk);
    lock.lock();
    busy_ = false;
    spare_.push_back(std::move(queued_.front()));
    queued_.pop_front();
    changed_.notify_all();
  }
}

bool BackgroundWriter::holds(std::uint64_t from, std::uint64_t to) const {
  auto overlaps = [&](const Chunk& chunk) {
    return chunk.size != 0 && from < chunk.offset + chunk.size && chunk.offset < to;
  };
  if (overlaps(filling_)) return true;
  if (!worker_) return false;
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(queued_.begin(), queued_.end(), overlaps);
}

int BackgroundWriter::settle() {
  if (filling_.size != 0) {
    if (worker_) {
      handOver();
    } else {
      // Written directly, because handOver() would first try to start a worker.
      writeHere(filling_);
      filling_.size = 0;
    }
  }
  if (worker_) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queued_.empty(); });
  }
  return takeError();
}

int BackgroundWriter::takeError() {
  const std::lock_guard<std::mutex> lock(mutex_);
  const int error = error_;
  error_ = 0;
  return error;
}

}  // namespace kinrow
