#include "platform/ordered_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix_file_system.h"
#include "platform/posix_record_file.h"
#include "platform/temp_directory.h"

namespace kinrow {
namespace {

// A file in memory that the writer's write and sync functions fill, for a
// test to look at and to hold up. Each write answers the next of `answers`
// (0 once they run out); so does each sync of `syncAnswers`.
class MemoryFile {
 public:
  explicit MemoryFile(std::vector<int> answers = {}, std::vector<int> syncAnswers = {})
      : answers_(std::move(answers)), syncAnswers_(std::move(syncAnswers)) {}

  OrderedWriter::WriteFunction write() {
    return [this](std::uint64_t offset, const char* bytes, std::size_t size) {
      std::unique_lock<std::mutex> lock(mutex_);
      // Held while the test says so (ten seconds at most, so a fault
      // cannot hang the suite).
      changed_.wait_for(lock, std::chrono::seconds(10), [this] { return !held_; });
      const int answer = writes_ < answers_.size() ? answers_[writes_] : 0;
      ++writes_;
      threads_.insert(std::this_thread::get_id());
      if (answer == 0) {
        if (offset == OrderedWriter::Behind) offset = behind_;
        if (bytes_.size() < offset + size) bytes_.resize(offset + size, '\0');
        bytes_.replace(offset, size, bytes, size);
        behind_ = offset + size;
        lengthsAtWrites_.push_back(bytes_.size());
      }
      changed_.notify_all();
      return answer;
    };
  }
  OrderedWriter::SyncFunction sync() {
    return [this] {
      const std::lock_guard<std::mutex> lock(mutex_);
      const int answer = syncs_ < syncAnswers_.size() ? syncAnswers_[syncs_] : 0;
      ++syncs_;
      threads_.insert(std::this_thread::get_id());
      syncedAt_.push_back(bytes_.size());
      return answer;
    };
  }
  void hold() { set(true); }
  void release() { set(false); }
  std::string bytes() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
  }
  std::size_t writes() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
  }
  std::vector<std::size_t> syncedAt() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return syncedAt_;
  }
  // The threads that wrote or synced.
  std::set<std::thread::id> threads() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

 private:
  void set(bool held) {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_ = held;
    changed_.notify_all();
  }
  std::vector<int> answers_;
  std::vector<int> syncAnswers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  std::size_t writes_ = 0;
  std::size_t syncs_ = 0;
  std::uint64_t behind_ = 0;
  std::string bytes_;
  std::vector<std::size_t> lengthsAtWrites_;
  std::vector<std::size_t> syncedAt_;
  std::set<std::thread::id> threads_;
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

std::vector<std::uint8_t> pattern(std::size_t size, int seed) {
  std::vector<std::uint8_t> out(size);
  for (std::size_t k = 0; k < size; ++k) out[k] = static_cast<std::uint8_t>('a' + (k * 7 + seed) % 26);
  return out;
}

std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

OrderedWriter::Options options(bool worker, std::size_t bufferBytes = OrderedWriter::DefaultBufferBytes,
                               std::size_t queued = OrderedWriter::DefaultQueued) {
  OrderedWriter::Options o;
  o.worker = worker;
  o.bufferBytes = bufferBytes;
  o.queued = queued;
  return o;
}

// Many buffers handed over go out whole and in order; the buffers given
// back are ones handed over before (or have no room yet), so no more of
// them are ever made than the queue holds and one more. An empty buffer is
// no write, and a writer handed nothing has no worker. After the close a
// buffer is written where it is handed over.
TEST(OrderedWriter, HandedOverBuffersAreWrittenInOrderThroughABoundedSet) {
  {
    MemoryFile none;
    OrderedWriter writer(none.write());
    ByteBuffer empty;
    EXPECT_EQ(writer.handOver(empty), 0);
    EXPECT_FALSE(writer.threaded());
    EXPECT_EQ(writer.close(), 0);
    EXPECT_EQ(none.writes(), 0u);
  }
  for (const bool worker : {true, false}) {
    MemoryFile file;
    OrderedWriter writer(file.write(), options(worker, 64, 3));
    ByteBuffer buffer;
    std::string expected;
    std::set<const char*> made;
    for (int i = 0; i < 200; ++i) {
      const std::string piece = "chunk " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7), '.') + "\n";
      // Room for every text, so only the writer changes the buffers.
      if (buffer.capacity == 0) {
        buffer.bytes.reset(new char[64]);
        buffer.capacity = 64;
        made.insert(buffer.bytes.get());
      }
      EXPECT_EQ(made.count(buffer.bytes.get()), 1u);
      fill(buffer, piece);
      expected += piece;
      EXPECT_EQ(writer.handOver(buffer), 0);
      EXPECT_EQ(buffer.used, 0u);
    }
    EXPECT_EQ(writer.settle(), 0);
    EXPECT_EQ(file.bytes(), expected) << worker;
    EXPECT_EQ(file.writes(), 200u);
    EXPECT_LE(made.size(), worker ? 4u : 1u);
    EXPECT_EQ(writer.threaded(), worker);
    EXPECT_EQ(writer.close(), 0);
    fill(buffer, "after\n");
    EXPECT_EQ(writer.handOver(buffer), 0);
    EXPECT_FALSE(writer.threaded());
    EXPECT_EQ(file.bytes(), expected + "after\n");
  }
}

// The worker writes while the program goes on, and starts only with a
// buffer of `workerFrom` bytes: the smaller ones before it are written in
// line. A settle returns once the writes are made.
TEST(OrderedWriter, AHandOverReturnsWhileTheWorkerWritesAndASettleWaitsForIt) {
  MemoryFile file;
  OrderedWriter::Options o;
  o.workerFrom = 10;
  OrderedWriter writer(file.write(), o);
  ByteBuffer buffer;
  fill(buffer, "short ");
  EXPECT_EQ(writer.handOver(buffer), 0);
  EXPECT_FALSE(writer.threaded());
  EXPECT_EQ(file.bytes(), "short ");
  EXPECT_EQ(buffer.capacity, 6u);  // written in line, the buffer stays
  file.hold();
  fill(buffer, "long enough");
  EXPECT_EQ(writer.handOver(buffer), 0);  // would wait ten seconds if written here
  EXPECT_TRUE(writer.threaded());
  EXPECT_EQ(buffer.capacity, 0u);
  EXPECT_EQ(file.bytes(), "short ");
  fill(buffer, "!");
  EXPECT_EQ(writer.handOver(buffer), 0);  // behind the queued one, not in line
  file.release();
  EXPECT_EQ(writer.settle(), 0);
  EXPECT_EQ(file.bytes(), "short long enough!");
  EXPECT_EQ(writer.close(), 0);
}

// The first failed write is kept: nothing after it is written, and every
// later hand-over, write, wait, settle and the close report it, with the
// system's words for it.
TEST(OrderedWriter, TheFirstFailureIsKeptAndNothingAfterItIsWritten) {
  for (const bool worker : {true, false}) {
    MemoryFile file({0, EIO, 0});
    // A queue of one: each hand-over waits for the write before it.
    OrderedWriter writer(file.write(), options(worker, 16, 1));
    ByteBuffer buffer;
    fill(buffer, "kept ");
    EXPECT_EQ(writer.handOver(buffer), 0);
    fill(buffer, "lost ");
    const int second = writer.handOver(buffer);  // on the worker, not yet known
    EXPECT_EQ(second, worker ? 0 : EIO);
    fill(buffer, "after ");
    EXPECT_EQ(writer.handOver(buffer), EIO);  // known once the second is written
    EXPECT_EQ(writer.settle(), EIO);
    EXPECT_EQ(writer.write(100, pattern(40, 1)), EIO);
    EXPECT_EQ(writer.waitFor(100, 140), EIO);
    EXPECT_EQ(writer.failure(), EIO);
    EXPECT_EQ(writer.reason(), std::strerror(EIO));
    EXPECT_EQ(writer.close(), EIO);
    EXPECT_EQ(file.bytes(), "kept ");
    EXPECT_EQ(file.writes(), 2u);
  }
  MemoryFile fine;
  OrderedWriter writer(fine.write());
  EXPECT_EQ(writer.reason(), "");
}

// Appends and writes elsewhere, many times the few small buffers there are,
// reach the file as a plain file would hold them, by a worker or in line.
TEST(OrderedWriter, WritesAtOffsetsReachTheFileAsAPlainFileWouldHoldThem) {
  for (const bool worker : {true, false}) {
    MemoryFile file;
    std::string expected;
    auto put = [&](std::uint64_t at, const std::vector<std::uint8_t>& data) {
      if (expected.size() < at + data.size()) expected.resize(at + data.size(), '\0');
      expected.replace(at, data.size(), text(data));
    };
    OrderedWriter writer(file.write(), options(worker, 64, 2));
    std::uint64_t end = 0;
    for (int k = 0; k < 200; ++k) {
      // Every 40th write is larger than a buffer.
      const auto data = pattern(k % 40 == 39 ? 150 : static_cast<std::size_t>(k % 97 + 1), k);
      ASSERT_EQ(writer.write(end, data), 0);
      put(end, data);
      end += data.size();
      if (k % 50 == 49) {
        // A record written again, behind the end.
        const auto again = pattern(12, -k);
        ASSERT_EQ(writer.write(end / 3, again), 0);
        put(end / 3, again);
      }
    }
    EXPECT_EQ(writer.threaded(), worker);
    ASSERT_EQ(writer.settle(), 0);
    EXPECT_EQ(file.bytes(), expected) << worker;
    EXPECT_EQ(writer.close(), 0);
  }
}

// A file that never fills the buffer it is copied into has no worker; its
// bytes wait in hand until a read of them or the settle.
TEST(OrderedWriter, ASmallFileStaysInHandUntilItsBytesAreWaitedFor) {
  MemoryFile file;
  OrderedWriter::Options o = options(true, 1024);
  o.workerFrom = 1024;
  OrderedWriter writer(file.write(), o);
  ASSERT_EQ(writer.write(0, pattern(12, 1)), 0);
  ASSERT_EQ(writer.write(12, pattern(12, 2)), 0);
  EXPECT_EQ(writer.waitFor(24, 100), 0);  // beyond what was taken
  EXPECT_EQ(file.writes(), 0u);
  EXPECT_EQ(writer.waitFor(20, 21), 0);
  EXPECT_EQ(file.writes(), 1u);
  EXPECT_EQ(file.bytes(), text(pattern(12, 1)) + text(pattern(12, 2)));
  ASSERT_EQ(writer.write(24, pattern(5, 3)), 0);
  ASSERT_EQ(writer.settle(), 0);
  EXPECT_FALSE(writer.threaded());
  EXPECT_EQ(file.writes(), 2u);
  EXPECT_EQ(file.bytes().size(), 29u);
}

// A read of bytes still queued for the worker waits until they are written.
TEST(OrderedWriter, AWaitForQueuedBytesReturnsOnceTheyAreWritten) {
  MemoryFile file;
  OrderedWriter writer(file.write(), options(true, 16, 4));
  file.hold();
  for (int k = 0; k < 4; ++k) ASSERT_EQ(writer.write(16 * static_cast<std::uint64_t>(k), pattern(16, k)), 0);
  EXPECT_TRUE(writer.threaded());
  std::thread releaser([&] { file.release(); });
  EXPECT_EQ(writer.waitFor(20, 30), 0);
  EXPECT_GE(file.bytes().size(), 32u);
  EXPECT_EQ(file.bytes().substr(16, 16), text(pattern(16, 1)));
  releaser.join();
  EXPECT_EQ(writer.close(), 0);
}

// A file is synced every so many bytes written, on the worker that writes
// it (or in line), never before the first step; a failed sync is the
// failure: what follows it is not written.
TEST(OrderedWriter, SyncsEveryStepOnTheSameWorkerAndAFailedSyncIsTheFailure) {
  for (const bool worker : {true, false}) {
    MemoryFile file;
    OrderedWriter::Options o = options(worker, 100, 2);
    o.sync = file.sync();
    o.syncEvery = 250;
    {
      MemoryFile smallFile;
      OrderedWriter::Options smallOptions = o;
      smallOptions.sync = smallFile.sync();
      OrderedWriter small(smallFile.write(), smallOptions);
      ASSERT_EQ(small.write(0, pattern(249, 0)), 0);
      EXPECT_EQ(small.close(), 0);
      EXPECT_EQ(small.syncs(), 0u);
      EXPECT_TRUE(smallFile.syncedAt().empty());
    }
    OrderedWriter writer(file.write(), o);
    for (std::uint64_t at = 0; at < 1000; at += 50) ASSERT_EQ(writer.write(at, pattern(50, 1)), 0);
    ASSERT_EQ(writer.close(), 0);
    // Written a buffer (100 bytes) at a time: a sync after 300, 600, 900.
    EXPECT_EQ(writer.syncs(), 3u);
    EXPECT_EQ(file.syncedAt(), (std::vector<std::size_t>{300, 600, 900}));
    EXPECT_EQ(file.threads().size(), 1u);
    EXPECT_EQ(file.threads().count(std::this_thread::get_id()), worker ? 0u : 1u);
  }
  for (const bool worker : {true, false}) {
    MemoryFile file({}, {ENOSPC, 0});
    OrderedWriter::Options o = options(worker, 100, 1);
    o.sync = file.sync();
    o.syncEvery = 100;
    OrderedWriter writer(file.write(), o);
    for (std::uint64_t at = 0; at < 500; at += 100) (void)writer.write(at, pattern(100, 2));
    EXPECT_EQ(writer.close(), ENOSPC);
    EXPECT_EQ(file.bytes().size(), 100u);
    EXPECT_EQ(writer.syncs(), 1u);
  }
}

// A record file written front to back through many of the writer's
// buffers, past the step at which its writing to the disk is started, and
// read behind the writer, keeps every byte and closes cleanly.
TEST(OrderedWriter, ARecordFileWrittenThroughManyBuffersHoldsWhatWasWritten) {
  test::TempDirectory dir;
  PosixFileSystem fs;
  std::unique_ptr<RecordFile> file;
  ASSERT_EQ(fs.openRecordFile(dir.at("kinrow.tmp"), RecordAccess::ReadWriteCreate, file), IoStatus::Ok);
  const std::size_t chunk = 48 * 1024;
  const std::uint64_t total = 5 * 1024 * 1024 + 12345;
  std::vector<std::uint8_t> bytes(chunk);
  std::string expected;
  for (std::uint64_t at = 0; at < total; at += chunk) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, total - at));
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<std::uint8_t>((at + k) * 7 % 251);
    ASSERT_EQ(file->write(at, std::span<const std::uint8_t>(bytes.data(), size)), IoStatus::Ok);
    expected.append(reinterpret_cast<const char*>(bytes.data()), size);
  }
  // Read back behind the writer, from the start and the last part.
  std::vector<std::uint8_t> back(100);
  ASSERT_EQ(file->read(0, back), IoStatus::Ok);
  EXPECT_EQ(text(back), expected.substr(0, 100));
  ASSERT_EQ(file->read(total - 100, back), IoStatus::Ok);
  EXPECT_EQ(text(back), expected.substr(total - 100));
  ASSERT_EQ(file->close(), IoStatus::Ok);
  EXPECT_TRUE(dir.read("kinrow.tmp") == expected);
}

// A record file whose writes the system refuses reports it through a later
// write or the settle, with the system's reason; it stays failed for every
// later write and read, and its close fails.
TEST(OrderedWriter, ARecordFileReportsARefusedWriteAndStaysFailed) {
  test::TempDirectory dir;
  dir.put("kinrow.tmp", "");
  const int fd = ::open(dir.at("kinrow.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  PosixRecordFile file(fd, true, 0, 0);
  const auto big = pattern(OrderedWriter::DefaultBufferBytes, 3);
  EXPECT_EQ(file.write(0, big), IoStatus::Ok);  // taken
  IoStatus later = file.write(big.size(), big);
  if (later == IoStatus::Ok) later = file.settle();
  EXPECT_EQ(later, IoStatus::Other);
  EXPECT_EQ(file.failureReason(), std::strerror(EBADF));
  EXPECT_EQ(file.write(2 * big.size(), pattern(10, 4)), IoStatus::Other);
  std::vector<std::uint8_t> out(10);
  EXPECT_EQ(file.read(0, out), IoStatus::Other);
  EXPECT_EQ(file.close(), IoStatus::Other);
  EXPECT_EQ(dir.read("kinrow.tmp"), "");
}

}  // namespace
}  // namespace kinrow
