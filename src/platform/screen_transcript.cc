/*
 * Turns screen rows into a stream of text lines, written when rows leave, at a key wait or at the
 * finish. written_ remembers the last text of each row, so an unchanged row is not repeated, and
 * openRow_ names the row whose line end is held back. The three entry points pass rows to
 * emitIfChanged, which calls emit when there is something to write.
 */
#include "platform/screen_transcript.h"

#include <algorithm>

#include "platform/cp437.h"

namespace kinrow {

namespace {

int lastRowWithText(const ScreenModel& model) {
  for (int r = ScreenModel::Rows; r >= 1; --r) {
    const std::uint8_t* codes = model.codesOf(r);
    if (std::any_of(codes, codes + ScreenModel::Columns, [](std::uint8_t c) { return c != ' '; })) return r;
  }
  return 0;
}

}  // namespace

std::string ScreenTranscript::rowCodes(const ScreenModel& model, int row) {
  const std::uint8_t* codes = model.codesOf(row);
  int length = ScreenModel::Columns;
  while (length > 0 && codes[length - 1] == ' ') --length;
  return std::string(reinterpret_cast<const char*>(codes), static_cast<std::size_t>(length));
}

void ScreenTranscript::append(const std::string& codes) {
  for (char c : codes) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code >= 32 && code < 127) {
      out_ += c;
    } else {
      out_ += cp437Glyph(code);
    }
  }
}

void ScreenTranscript::endOpenLine() {
  if (openRow_ == 0) return;
  out_ += '\n';
  openRow_ = 0;
}

void ScreenTranscript::emit(int row, const std::string& text, bool partial) {
  const std::optional<std::string>& before = written_[static_cast<std::size_t>(row)];
  // With "Name:" written and its line still open, "Name: Bo" adds only " Bo". Any other change
  // starts a new line with the whole text.
  if (openRow_ == row && before && text.compare(0, before->size(), *before) == 0) {
    // Typing after a prompt: only what is new.
    append(text.substr(before->size()));
  } else {
    endOpenLine();
    append(text);
  }
  // The record changes only after the text is appended, because `before` refers to this same
  // entry.
  written_[static_cast<std::size_t>(row)] = text;
  if (partial) {
    openRow_ = row;
  } else {
    out_ += '\n';
    openRow_ = 0;
  }
}

void ScreenTranscript::emitIfChanged(int row, const std::string& text, bool partial) {
  const std::optional<std::string>& before = written_[static_cast<std::size_t>(row)];
  if (before && *before == text) {
    // The text already stands in the output; only its held-back line end is owed.
    if (!partial && openRow_ == row) endOpenLine();
    return;
  }
  // A row that was written and is blank now tells nothing; a blank row never
  // written is the spacing between lines.
  if (before && text.empty()) {
    written_[static_cast<std::size_t>(row)] = text;
    if (openRow_ == row) endOpenLine();
    return;
  }
  emit(row, text, partial);
}

void ScreenTranscript::leaving(const ScreenModel& model, int rows) {
  if (rows == 1) {
    emitIfChanged(1, rowCodes(model, 1), false);
    if (openRow_ == 1) endOpenLine();
    // The records move up with their rows: row 2's becomes row 1's, and the new bottom row counts
    // as unwritten. openRow_ follows below.
    std::move(written_.begin() + 2, written_.end(), written_.begin() + 1);
    written_.back().reset();
    if (openRow_ > 0) --openRow_;
    return;
  }
  // Any other count is taken as the whole screen leaving, so all records are forgotten afterwards.
  const int last = lastRowWithText(model);
  for (int r = 1; r <= last; ++r) emitIfChanged(r, rowCodes(model, r), false);
  endOpenLine();
  for (auto& row : written_) row.reset();
}

void ScreenTranscript::keyWait(const ScreenModel& model) {
  // Rows below the cursor's are left for later, so the text reads in the
  // order the dialogue asks.
  for (int r = 1; r <= model.row(); ++r) {
    const std::string text = rowCodes(model, r);
    const bool cursorRow = r == model.row();
    if (cursorRow && text.empty()) break;
    emitIfChanged(r, text, cursorRow);
  }
}

void ScreenTranscript::finish(const ScreenModel& model) {
  // Blank rows below the last text are passed over and add no empty lines.
  const int last = lastRowWithText(model);
  for (int r = 1; r <= last; ++r) emitIfChanged(r, rowCodes(model, r), false);
  endOpenLine();
}

}  // namespace kinrow
