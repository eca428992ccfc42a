// Record access through PosixFileSystem: random and sequential reads of
// 92-byte records, and an index-like file of 12-byte records written front
// to back while it is read behind the writer. Prints figures only.
//   record_file_bench [records-to-append (default 2^24)] [directory]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/posix_file_system.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Peak resident memory in KiB, from /proc when there is one.
long peakKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t appends = argc > 1 ? std::stoull(argv[1]) : (1ull << 24);
  const std::filesystem::path dir =
      (argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path()) / "kinrow-record-bench";
  std::filesystem::create_directories(dir);
  kinrow::PosixFileSystem fs;

  // A data file of 65535 individuals of 92 bytes.
  constexpr std::uint64_t Records = 65535;
  {
    std::ofstream out(dir / "INDIV2.DAT", std::ios::binary);
    std::vector<char> record(92, 'x');
    for (std::uint64_t i = 0; i < Records; ++i) out.write(record.data(), 92);
  }
  std::unique_ptr<kinrow::RecordFile> file;
  if (fs.openRecordFile((dir / "indiv2.dat").string(), kinrow::RecordAccess::ReadOnly, file) != kinrow::IoStatus::Ok) {
    std::fprintf(stderr, "cannot open the data file\n");
    return 1;
  }
  std::vector<std::uint8_t> buffer(92);
  std::mt19937_64 random(1);
  std::uint64_t checksum = 0;
  constexpr int Reads = 4'000'000;
  auto start = Clock::now();
  for (int i = 0; i < Reads; ++i) {
    (void)file->read((random() % Records) * 92, buffer);
    checksum += buffer[7];
  }
  std::printf("random 92-byte reads over %.1f MiB: %.2f million/s\n", Records * 92 / 1048576.0, Reads / seconds(start) / 1e6);
  start = Clock::now();
  for (int i = 0; i < Reads; ++i) {
    (void)file->read((static_cast<std::uint64_t>(i) % Records) * 92, buffer);
    checksum += buffer[3];
  }
  std::printf("sequential 92-byte reads: %.2f million/s\n", Reads / seconds(start) / 1e6);
  (void)file->close();

  // The index build's pattern: entries read back from the front a batch at
  // a time, two appended at the end for each, a batch at a time.
  std::filesystem::remove(dir / "kinrow.idx");
  if (fs.openRecordFile((dir / "KINROW.IDX").string(), kinrow::RecordAccess::ReadWriteCreate, file) != kinrow::IoStatus::Ok) {
    std::fprintf(stderr, "cannot create the index file\n");
    return 1;
  }
  constexpr std::uint64_t Batch = 4096;
  std::vector<std::uint8_t> back(Batch * 12), appended(Batch * 12, 1);
  start = Clock::now();
  (void)file->write(0, std::span<const std::uint8_t>(appended.data(), 12));
  std::uint64_t onFile = 1, pending = 0, readFrom = 0;
  auto flush = [&] {
    (void)file->write(onFile * 12, std::span<const std::uint8_t>(appended.data(), pending * 12));
    onFile += pending;
    pending = 0;
  };
  while (onFile + pending < appends) {
    if (readFrom == onFile) flush();
    const std::uint64_t count = std::min(Batch, onFile - readFrom);
    (void)file->read(readFrom * 12, std::span<std::uint8_t>(back.data(), count * 12));
    checksum += back[0];
    readFrom += count;
    for (std::uint64_t k = 0; k < 2 * count && onFile + pending < appends; ++k)
      if (++pending == Batch) flush();
  }
  flush();
  const std::uint64_t written = onFile;
  const kinrow::IoStatus closed = file->close();
  const double indexSeconds = seconds(start);
  std::printf("index pattern, %llu entries of 12 bytes: %.2f s (%.2f million entries/s), close %s\n",
              static_cast<unsigned long long>(written), indexSeconds, written / indexSeconds / 1e6,
              closed == kinrow::IoStatus::Ok ? "ok" : "failed");
  std::printf("@|record file, the index build's pattern, %llu entries|%.3f s|-|-|measured\n",
              static_cast<unsigned long long>(written), indexSeconds);
  std::printf("peak resident memory: %.1f MiB (checksum %llu)\n", peakKib() / 1024.0,
              static_cast<unsigned long long>(checksum));
  std::filesystem::remove_all(dir);
  return 0;
}
