// One file's writes, made in the order they were asked for. Buffers of
// bytes go into a first-in-first-out queue that one worker thread writes
// while the program goes on, each at its offset in the file or behind what
// went before (a stream: a chart file, a pipe); a file that gains nothing
// from a thread is written in line instead, a buffer at a time, by the
// same rules.
//
// - A few buffers at most wait for the worker (a program that gets ahead
//   waits for it), so memory stays flat however much is written. A buffer
//   handed over is exchanged for the one written longest ago: by then the
//   worker is done with it.
// - The worker starts with the first buffer of `workerFrom` bytes or more,
//   so a file that never fills one (a small index, a dialogue's transcript)
//   has none; when no thread can be started, every buffer is written in
//   line.
// - Optionally a sync function runs every `syncEvery` bytes written, on the
//   same worker (or in line): a sync, or a hint that starts the writing to
//   the disk, so the sync that makes the finished file durable only has the
//   last part left to wait for.
// - The first failure, of a write or a sync, is kept: nothing after it is
//   written (the bytes behind a lost part would make a file with a hole in
//   it), and it is what every later call, the settle and the close report.
// - A read of bytes still queued waits for them (`waitFor`).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "text/byte_buffer.h"

namespace kinrow {

class OrderedWriter {
 public:
  // The offset of bytes that go behind whatever was written before.
  static constexpr std::uint64_t Behind = std::numeric_limits<std::uint64_t>::max();
  // Writes all `size` bytes at `offset` (or behind): 0, or the system's
  // error number. A write function that ignores its errors returns 0.
  using WriteFunction = std::function<int(std::uint64_t offset, const char* bytes, std::size_t size)>;
  // Makes what was written durable, or starts it: 0, or the system's error
  // number.
  using SyncFunction = std::function<int()>;

  static constexpr std::size_t DefaultBufferBytes = 256 * 1024;
  static constexpr std::size_t DefaultQueued = 4;

  struct Options {
    // Whether a worker thread makes the writes; off, each buffer is written
    // where it is handed over.
    bool worker = true;
    // The worker starts with the first buffer handed over that holds at
    // least this many bytes; the smaller ones before it are written in line.
    std::size_t workerFrom = 0;
    // At most this many buffers are handed over and not yet written.
    std::size_t queued = DefaultQueued;
    // The size of the buffers `write` copies into.
    std::size_t bufferBytes = DefaultBufferBytes;
    // When given, called after every `syncEvery` bytes written.
    SyncFunction sync;
    std::uint64_t syncEvery = 0;
    // A buffer the worker has written is pushed out of its processor's
    // caches before it is given back, so the program's processor fills it
    // without taking each piece of it back from the other first.
    bool letGo = false;
  };

  explicit OrderedWriter(WriteFunction write) : OrderedWriter(std::move(write), Options{}) {}
  OrderedWriter(WriteFunction write, Options options);
  // Writes what is still in hand and stops the worker; a failure is lost.
  ~OrderedWriter();
  OrderedWriter(const OrderedWriter&) = delete;
  OrderedWriter& operator=(const OrderedWriter&) = delete;

  // Queues the `used` bytes of `buffer` for `offset`, behind everything
  // handed over before, and gives `buffer` another in exchange, empty: the
  // one written longest ago, or one without room (capacity 0) while no
  // written one is there; written in line, `buffer` stays, emptied. Waits
  // while the queue is full. Returns 0 or the first failure so far.
  int handOver(ByteBuffer& buffer, std::uint64_t offset = Behind);
  // Copies `bytes` for `offset` into the writer's own buffers (contiguous
  // writes into the same one), which are handed over as they fill: 0 or
  // the first failure so far (the bytes are taken all the same).
  int write(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Waits until the bytes from `from` to `to` that were taken are in the
  // file (bytes behind are not counted): 0 or the first failure.
  int waitFor(std::uint64_t from, std::uint64_t to);
  // Waits until every byte taken is in the file: 0 or the first failure.
  int settle();
  // Settles and stops the worker; what is handed over later is written in
  // line. 0 or the first failure.
  int close();

  // The first failure so far (an error number), or 0; and its reason in
  // the operating system's words, empty while there is none.
  int failure() const;
  std::string reason() const;
  // Whether a worker thread was started (and not yet stopped).
  bool threaded() const { return worker_.has_value(); }
  // How many syncs were made.
  std::uint64_t syncs() const;

 private:
  struct Piece {
    ByteBuffer buffer;
    std::uint64_t offset = Behind;
    std::uint64_t number = 0;  // counted from 1 in the order handed over
  };

  // Writes the bytes unless a failure came before, then syncs when a step
  // is full; the piece `number` is then written.
  void writeBytes(std::uint64_t offset, const char* bytes, std::size_t size, std::uint64_t number);
  // Writes `piece`; the buffer is emptied by the caller.
  void writeOut(const Piece& piece, bool onWorker);
  void work();
  // Hands the buffer `write` fills over; `filling_` then holds an empty one
  // with room.
  void handOverFilling();
  // Whether buffers are written where they are handed over: no worker was
  // wanted, none could be started, or the writer was closed.
  bool inLine() const { return !options_.worker || closed_ || (tried_ && !worker_); }

  WriteFunction write_;
  Options options_;

  // The program's own.
  ByteBuffer filling_;                     // what `write` copies into
  std::uint64_t fillingOffset_ = 0;        // where its bytes go
  std::uint64_t handed_ = 0;               // pieces handed over so far
  bool tried_ = false;                     // a worker was asked for
  bool closed_ = false;
  std::optional<std::thread> worker_;

  // The worker's while it writes; the program's otherwise.
  std::uint64_t sinceSync_ = 0;            // bytes written since the last sync

  mutable std::mutex mutex_;
  std::condition_variable wake_;           // the worker: a piece or the stop
  std::condition_variable written_;        // the program: a piece is written
  std::deque<Piece> queue_;                // guarded: oldest first; the first is being written
  std::deque<ByteBuffer> done_;            // guarded: written, oldest first
  std::uint64_t writtenUpTo_ = 0;          // guarded: the number of the last piece written
  bool stopping_ = false;                  // guarded
  int error_ = 0;                          // guarded: the first failure
  std::uint64_t syncs_ = 0;                // guarded
};

}  // namespace kinrow
