// The line reader of GEDCOM files: the character set found (a byte-order
// mark, else HEAD.CHAR), each line split into level, cross-reference, tag
// and value, CONT and CONC joined to the value they continue, and the lines
// grouped into records (a level-0 line and everything under it).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/report.h"
#include "text/text_encoding.h"

namespace kinrow::gedcom {

struct GedcomLine {
  int level = 0;
  int lineNumber = 0;   // 1-based, in the file
  std::string xref;     // "@I1@" as written, or empty
  std::string tag;      // upper case
  std::string value;    // UTF-8; "@@" read as "@", CONT as "\n", CONC joined
};

// One record: lines[0] is its level-0 line. A line's children follow it with
// a level one higher.
struct GedcomRecord {
  std::vector<GedcomLine> lines;

  // The indexes of the direct children of line `parent`.
  std::vector<std::size_t> children(std::size_t parent) const;
  // The first direct child of `parent` with the tag; lines.size() if none.
  std::size_t child(std::size_t parent, std::string_view tag) const;
  bool has(std::size_t index) const { return index < lines.size(); }
};

// Whether a value is a pointer to a record ("@I1@").
bool isPointer(std::string_view value);

// Where the reader takes the file from, a part at a time: fills `out` from
// the start and returns how many bytes it put there, 0 at the end.
using GedcomSource = std::function<std::size_t(std::span<std::uint8_t> out)>;

class GedcomReader;

// Every record of a file handed to `individual` (INDI) and `family` (FAM);
// the others are looked at and reported as every reading of the file
// reports them: a second HEAD, a record after TRLR, a file without TRLR,
// the records of other kinds counted by kind (what they are not kept for
// in `notKeptFor`, "a data set holds individuals and families only"),
// records of no kind the standard knows.
void readRecords(GedcomReader& reader, Reports& reports, const std::function<void(const GedcomRecord&)>& individual,
                 const std::function<void(const GedcomRecord&)>& family, std::string_view notKeptFor);

class GedcomReader {
 public:
  // The file is read a megabyte at a time, so it is never held whole (a
  // UTF-16 file is, once turned into UTF-8). Reports about the character
  // set and about lines go to `reports`.
  GedcomReader(GedcomSource source, Reports& reports);
  // A file in memory; `bytes` must outlive the reader.
  GedcomReader(std::span<const std::uint8_t> bytes, Reports& reports);

  GedcomEncoding encoding() const { return encoding_; }
  // Whether the file's first line that is not blank (after a byte-order
  // mark) is "0 HEAD", as every GEDCOM file's is.
  bool beginsWithHead() const { return beginsWithHead_; }
  // The next record; false at the end of the file.
  bool next(GedcomRecord& record);

 private:
  bool nextRawLine(std::span<const std::uint8_t>& line, int& number);
  bool nextLine(GedcomLine& line);
  void detectEncoding();
  bool firstLineIsHead() const;
  // Moves what is not yet read to the front of the buffer and reads more
  // behind it; false when the source has nothing more.
  bool fill();

  GedcomSource source_;
  std::vector<std::uint8_t> buffer_;
  bool sourceEnded_ = false;
  std::span<const std::uint8_t> bytes_;  // what the buffer holds
  // Where the next LF and CR in bytes_ are (its size: none), or Unknown.
  static constexpr std::size_t Unknown = static_cast<std::size_t>(-1);
  std::size_t nextLf_ = Unknown, nextCr_ = Unknown;
  Reports& reports_;
  GedcomEncoding encoding_ = GedcomEncoding::Utf8;
  bool beginsWithHead_ = false;
  std::string transcoded_;  // UTF-16 files, as UTF-8
  std::vector<int> invalidUtf16Lines_;
  std::size_t pos_ = 0;
  int lineNumber_ = 0;
  int previousLevel_ = -1;
  bool havePending_ = false;
  GedcomLine pending_;  // the line that starts the next record
  std::vector<GedcomLine> spare_;  // lines of records read, kept for their room
};

}  // namespace kinrow::gedcom
