// Makes a file that is being written front to back durable while it is
// written: once enough has been written since the last sync, a worker
// thread syncs the file's data to the disk while the writer goes on. The
// sync that makes the finished file durable then has only the last part
// left to wait for, however large the file.
//
// Some disks take a written block quickly and keep it in a cache of their
// own until they are told to make it durable; only a sync empties that
// cache, and its cost grows with what was written since the last one. A
// hint to start writing does not, which is why this syncs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kinrow {

class BackgroundSync {
 public:
  // How much is written before a sync starts.
  static constexpr std::uint64_t DefaultStep = 256 * 1024;
  // What syncs the file: 0, or the system's error number.
  using SyncFunction = std::function<int()>;

  BackgroundSync(SyncFunction sync, std::uint64_t step = DefaultStep);
  // Waits for a sync under way.
  ~BackgroundSync();
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  // The file now holds `length` bytes written. The worker starts with the
  // first step, so a small file never has one.
  void written(std::uint64_t length);
  // Waits for a sync under way and stops the worker: 0, or the error
  // number of the first sync that failed. The file's last part is not
  // synced here.
  int finish();
  // How many syncs were made.
  int syncs() const;

 private:
  void work();

  SyncFunction sync_;
  std::uint64_t step_;
  std::uint64_t asked_ = 0;  // the length the worker was last asked to sync
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::uint64_t wanted_ = 0;  // guarded: the length to sync
  std::uint64_t synced_ = 0;  // guarded: the length the last sync covered
  bool stopping_ = false;     // guarded
  int error_ = 0;             // guarded
  int syncs_ = 0;             // guarded
  bool tried_ = false;        // a worker was asked for
  std::optional<std::thread> worker_;
};

}  // namespace kinrow
