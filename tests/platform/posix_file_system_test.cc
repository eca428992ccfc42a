#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/buffered_text_file.h"
#include "platform/ordered_writer.h"
#include "platform/temp_directory.h"

namespace kinrow {
namespace {

using test::TempDirectory;

// A name as the program forms it: DOS separators throughout.
std::string dosName(const std::string& path) {
  std::string name = path;
  for (char& c : name) {
    // Backslashes already in the name stay, so a test may write either separator and the result is
    // uniform.
    if (c == '/') c = '\\';
  }
  return name;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }
// Both conversions go by length and not by a terminator, so zero bytes survive; the checks for
// zeros past the end of a file depend on it.
std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Each test gets a new directory and a new file system object, so no files carry over from one
// test to the next.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  // Opens a file and checks the status against the expected one. The result is null when a failure
  // is expected, so only callers expecting Ok may use it.
  std::unique_ptr<RecordFile> openRecords(const std::string& relative, RecordAccess access,
                                          IoStatus expected = IoStatus::Ok) {
    std::unique_ptr<RecordFile> file;
    EXPECT_EQ(fs.openRecordFile(dosName(dir.at(relative)), access, file), expected) << relative;
    EXPECT_EQ(file != nullptr, expected == IoStatus::Ok);
    return file;
  }
  std::string readAt(RecordFile& file, std::uint64_t offset, std::size_t size) {
    // The filler is neither zero nor text, so a byte that the read leaves untouched cannot pass
    // for a zero past the end.
    std::vector<std::uint8_t> out(size, 0xEE);
    EXPECT_EQ(file.read(offset, out), IoStatus::Ok);
    return textOf(out);
  }

  // Declared before the file system object and therefore destroyed after it; files opened in a
  // test body are locals and go before both.
  TempDirectory dir;
  PosixFileSystem fs;
};

TEST_F(PosixFileSystemTest, NamesMatchExistingFilesRegardlessOfCaseInEveryComponent) {
  dir.put("Paf/Data/INDIV2.DAT", "individuals");
  auto file = openRecords("paf/DATA/indiv2.dat", RecordAccess::ReadOnly);
  EXPECT_EQ(readAt(*file, 0, 11), "individuals");
  EXPECT_EQ(file->close(), IoStatus::Ok);

  // Three outcomes: a match in other case, a missing file in a directory that matches, and a
  // directory that is missing altogether.
  EXPECT_TRUE(fs.exists(dosName(dir.at("PAF/data/Indiv2.Dat"))));
  EXPECT_FALSE(fs.exists(dosName(dir.at("paf/data/marr2.dat"))));
  EXPECT_FALSE(fs.exists(dosName(dir.at("nowhere/indiv2.dat"))));

  // A file that is not there is made under the name given, in the existing
  // directory whatever case the name gives it.
  auto created = openRecords("PAF\\DATA\\kinrow.idx", RecordAccess::ReadWriteCreate);
  EXPECT_EQ(created->close(), IoStatus::Ok);
  EXPECT_EQ(dir.listing("Paf/Data"), "INDIV2.DAT kinrow.idx");
}

TEST_F(PosixFileSystemTest, ReadsBeyondTheEndYieldZeroBytes) {
  dir.put("INDIV2.DAT", "0123456789");
  auto file = openRecords("indiv2.dat", RecordAccess::ReadOnly);
  // Offset 6 of a 10-byte file leaves four real bytes, so the other four of the eight must be
  // zeros, and the status is still Ok.
  EXPECT_EQ(readAt(*file, 6, 8), std::string("6789") + std::string(4, '\0'));
  EXPECT_EQ(readAt(*file, 1000, 5), std::string(5, '\0'));
  EXPECT_EQ(readAt(*file, 0, 0), "");
  std::uint64_t length = 0;
  EXPECT_EQ(file->length(length), IoStatus::Ok);
  // The reads past the end have not lengthened the file.
  EXPECT_EQ(length, 10u);
}

TEST_F(PosixFileSystemTest, ReadOnlyFilesCannotBeWrittenOrCreated) {
  dir.put("INDIV2.DAT", "original");
  auto file = openRecords("indiv2.dat", RecordAccess::ReadOnly);
  EXPECT_EQ(file->write(0, bytesOf("changed")), IoStatus::Other);
  // The refused write must show neither through the open file nor, after the close, on disk.
  EXPECT_EQ(readAt(*file, 0, 8), "original");
  EXPECT_EQ(file->close(), IoStatus::Ok);
  EXPECT_EQ(dir.read("INDIV2.DAT"), "original");

  // Opening a missing file read-only fails and must not create it, which the listing confirms.
  openRecords("marr2.dat", RecordAccess::ReadOnly, IoStatus::Other);
  EXPECT_EQ(dir.listing(), "INDIV2.DAT");
}

TEST_F(PosixFileSystemTest, ADirectoryOrAMissingDirectoryIsNoRecordFile) {
  // The file x is there only so that the directory exists.
  dir.put("data/x", "");
  openRecords("data", RecordAccess::ReadOnly, IoStatus::Other);
  openRecords("data", RecordAccess::ReadWriteCreate, IoStatus::Other);
  // Create access makes a missing file but not a missing directory.
  openRecords("missing/kinrow.idx", RecordAccess::ReadWriteCreate, IoStatus::Other);
}

// Records written and read back in no particular order, against a plain
// copy of what the file must hold.
TEST(PosixRecordFile, WritesAndReadsAgreeWithThePlainFile) {
  TempDirectory dir;
  dir.put("KINROW.IDX", std::string(30, 'a'));
  PosixFileSystem fs;
  std::unique_ptr<RecordFile> file;
  ASSERT_EQ(fs.openRecordFile(dosName(dir.at("kinrow.idx")), RecordAccess::ReadWriteCreate, file), IoStatus::Ok);

  std::string expected(30, 'a');
  // Writes to the file and makes the same change in the expected string. An ASSERT in here leaves
  // only the lambda, not the whole test.
  auto put = [&](std::uint64_t offset, const std::string& bytes) {
    ASSERT_EQ(file->write(offset, bytesOf(bytes)), IoStatus::Ok);
    // Grown first, because replace throws when the offset lies past the end. Record 7 at offset 84
    // takes the string from 30 to 96 bytes, and the gap from 30 to 83 becomes zeros, as it must in
    // the file.
    if (expected.size() < offset + bytes.size()) expected.resize(offset + bytes.size(), '\0');
    expected.replace(offset, bytes.size(), bytes);
  };
  const std::uint64_t records[] = {0, 7, 3, 40, 1, 12, 39, 2, 20, 5, 41, 11};
  for (std::uint64_t n : records) {
    put(n * 12, std::string(12, static_cast<char>('A' + n % 26)));
    // Picks another record to read back, written or not. After record 7 it is records[7] = 2,
    // offset 24: six of the original letters, then six zeros of the gap. After record 3 it is
    // record 40, still past the end.
    const std::uint64_t back = records[n % 12] * 12;
    std::vector<std::uint8_t> out(12);
    ASSERT_EQ(file->read(back, out), IoStatus::Ok);
    // The guard is needed because substr throws beyond the end. Past it the wanted text is empty,
    // and the next line compares nothing.
    const std::string want = back < expected.size() ? expected.substr(back, 12) : "";
    EXPECT_EQ(textOf(out).substr(0, want.size()), want) << "record at " << back;
  }
  // These 31 bytes cover offsets 100 to 130, across records 8, 9 and 10, none of which the loop
  // wrote.
  put(100, "a write of more than one record");

  std::uint64_t length = 0;
  ASSERT_EQ(file->length(length), IoStatus::Ok);
  EXPECT_EQ(length, expected.size());
  std::vector<std::uint8_t> all(expected.size() + 5, 0xEE);
  ASSERT_EQ(file->read(0, all), IoStatus::Ok);
  EXPECT_EQ(textOf(all), expected + std::string(5, '\0'));

  ASSERT_EQ(file->close(), IoStatus::Ok);
  EXPECT_EQ(dir.read("KINROW.IDX"), expected);
  EXPECT_EQ(file->read(0, all), IoStatus::Other);  // closed
}

// A read-only file is held in memory from its first small read when it is
// small enough and read where it lies otherwise; both give the same bytes and zeros past
// the end, and neither can be written.
TEST(PosixRecordFile, ReadOnlyFilesReadTheSameHeldWholeOrNot) {
  std::string content;
  for (int i = 0; i < 100; ++i) content += static_cast<char>('A' + i % 26);
  // The content is 100 bytes long, so 99 and 100 test the limit just below and exactly at the
  // file's size.
  for (const std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{99}, std::uint64_t{100}, PosixFileSystem::WholeFileLimit}) {
    TempDirectory dir;
    dir.put("NAME2.DAT", content);
    PosixFileSystem fs(limit);
    std::unique_ptr<RecordFile> file;
    ASSERT_EQ(fs.openRecordFile(dosName(dir.at("name2.dat")), RecordAccess::ReadOnly, file), IoStatus::Ok);
    struct Case {
      std::uint64_t offset;
      std::size_t size;
      std::string expected;
    };
    // The cases run in order on one open file, so each meets the state its predecessors left. At
    // offset 90 a read of 21 bytes gets 10 real ones and 11 zeros.
    const Case cases[] = {
        {0, 21, content.substr(0, 21)},
        {90, 21, content.substr(90) + std::string(11, '\0')},
        {100, 3, std::string(3, '\0')},
        {5000, 2, std::string(2, '\0')},
        {0, 100, content},
        // A large read, served where the file lies even when it could be
        // held whole, then small reads again.
        {10, 20000, content.substr(10) + std::string(20000 - 90, '\0')},
        {99, 1, content.substr(99)},
    };
    for (const Case& c : cases) {
      std::vector<std::uint8_t> out(c.size, 0xEE);
      ASSERT_EQ(file->read(c.offset, out), IoStatus::Ok) << limit;
      EXPECT_EQ(textOf(out), c.expected) << "limit " << limit << " offset " << c.offset;
    }
    std::uint64_t length = 0;
    ASSERT_EQ(file->length(length), IoStatus::Ok);
    EXPECT_EQ(length, 100u);
    EXPECT_EQ(file->write(0, bytesOf("x")), IoStatus::Other);
    ASSERT_EQ(file->close(), IoStatus::Ok);
    std::vector<std::uint8_t> out(1);
    // After the close even reads and length queries that worked before must fail.
    EXPECT_EQ(file->read(0, out), IoStatus::Other);
    EXPECT_EQ(file->length(length), IoStatus::Other);
  }
}

TEST_F(PosixFileSystemTest, TextFilesAreCreatedOrEmptiedUnderTheMatchingName) {
  dir.put("DESCDAT.TXT", "an old chart that is longer");
  std::unique_ptr<TextFile> text;
  ASSERT_EQ(fs.createTextFile(dosName(dir.at("descdat.txt")), text), IoStatus::Ok);
  const std::string big(100000, 'x');  // more than the buffer holds
  EXPECT_EQ(text->write("first\r\n"), IoStatus::Ok);
  EXPECT_EQ(text->write(big), IoStatus::Ok);
  EXPECT_EQ(text->flush(), IoStatus::Ok);
  // Read while the text file is still open: the flush alone must have brought everything to disk.
  // The later write then continues after it.
  EXPECT_EQ(dir.read("DESCDAT.TXT"), "first\r\n" + big);
  EXPECT_EQ(text->write("last"), IoStatus::Ok);
  EXPECT_EQ(text->close(), IoStatus::Ok);
  EXPECT_EQ(dir.read("DESCDAT.TXT"), "first\r\n" + big + "last");
  EXPECT_EQ(dir.listing(), "DESCDAT.TXT");

  ASSERT_EQ(fs.createTextFile(dosName(dir.at("AhnenTaf.txt")), text), IoStatus::Ok);
  // Closed without a write, the file must still exist, and be empty.
  EXPECT_EQ(text->close(), IoStatus::Ok);
  EXPECT_EQ(dir.listing(), "AhnenTaf.txt DESCDAT.TXT");
  EXPECT_EQ(dir.read("AhnenTaf.txt"), "");

  EXPECT_EQ(fs.createTextFile(dosName(dir.at("missing/x.txt")), text), IoStatus::Other);
}

TEST_F(PosixFileSystemTest, LinesEndWithCrLfAcrossTheBufferAndBeyondIt) {
  std::unique_ptr<TextFile> text;
  ASSERT_EQ(fs.createTextFile(dosName(dir.at("AHNENTAF.TXT")), text), IoStatus::Ok);
  std::string expected;
  // Lines of uneven lengths fill the buffer several times over; one is
  // longer than the whole buffer, one is empty.
  constexpr std::size_t Buffer = BufferedTextFile::BufferBytes;
  const int lines = static_cast<int>(3 * Buffer / 48);  // lines average 48 bytes with their ends
  for (int i = 0; i < lines; ++i) {
    const std::string line =
        i == lines / 2 ? std::string(Buffer + 4464, 'L') : std::string(static_cast<std::size_t>(i % 97), 'a' + i % 26);
    EXPECT_EQ(text->writeLine(line), IoStatus::Ok);
    expected += line + "\r\n";
  }
  EXPECT_EQ(text->close(), IoStatus::Ok);
  EXPECT_EQ(dir.read("AHNENTAF.TXT"), expected);

  // This device opens normally but fails every write for lack of space, so the error can appear
  // only once data leaves the buffer.
  ASSERT_EQ(fs.createTextFile("/dev/full", text), IoStatus::Ok);
  IoStatus status = IoStatus::Ok;
  // The failed write is known once the worker's queue is full after it.
  const std::size_t full = (OrderedWriter::DefaultQueued + 2) * Buffer / 82;
  // A line may be accepted before the failure is known, so the loop goes on until a status reports
  // it. Each line takes 82 bytes with its CR LF, and the count bounds the loop if no error comes.
  for (std::size_t i = 0; i < full && status == IoStatus::Ok; ++i) status = text->writeLine(std::string(80, 'x'));
  EXPECT_EQ(status, IoStatus::Other);
  // Once reported, the error stays: even an empty line fails, and so does the close.
  EXPECT_EQ(text->writeLine(""), IoStatus::Other);
  EXPECT_EQ(text->close(), IoStatus::Other);
}

TEST_F(PosixFileSystemTest, ATextWriteErrorIsKeptUntilTheClose) {
  std::unique_ptr<TextFile> text;
  ASSERT_EQ(fs.createTextFile("/dev/full", text), IoStatus::Ok);
  // Ok because the few bytes only reach the buffer; the flush is the first to meet the device.
  EXPECT_EQ(text->write("buffered"), IoStatus::Ok);
  EXPECT_EQ(text->flush(), IoStatus::Other);  // the quiet flush before a key wait
  EXPECT_EQ(text->write("more"), IoStatus::Other);
  EXPECT_EQ(text->close(), IoStatus::Other);

  // Without a flush, the close is the first call that can report the loss, so its status must not
  // be ignored.
  ASSERT_EQ(fs.createTextFile("/dev/full", text), IoStatus::Ok);
  EXPECT_EQ(text->write("only at the close"), IoStatus::Ok);
  EXPECT_EQ(text->close(), IoStatus::Other);
}

TEST_F(PosixFileSystemTest, RemoveAndRenameMatchRegardlessOfCase) {
  dir.put("KINROW.IDX", "old index");
  dir.put("kinrow.new", "new index");
  EXPECT_EQ(fs.rename(dosName(dir.at("KINROW.NEW")), dosName(dir.at("kinrow.idx"))), IoStatus::Ok);
  // The existing file is replaced, not joined by a second one in other case.
  EXPECT_EQ(dir.listing(), "KINROW.IDX");
  EXPECT_EQ(dir.read("KINROW.IDX"), "new index");
  // The source went with the first rename, so this one fails; the target must survive it, as the
  // remove below shows.
  EXPECT_EQ(fs.rename(dosName(dir.at("kinrow.new")), dosName(dir.at("kinrow.idx"))), IoStatus::Other);

  EXPECT_EQ(fs.remove(dosName(dir.at("Kinrow.Idx"))), IoStatus::Ok);
  EXPECT_EQ(dir.listing(), "");
  EXPECT_EQ(fs.remove(dosName(dir.at("kinrow.idx"))), IoStatus::Other);
}

// An output found to be a stream (a link to /dev/null, a FIFO) is opened
// by its name again: when the name has become a link to another file in
// between (a data file among them), that file is never written.
TEST_F(PosixFileSystemTest, AnOutputWhoseNameChangesBetweenLookAndOpenIsRefused) {
  dir.put("INDIV2.DAT", "the people");
  ASSERT_EQ(::symlink("/dev/null", dir.at("out.txt").c_str()), 0);
  OutputPlace place;
  ASSERT_TRUE(fs.findOutputPlace(dir.at("out.txt"), place, false).ok());
  ASSERT_EQ(place.kind, PlaceKind::Stream);
  // Swapped: the name now leads to the data file.
  ASSERT_EQ(::unlink(dir.at("out.txt").c_str()), 0);
  ASSERT_EQ(::symlink(dir.at("INDIV2.DAT").c_str(), dir.at("out.txt").c_str()), 0);
  std::unique_ptr<OutputFile> output;
  const Status opened = fs.openOutput(place, OutputForm::Text, "", output);
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(opened.reason(), "it changed while it was opened");
  EXPECT_EQ(output, nullptr);
  EXPECT_EQ(dir.read("INDIV2.DAT"), "the people");

  // Unchanged, the same name is written into.
  ASSERT_EQ(::unlink(dir.at("out.txt").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", dir.at("out.txt").c_str()), 0);
  ASSERT_TRUE(fs.findOutputPlace(dir.at("out.txt"), place, false).ok());
  EXPECT_TRUE(fs.openOutput(place, OutputForm::Text, "", output).ok());
  ASSERT_NE(output, nullptr);
  output->abandon();
}

// A text file over an older, longer one holds the new text alone.
TEST_F(PosixFileSystemTest, ATextFileEmptiesTheOlderFile) {
  std::unique_ptr<TextFile> file;
  dir.put("DESCDAT.TXT", "an older chart, longer than the new one");
  ASSERT_EQ(fs.createTextFile(dir.at("DESCDAT.TXT"), file), IoStatus::Ok);
  EXPECT_EQ(file->writeLine("new"), IoStatus::Ok);
  EXPECT_EQ(file->close(), IoStatus::Ok);
  EXPECT_EQ(dir.read("DESCDAT.TXT"), "new\r\n");
}

// What a killed run left beside a directory (its staging directory, named
// with its process number) is removed by a later run; a live run's, and
// anything else of a like name, stays.
TEST_F(PosixFileSystemTest, TemporaryDirectoriesOfEndedRunsAreRemoved) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::string ended = ".data." + std::to_string(child) + "-Ab12Cd";
  const std::string alive = ".data." + std::to_string(::getpid()) + "-Xy34Zw";
  for (const std::string& staging : {ended, alive, std::string(".data.notanumber")}) {
    std::filesystem::create_directories(dir.at(staging));
    dir.put(staging + "/INDIV2.DAT", "staged");
  }
  std::filesystem::create_directories(dir.at("data"));
  fs.removeTemporaryDirectoriesOfEndedRuns(dir.at("data"));
  EXPECT_FALSE(std::filesystem::exists(dir.at(ended)));
  EXPECT_TRUE(std::filesystem::exists(dir.at(alive + "/INDIV2.DAT")));
  EXPECT_TRUE(std::filesystem::exists(dir.at(".data.notanumber/INDIV2.DAT")));
  // A directory this run makes carries its number, so a later run knows it.
  std::string made;
  ASSERT_EQ(fs.makeTemporaryDirectory(dir.at("data"), made), IoStatus::Ok);
  EXPECT_NE(made.find(".data." + std::to_string(::getpid()) + "-"), std::string::npos) << made;
  EXPECT_EQ(fs.removeDirectory(made), IoStatus::Ok);
  fs.releaseTemporary(made);
}

// Each output removes what killed runs left of its own name beside it,
// the directory listed once for all the outputs of a run (a document of
// thousands of pages is thousands of files in one directory); a live
// run's temporary and another name's stay.
TEST_F(PosixFileSystemTest, EachOutputRemovesWhatKilledRunsLeftOfItsName) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const std::string ended = std::to_string(child), alive = std::to_string(::getpid());
  const std::string left[] = {".out.svg." + ended + "-Ab12Cd", ".out-2.svg." + ended + "-Ef34Gh",
                              ".out.svg." + alive + "-Xy34Zw", ".other.svg." + ended + "-Ij56Kl"};
  for (const std::string& name : left) dir.put(name, "half a page");
  for (const char* name : {"out.svg", "out-2.svg"}) {
    OutputPlace place;
    ASSERT_TRUE(fs.findOutputPlace(dir.at(name), place, false).ok());
    std::unique_ptr<OutputFile> output;
    ASSERT_TRUE(fs.openOutput(place, OutputForm::Text, "", output).ok());
    output->abandon();
  }
  EXPECT_FALSE(std::filesystem::exists(dir.at(left[0])));
  EXPECT_FALSE(std::filesystem::exists(dir.at(left[1])));
  EXPECT_TRUE(std::filesystem::exists(dir.at(left[2])));
  EXPECT_TRUE(std::filesystem::exists(dir.at(left[3])));
}

TEST_F(PosixFileSystemTest, ANamedPipeInPlaceOfADataFileIsRefusedWithoutWaiting) {
  // A pipe opens only when another process opens its other end; the program
  // must not wait for one.
  dir.put("INDIV2.DAT", "");
  for (const char* name : {"NAME2.DAT", "DESCDAT.TXT"}) {
    // The single quotes keep the shell from splitting a path that contains spaces.
    const std::string command = "mkfifo '" + dir.at(name) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // Both directions are tried: a plain open for reading would wait for a writer, and one for
  // writing would wait for a reader.
  openRecords("name2.dat", RecordAccess::ReadOnly, IoStatus::Other);
  std::unique_ptr<TextFile> text;
  EXPECT_EQ(fs.createTextFile(dosName(dir.at("DESCDAT.TXT")), text), IoStatus::Other);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
}  // namespace kinrow
