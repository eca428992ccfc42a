#include "platform/background_sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix_file_system.h"
#include "platform/temp_directory.h"

namespace kinrow {
namespace {

// Syncs as the worker makes them, for a test to wait on.
class SyncCalls {
 public:
  // The sync function: each call answers the next of `answers` (0 once
  // they run out).
  explicit SyncCalls(std::vector<int> answers = {}) : answers_(std::move(answers)) {}
  BackgroundSync::SyncFunction function() {
    return [this] {
      const std::lock_guard<std::mutex> lock(mutex_);
      const int answer = calls_ < answers_.size() ? answers_[calls_] : 0;
      ++calls_;
      made_.notify_all();
      return answer;
    };
  }
  // Waits (ten seconds at most) until `n` syncs were made.
  bool waitFor(std::size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return made_.wait_for(lock, std::chrono::seconds(10), [&] { return calls_ >= n; });
  }
  std::size_t calls() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  std::vector<int> answers_;
  std::mutex mutex_;
  std::condition_variable made_;
  std::size_t calls_ = 0;
};

// A file that grows less than a step is never synced in the background;
// one that grows by steps is synced as it grows; after the finish nothing
// is synced any more.
TEST(BackgroundSync, SyncsAsTheFileGrowsByStepsAndNotBefore) {
  SyncCalls small;
  {
    BackgroundSync sync(small.function(), 1000);
    sync.written(999);
    EXPECT_EQ(sync.finish(), 0);
  }
  EXPECT_EQ(small.calls(), 0u);

  SyncCalls growing;
  BackgroundSync sync(growing.function(), 1000);
  sync.written(500);
  sync.written(1000);
  ASSERT_TRUE(growing.waitFor(1));
  sync.written(1999);  // less than a step since the last ask
  sync.written(2000);
  ASSERT_TRUE(growing.waitFor(2));
  EXPECT_EQ(sync.finish(), 0);
  EXPECT_EQ(sync.syncs(), 2);
  sync.written(50000);
  EXPECT_EQ(sync.finish(), 0);
  EXPECT_EQ(growing.calls(), 2u);
}

// The first failed sync is what finish reports, even when later ones
// succeed: the bytes it should have made durable may be lost.
TEST(BackgroundSync, TheFirstFailedSyncIsReportedAtTheFinish) {
  SyncCalls calls({EIO, 0, ENOSPC});
  BackgroundSync sync(calls.function(), 10);
  for (std::uint64_t length = 10; length <= 30; length += 10) {
    sync.written(length);
    ASSERT_TRUE(calls.waitFor(length / 10));
  }
  EXPECT_EQ(sync.finish(), EIO);
}

// A record file written front to back well past the step keeps every byte
// and closes cleanly.
TEST(BackgroundSync, ARecordFileSyncedAsItGrowsHoldsWhatWasWritten) {
  test::TempDirectory dir;
  PosixFileSystem fs;
  std::unique_ptr<RecordFile> file;
  ASSERT_EQ(fs.openRecordFile(dir.at("kinrow.tmp"), RecordAccess::ReadWriteCreate, file), IoStatus::Ok);
  const std::size_t chunk = 48 * 1024;
  const std::uint64_t total = 3 * BackgroundSync::DefaultStep + 12345;
  std::vector<std::uint8_t> bytes(chunk);
  std::string expected;
  for (std::uint64_t at = 0; at < total; at += chunk) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, total - at));
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<std::uint8_t>((at + k) * 7 % 251);
    ASSERT_EQ(file->write(at, std::span<const std::uint8_t>(bytes.data(), size)), IoStatus::Ok);
    expected.append(reinterpret_cast<const char*>(bytes.data()), size);
  }
  ASSERT_EQ(file->close(), IoStatus::Ok);
  EXPECT_TRUE(dir.read("kinrow.tmp") == expected);
}

}  // namespace
}  // namespace kinrow
