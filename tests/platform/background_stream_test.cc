#include "platform/background_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kinrow {
namespace {

// The writes the worker makes, for a test to look at and to hold up.
class Writes {
 public:
  // Each write answers the next of `answers` (0 once they run out).
  explicit Writes(std::vector<int> answers = {}) : answers_(std::move(answers)) {}
  BackgroundStream::WriteFunction function() {
    return [this](const char* bytes, std::size_t size) {
      std::unique_lock<std::mutex> lock(mutex_);
      // Held while the test says so (ten seconds at most, so a fault
      // cannot hang the suite).
      changed_.wait_for(lock, std::chrono::seconds(10), [this] { return !held_; });
      const int answer = calls_ < answers_.size() ? answers_[calls_] : 0;
      ++calls_;
      if (answer == 0) text_.append(bytes, size);
      changed_.notify_all();
      return answer;
    };
  }
  void hold() { set(true); }
  void release() { set(false); }
  std::string text() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }
  std::size_t calls() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  void set(bool held) {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_ = held;
    changed_.notify_all();
  }
  std::vector<int> answers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  std::size_t calls_ = 0;
  std::string text_;
};

// Fills `buffer` with `text`, giving it room when it has none.
void fill(ByteBuffer& buffer, const std::string& text) {
  if (buffer.capacity < text.size()) {
    buffer.bytes.reset(new char[text.size()]);
    buffer.capacity = text.size();
  }
  std::memcpy(buffer.bytes.get(), text.data(), text.size());
  buffer.used = text.size();
}

// Many buffers go out whole and in order; the buffers given back are ones
// handed over before (or have no room yet), so no more of them are ever
// made than the queue holds and one more; nothing is handed for an empty
// buffer, and a writer never handed anything has no worker.
TEST(BackgroundStream, WritesEveryBufferInOrderThroughABoundedSetOfBuffers) {
  {
    Writes none;
    BackgroundStream writer(none.function());
    ByteBuffer empty;
    EXPECT_EQ(writer.handOver(empty), 0);
    EXPECT_FALSE(writer.threaded());
    EXPECT_EQ(writer.finish(), 0);
    EXPECT_EQ(none.calls(), 0u);
  }
  Writes writes;
  BackgroundStream writer(writes.function(), 3);
  ByteBuffer buffer;
  std::string expected;
  std::set<const char*> made;
  for (int i = 0; i < 200; ++i) {
    const std::string text = "chunk " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7), '.') + "\n";
    // Room for every text, so only the writer changes the buffers.
    if (buffer.capacity == 0) {
      buffer.bytes.reset(new char[64]);
      buffer.capacity = 64;
      made.insert(buffer.bytes.get());
    }
    EXPECT_TRUE(made.count(buffer.bytes.get()) == 1);
    fill(buffer, text);
    expected += text;
    EXPECT_EQ(writer.handOver(buffer), 0);
    EXPECT_EQ(buffer.used, 0u);
  }
  EXPECT_EQ(writer.wait(), 0);
  EXPECT_EQ(writes.text(), expected);
  EXPECT_EQ(writes.calls(), 200u);
  EXPECT_LE(made.size(), 4u);
  EXPECT_TRUE(writer.threaded());
  EXPECT_EQ(writer.finish(), 0);
  // After the finish a buffer is written where it is handed over.
  fill(buffer, "after\n");
  EXPECT_EQ(writer.handOver(buffer), 0);
  EXPECT_FALSE(writer.threaded());
  EXPECT_EQ(writes.text(), expected + "after\n");
}

// The worker writes while the program goes on; a wait returns once the
// write is made.
TEST(BackgroundStream, AHandOverReturnsWhileTheWriteIsUnderWayAndAWaitWaitsForIt) {
  Writes writes;
  BackgroundStream writer(writes.function());
  writes.hold();
  ByteBuffer buffer;
  fill(buffer, "first");
  EXPECT_EQ(writer.handOver(buffer), 0);  // would wait ten seconds if written here
  EXPECT_EQ(buffer.capacity, 0u);
  EXPECT_EQ(writes.text(), "");
  writes.release();
  EXPECT_EQ(writer.wait(), 0);
  EXPECT_EQ(writes.text(), "first");
  EXPECT_EQ(writer.finish(), 0);
}

// A failed write is kept: the hand-overs after it tell it, what follows it
// is not written, and wait and finish report it.
TEST(BackgroundStream, TheFirstFailedWriteIsKeptAndNothingAfterItIsWritten) {
  Writes writes({0, EIO, 0});
  // A queue of one: each hand-over waits for the write before it.
  BackgroundStream writer(writes.function(), 1);
  ByteBuffer buffer;
  fill(buffer, "kept ");
  EXPECT_EQ(writer.handOver(buffer), 0);
  fill(buffer, "lost ");
  EXPECT_EQ(writer.handOver(buffer), 0);  // the first is written by now, the second not yet known
  fill(buffer, "after ");
  EXPECT_EQ(writer.handOver(buffer), EIO);  // known once the second is written
  EXPECT_EQ(writer.wait(), EIO);
  fill(buffer, "more");
  EXPECT_EQ(writer.handOver(buffer), EIO);
  EXPECT_EQ(writer.finish(), EIO);
  EXPECT_EQ(writes.text(), "kept ");
  EXPECT_EQ(writes.calls(), 2u);
}

}  // namespace
}  // namespace kinrow
