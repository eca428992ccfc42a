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

std::string_view ScreenTranscript::rowCodes(const ScreenModel& model, int row) {
  const char* codes = reinterpret_cast<const char*>(model.codesOf(row));
  std::size_t length = ScreenModel::Columns;
  while (length > 0 && codes[length - 1] == ' ') --length;
  return std::string_view(codes, length);
}

void ScreenTranscript::append(std::string_view codes) {
  while (!codes.empty()) {
    // Printable ASCII as it is, in runs; every other code as its glyph.
    const auto plain = std::find_if(codes.begin(), codes.end(), [](char c) {
      const auto code = static_cast<std::uint8_t>(c);
      return code < 32 || code >= 127;
    });
    const auto run = static_cast<std::size_t>(plain - codes.begin());
    out_.append(codes.substr(0, run));
    codes.remove_prefix(run);
    if (codes.empty()) return;
    out_ += cp437Glyph(static_cast<std::uint8_t>(codes.front()));
    codes.remove_prefix(1);
  }
}

void ScreenTranscript::endOpenLine() {
  if (openRow_ == 0) return;
  out_ += '\n';
  openRow_ = 0;
}

void ScreenTranscript::emit(int row, std::string_view text, bool partial) {
  std::optional<std::string>& before = written(row);
  if (openRow_ == row && before && text.substr(0, before->size()) == *before) {
    // Typing after a prompt: only what is new.
    append(text.substr(before->size()));
  } else {
    endOpenLine();
    append(text);
  }
  before = std::string(text);
  if (partial) {
    openRow_ = row;
  } else {
    out_ += '\n';
    openRow_ = 0;
  }
}

void ScreenTranscript::emitIfChanged(int row, std::string_view text, bool partial) {
  std::optional<std::string>& before = written(row);
  if (before && *before == text) {
    if (!partial && openRow_ == row) endOpenLine();
    return;
  }
  // A row that was written and is blank now tells nothing; a blank row never
  // written is the spacing between lines.
  if (before && text.empty()) {
    before = std::string();
    if (openRow_ == row) endOpenLine();
    return;
  }
  emit(row, text, partial);
}

void ScreenTranscript::leaving(const ScreenModel& model, int rows) {
  if (rows == 1) {
    const std::string_view text = rowCodes(model, 1);
    std::optional<std::string>& before = written(1);
    if (!before && openRow_ == 0) {
      // A row never written (a chart scrolling by): straight out.
      append(text);
      out_ += '\n';
    } else {
      emitIfChanged(1, text, false);
      if (openRow_ == 1) endOpenLine();
    }
    // Row 1's slot becomes the new bottom row, unwritten.
    written(1).reset();
    top_ = (top_ + 1) % ScreenModel::Rows;
    if (openRow_ > 0) --openRow_;
    return;
  }
  const int last = lastRowWithText(model);
  for (int r = 1; r <= last; ++r) emitIfChanged(r, rowCodes(model, r), false);
  endOpenLine();
  for (auto& row : written_) row.reset();
  top_ = 0;
}

void ScreenTranscript::keyWait(const ScreenModel& model) {
  // Rows below the cursor's are left for later, so the text reads in the
  // order the dialogue asks.
  for (int r = 1; r <= model.row(); ++r) {
    const std::string_view text = rowCodes(model, r);
    const bool cursorRow = r == model.row();
    if (cursorRow && text.empty()) break;
    emitIfChanged(r, text, cursorRow);
  }
}

void ScreenTranscript::finish(const ScreenModel& model) {
  const int last = lastRowWithText(model);
  for (int r = 1; r <= last; ++r) emitIfChanged(r, rowCodes(model, r), false);
  endOpenLine();
}

}  // namespace kinrow
