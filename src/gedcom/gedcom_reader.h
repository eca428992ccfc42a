// The line reader of GEDCOM files: the character set found (a byte-order
// mark, else HEAD.CHAR), each line split into level, cross-reference, tag
// and value, CONT and CONC joined to the value they continue, and the lines
// grouped into records (a level-0 line and everything under it).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gedcom/report.h"
#include "gedcom/text_encoding.h"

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

class GedcomReader {
 public:
  // `bytes` must outlive the reader. Reports about the character set and
  // about lines go to `reports`.
  GedcomReader(std::span<const std::uint8_t> bytes, Reports& reports);

  GedcomEncoding encoding() const { return encoding_; }
  // The next record; false at the end of the file.
  bool next(GedcomRecord& record);

 private:
  bool nextRawLine(std::span<const std::uint8_t>& line, int& number);
  bool nextLine(GedcomLine& line);
  void detectEncoding();

  std::span<const std::uint8_t> bytes_;
  Reports& reports_;
  GedcomEncoding encoding_ = GedcomEncoding::Utf8;
  std::string transcoded_;  // UTF-16 files, as UTF-8
  std::vector<int> invalidUtf16Lines_;
  std::size_t pos_ = 0;
  int lineNumber_ = 0;
  int previousLevel_ = -1;
  bool havePending_ = false;
  GedcomLine pending_;  // the line that starts the next record
  std::string decoded_;
};

}  // namespace kinrow::gedcom
