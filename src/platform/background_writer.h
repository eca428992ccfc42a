// Writes a file's bytes on a worker thread while the program goes on.
// Writes are copied into buffers of fixed size, contiguous ones into the
// same buffer, and a full buffer goes to the worker, which writes the
// buffers in the order they were filled; a few buffers at most are ever in
// hand, so memory stays flat however much is written. A file that never
// fills a buffer never has a worker: its bytes are written when they are
// settled.
//
// A write the worker could not make is reported once, by the next write,
// settle or finish, so the writer's error recovery still hears of it while
// the file is being written.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace kinrow {

class BackgroundWriter {
 public:
  // Writes `size` bytes at `offset` in full: 0, or the system's error number.
  using WriteFunction = std::function<int(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size)>;
  // Told the offset up to which the file has been written front to back.
  using WrittenFunction = std::function<void(std::uint64_t end)>;

  static constexpr std::size_t DefaultBufferBytes = 256 * 1024;
  static constexpr int DefaultBuffers = 4;

  explicit BackgroundWriter(WriteFunction write, WrittenFunction written = {},
                            std::size_t bufferBytes = DefaultBufferBytes, int buffers = DefaultBuffers);
  // Writes what is still in hand and stops the worker; an error is lost.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Takes `bytes` for `offset`: 0, or the error of an earlier write not yet
  // reported (the new bytes are taken all the same).
  int write(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Whether some of the bytes from `from` to `to` may not be in the file
  // yet: a read of them has to settle first.
  bool holds(std::uint64_t from, std::uint64_t to) const;
  // Waits until every byte taken is in the file: 0, or the error of a write
  // not yet reported.
  int settle();
  // Whether a worker thread was started.
  bool threaded() const { return worker_.has_value(); }

 private:
  struct Chunk {
    std::uint64_t offset = 0;
    std::size_t size = 0;
    std::unique_ptr<std::uint8_t[]> bytes;
  };

  // Hands the chunk being filled to the worker (or writes it here when
  // there is none), and takes an empty one.
  void handOver();
  void writeHere(Chunk& chunk);
  int takeError();
  void work();

  WriteFunction write_;
  WrittenFunction written_;
  std::size_t bufferBytes_;
  int buffers_;
  Chunk filling_;  // the writer's own

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Chunk> queued_;  // guarded: full, oldest first; the front one is being written while busy_
  std::vector<Chunk> spare_;  // guarded: empty ones
  int made_ = 0;              // chunks that exist
  bool busy_ = false;         // guarded
  bool stopping_ = false;     // guarded
  int error_ = 0;             // guarded: the first error not yet reported
  std::uint64_t end_ = 0;     // the end of the last chunk written
  bool tried_ = false;
  std::optional<std::thread> worker_;
};

}  // namespace kinrow
