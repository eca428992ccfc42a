#include "platform/background_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix_record_file.h"
#include "platform/temp_directory.h"

namespace kinrow {
namespace {

// A file in memory that the writer's write function fills; `failing` names
// the calls (counted from 1) that fail instead.
struct MemoryFile {
  std::string bytes;
  std::vector<int> failing;
  int calls = 0;
  std::vector<std::uint64_t> ends;  // what the writer said was written front to back

  BackgroundWriter::WriteFunction write() {
    return [this](std::uint64_t at, const std::uint8_t* data, std::size_t size) {
      ++calls;
      for (int call : failing)
        if (call == calls) return ENOSPC;
      if (bytes.size() < at + size) bytes.resize(at + size, '\0');
      bytes.replace(at, size, reinterpret_cast<const char*>(data), size);
      return 0;
    };
  }
  BackgroundWriter::WrittenFunction written() {
    return [this](std::uint64_t end) { ends.push_back(end); };
  }
};

std::vector<std::uint8_t> pattern(std::size_t size, int seed) {
  std::vector<std::uint8_t> out(size);
  for (std::size_t k = 0; k < size; ++k) out[k] = static_cast<std::uint8_t>('a' + (k * 7 + seed) % 26);
  return out;
}

// Appends and writes elsewhere, many times the few small buffers there are,
// reach the file as a plain file would hold them, the front-to-back ends
// growing as they go.
TEST(BackgroundWriter, EveryByteReachesTheFileInOrderThroughFewBuffers) {
  MemoryFile file;
  std::string expected;
  auto put = [&](std::string& into, std::uint64_t at, const std::vector<std::uint8_t>& data) {
    if (into.size() < at + data.size()) into.resize(at + data.size(), '\0');
    into.replace(at, data.size(), reinterpret_cast<const char*>(data.data()), data.size());
  };
  {
    BackgroundWriter writer(file.write(), file.written(), 64, 2);
    std::uint64_t end = 0;
    for (int k = 0; k < 200; ++k) {
      const auto data = pattern(static_cast<std::size_t>(k % 97 + 1), k);
      ASSERT_EQ(writer.write(end, data), 0);
      put(expected, end, data);
      end += data.size();
      if (k % 50 == 49) {
        // A record written again, behind the end.
        const auto again = pattern(12, -k);
        ASSERT_EQ(writer.write(end / 3, again), 0);
        put(expected, end / 3, again);
      }
    }
    EXPECT_TRUE(writer.threaded());
    ASSERT_EQ(writer.settle(), 0);
    EXPECT_FALSE(writer.holds(0, end));
    EXPECT_EQ(file.bytes, expected);
  }
  ASSERT_FALSE(file.ends.empty());
  for (std::size_t k = 1; k < file.ends.size(); ++k) EXPECT_GT(file.ends[k], file.ends[k - 1]);
}

// A file that never fills a buffer has no worker; its bytes wait in hand,
// which a read has to know, until they are settled.
TEST(BackgroundWriter, ASmallFileIsWrittenWhenSettledWithoutAWorker) {
  MemoryFile file;
  BackgroundWriter writer(file.write(), file.written(), 1024, 2);
  ASSERT_EQ(writer.write(0, pattern(12, 1)), 0);
  ASSERT_EQ(writer.write(12, pattern(12, 2)), 0);
  EXPECT_TRUE(writer.holds(20, 21));
  EXPECT_FALSE(writer.holds(24, 100));
  EXPECT_EQ(file.calls, 0);
  ASSERT_EQ(writer.settle(), 0);
  EXPECT_FALSE(writer.threaded());
  EXPECT_EQ(file.calls, 1);
  EXPECT_EQ(file.bytes.size(), 24u);
  EXPECT_FALSE(writer.holds(0, 24));
}

// A write that could not be made is reported once, by the next call that
// can report it, and the writer goes on with the rest.
TEST(BackgroundWriter, AFailedWriteIsReportedOnceByALaterCall) {
  MemoryFile file;
  file.failing = {1};
  BackgroundWriter writer(file.write(), file.written(), 16, 2);
  ASSERT_EQ(writer.write(0, pattern(16, 0)), 0);
  ASSERT_EQ(writer.write(16, pattern(16, 1)), 0);  // hands the first buffer over
  EXPECT_EQ(writer.settle(), ENOSPC);
  EXPECT_EQ(writer.write(32, pattern(16, 2)), 0);
  EXPECT_EQ(writer.settle(), 0);
  EXPECT_EQ(file.bytes.substr(16), std::string(reinterpret_cast<const char*>(pattern(16, 1).data()), 16) +
                                       std::string(reinterpret_cast<const char*>(pattern(16, 2).data()), 16));
  // The failed part is no part of what was written front to back.
  EXPECT_TRUE(file.ends.empty());
}

// A record file whose writes the system refuses reports it through a later
// write or the settle, with the system's reason, and its close fails.
TEST(BackgroundWriter, ARecordFileReportsARefusedWriteAndFailsItsClose) {
  test::TempDirectory dir;
  dir.put("kinrow.tmp", "");
  const int fd = ::open(dir.at("kinrow.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  PosixRecordFile file(fd, true, 0, 0);
  const auto big = pattern(BackgroundWriter::DefaultBufferBytes, 3);
  EXPECT_EQ(file.write(0, big), IoStatus::Ok);  // taken
  IoStatus later = file.write(big.size(), big);
  if (later == IoStatus::Ok) later = file.settle();
  EXPECT_EQ(later, IoStatus::Other);
  EXPECT_FALSE(file.failureReason().empty());
  EXPECT_EQ(file.write(2 * big.size(), pattern(10, 4)), IoStatus::Ok);
  EXPECT_EQ(file.close(), IoStatus::Other);
  EXPECT_EQ(dir.read("kinrow.tmp"), "");
}

}  // namespace
}  // namespace kinrow
