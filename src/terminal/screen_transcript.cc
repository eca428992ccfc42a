#include "terminal/screen_transcript.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/cp437.h"
#include "text/short_copy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// What a row's 80 codes hold: how long it is without its trailing blanks,
// and whether all of that is printable ASCII (32 to 126), so it can go out
// as it is.
struct RowShape {
  std::size_t length = 0;
  bool plain = true;
};

static_assert(ScreenModel::Columns == 80, "a row is scanned as five blocks of 16 codes");

#if defined(__SSE2__)

// Also copies the 80 codes to `copy` when it is given.
RowShape shapeOf(const std::uint8_t* codes, char* copy = nullptr) {
  // One pass over the five blocks: a bit for every code that is no blank
  // and one for every code outside printable ASCII (below 32 or above 126;
  // as signed bytes, 128 to 255 are below 32 too).
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i first = _mm_set1_epi8(32);
  const __m128i del = _mm_set1_epi8(127);
  std::uint64_t text[2] = {0, 0};
  std::uint64_t odd[2] = {0, 0};
  for (int block = 0; block < 5; ++block) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + 16 * block));
    if (copy != nullptr) _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + 16 * block), v);
    const auto nonBlank = static_cast<std::uint64_t>(~_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)) & 0xffff);
    const auto outside = static_cast<std::uint64_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, first), _mm_cmpeq_epi8(v, del))));
    text[block / 4] |= nonBlank << (16 * (block % 4));
    odd[block / 4] |= outside << (16 * (block % 4));
  }
  RowShape shape;
  if (text[1] != 0) {
    shape.length = 128 - static_cast<std::size_t>(std::countl_zero(text[1]));
    shape.plain = odd[0] == 0 && (odd[1] & ((std::uint64_t{1} << (shape.length - 64)) - 1)) == 0;
  } else if (text[0] != 0) {
    shape.length = 64 - static_cast<std::size_t>(std::countl_zero(text[0]));
    const std::uint64_t within = shape.length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << shape.length) - 1;
    shape.plain = (odd[0] & within) == 0;
  }
  return shape;
}

#else

RowShape shapeOf(const std::uint8_t* codes, char* copy = nullptr) {
  if (copy != nullptr) std::memcpy(copy, codes, ScreenModel::Columns);
  RowShape shape;
  shape.length = ScreenModel::Columns;
  while (shape.length > 0 && codes[shape.length - 1] == ' ') --shape.length;
  shape.plain = std::all_of(codes, codes + shape.length, [](std::uint8_t c) { return c >= 32 && c < 127; });
  return shape;
}

#endif

}  // namespace

std::string_view ScreenTranscript::rowCodes(const ScreenModel& model, int row) {
  const std::uint8_t* codes = model.codesOf(row);
  return std::string_view(reinterpret_cast<const char*>(codes), shapeOf(codes).length);
}

void ScreenTranscript::enlarge(std::size_t needed) {
  const std::size_t capacity = std::max({needed, 2 * out_.capacity, std::size_t{128 * 1024}});
  std::unique_ptr<char[]> bigger(new char[capacity]);
  if (out_.used != 0) std::memcpy(bigger.get(), out_.bytes.get(), out_.used);
  out_.bytes = std::move(bigger);
  out_.capacity = capacity;
}

inline void ScreenTranscript::appendLine(const std::uint8_t* codes) {
  // The whole row is copied behind the text; a plain row is then taken up
  // to its end, any other is written again with its glyphs.
  reserve(ScreenModel::Columns + 1);
  char* at = out_.bytes.get() + out_.used;
  const RowShape shape = shapeOf(codes, at);
  if (shape.plain) {
    at[shape.length] = '\n';
    out_.used += shape.length + 1;
    return;
  }
  append(std::string_view(reinterpret_cast<const char*>(codes), shape.length));
  put('\n');
}

namespace {

// Whether any of the 8 bytes in `word` lies outside printable ASCII (32 to
// 126): a byte below 32 or above 126 sets its top bit in one of the two
// tests.
bool anyUnprintable(std::uint64_t word) {
  constexpr std::uint64_t Ones = 0x0101010101010101ULL;
  constexpr std::uint64_t Highs = 0x8080808080808080ULL;
  const std::uint64_t below = (word - Ones * 32) & ~word;
  const std::uint64_t above = (word + Ones * (127 - 126)) | word;
  return ((below | above) & Highs) != 0;
}

}  // namespace

void ScreenTranscript::append(std::string_view codes) {
  // Runs of printable ASCII go in as they are, looked at 8 bytes at a time;
  // anything else as its glyph.
  std::size_t from = 0;
  std::size_t i = 0;
  while (i < codes.size()) {
    if (codes.size() - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, codes.data() + i, 8);
      if (!anyUnprintable(word)) {
        i += 8;
        continue;
      }
    }
    const auto code = static_cast<std::uint8_t>(codes[i]);
    if (code < 32 || code >= 127) {
      put(codes.substr(from, i - from));
      put(cp437Glyph(code));
      from = i + 1;
    }
    ++i;
  }
  put(codes.substr(from));
}

void ScreenTranscript::endOpenLine() {
  if (openRow_ == 0) return;
  put('\n');
  openRow_ = 0;
}

void ScreenTranscript::emit(int row, std::string_view text, bool partial, bool remember) {
  Written& before = written(row);
  if (openRow_ == row && before.any && text.substr(0, before.text.size()) == before.text) {
    // Typing after a prompt: only what is new.
    append(text.substr(before.text.size()));
  } else {
    endOpenLine();
    append(text);
  }
  if (remember) {
    before.any = true;
    before.text.assign(text);
  }
  if (partial) {
    openRow_ = row;
  } else {
    put('\n');
    openRow_ = 0;
  }
}

void ScreenTranscript::emitIfChanged(int row, std::string_view text, bool partial, bool remember) {
  Written& before = written(row);
  if (before.any && before.text == text) {
    if (!partial && openRow_ == row) endOpenLine();
    return;
  }
  // A row that was written and is blank now tells nothing; a blank row never
  // written is the spacing between lines.
  if (before.any && text.empty()) {
    before.text.clear();
    if (openRow_ == row) endOpenLine();
    return;
  }
  emit(row, text, partial, remember);
}

void ScreenTranscript::leaving(const ScreenModel& model, int rows) {
  if (rows == 1 && openRow_ == 0 && !written_[static_cast<std::size_t>(firstRow_)].any) {
    // The common case, a chart scrolling by: a row never written goes out
    // as its line, and is gone; its slot is the new bottom row's.
    appendLine(model.codesOf(1));
    firstRow_ = firstRow_ + 1 == ScreenModel::Rows ? 0 : firstRow_ + 1;
    return;
  }
  leavingOtherwise(model, rows);
}

void ScreenTranscript::leavingOtherwise(const ScreenModel& model, int rows) {
  if (rows == 1) {
    Written& top = written(1);
    if (!top.any && openRow_ == 0) {
      appendLine(model.codesOf(1));
    } else {
      // The row is gone once written: what it held need not be kept.
      emitIfChanged(1, rowCodes(model, 1), false, false);
      if (openRow_ == 1) endOpenLine();
    }
    // Row 2 becomes row 1; the slot of the old row 1 is the new bottom row's.
    top.any = false;
    top.text.clear();
    firstRow_ = (firstRow_ + 1) % ScreenModel::Rows;
    if (openRow_ > 0) --openRow_;
    return;
  }
  const int last = lastRowWithText(model);
  for (int r = 1; r <= last; ++r) emitIfChanged(r, rowCodes(model, r), false);
  endOpenLine();
  for (Written& row : written_) {
    row.any = false;
    row.text.clear();
  }
}

namespace {

// Whether every code of `text` is printable ASCII.
bool printableText(std::string_view text) {
  const char* codes = text.data();
  const std::size_t size = text.size();
#if defined(__SSE2__)
  if (size >= 16) {
    // Blocks of 16, the last one overlapping the one before; below 32 or
    // above 126 is below 32 as a signed byte or 127.
    const __m128i first = _mm_set1_epi8(32);
    const __m128i del = _mm_set1_epi8(127);
    auto outside = [&](std::size_t at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + at));
      return _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, first), _mm_cmpeq_epi8(v, del))) != 0;
    };
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) {
      if (outside(at)) return false;
    }
    return at == size || !outside(size - 16);
  }
#endif
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, codes + i, 8);
    if (anyUnprintable(word)) return false;
  }
  for (; i < size; ++i) {
    const auto code = static_cast<std::uint8_t>(codes[i]);
    if (code < 32 || code >= 127) return false;
  }
  return true;
}

}  // namespace

bool ScreenTranscript::streamable(const ScreenModel& model) const {
  if (model.row() != ScreenModel::Rows || model.column() != 1 || openRow_ != 0) return false;
  if (std::any_of(written_.begin(), written_.end(), [](const Written& row) { return row.any; })) return false;
  const std::uint8_t* bottom = model.codesOf(ScreenModel::Rows);
  return std::all_of(bottom, bottom + ScreenModel::Columns, [](std::uint8_t c) { return c == ' '; });
}

void ScreenTranscript::startStream(const ScreenModel& model) {
  // Each of these rows would leave as its line (none was written before).
  for (int r = 1; r <= HeldRows; ++r) {
    held_[static_cast<std::size_t>(r - 1)] = Held{out_.used, 0, 0};
    appendLine(model.codesOf(r));
  }
  streamed_ = 0;
  streaming_ = true;
}

bool ScreenTranscript::streamLine(ScreenModel& model, std::string_view text) {
  if (!streaming_) {
    if (!streamable(model) || !printableText(text)) return false;
    startStream(model);
  } else if (!printableText(text)) {
    settle(model);
    return false;
  }
  // The rows the line makes: 80 codes each, the last one the rest (an
  // empty line makes one empty row); each as its line, trailing blanks
  // removed.
  constexpr auto Columns = static_cast<std::size_t>(ScreenModel::Columns);
  const std::size_t rows = text.empty() ? 1 : (text.size() + Columns - 1) / Columns;
  reserve(rows * (Columns + 1));
  // Through locals: a store of a char into the text could be a store to
  // any member as far as the compiler knows.
  char* const base = out_.bytes.get();
  std::size_t used = out_.used;
  auto slot = static_cast<std::size_t>(streamed_ % HeldRows);
  std::size_t at = 0;
  for (std::size_t row = 0; row < rows; ++row) {
    const std::size_t piece = std::min(text.size() - at, Columns);
    std::size_t length = piece;
    while (length > 0 && text[at + length - 1] == ' ') --length;
    held_[slot] = Held{used, length, piece};
    slot = slot + 1 == HeldRows ? 0 : slot + 1;
    copyShort(base + used, text.data() + at, length);
    base[used + length] = '\n';
    used += length + 1;
    at += piece;
  }
  out_.used = used;
  streamed_ += rows;
  return true;
}

void ScreenTranscript::settle(ScreenModel& model) {
  if (!streaming_) return;
  streaming_ = false;
  // The rows still on the screen are the last HeldRows made; the streamed
  // ones among them are written into the screen again, each with its own
  // scroll, after the scrolls of the rows already gone.
  const std::uint64_t kept = std::min<std::uint64_t>(streamed_, HeldRows);
  model.scrollSilently(streamed_ - kept);
  for (std::uint64_t k = streamed_ - kept; k < streamed_; ++k) {
    const Held& row = held_[static_cast<std::size_t>(k % HeldRows)];
    model.write(std::string_view(out_.bytes.get() + row.offset, row.length));
    // The trailing blanks the line wrote are cells of the row as well, in
    // the colour they were written in, though the text leaves them out.
    static constexpr std::string_view Blanks = "                                                                                ";
    static_assert(Blanks.size() == ScreenModel::Columns);
    if (row.cells > row.length) model.write(Blanks.substr(0, row.cells - row.length));
    model.scrollSilently(1);
    model.moveCursor(ScreenModel::Rows, 1);
  }
  // Their text, and that of the screen's own rows still on it, was never
  // written.
  out_.used = held_[static_cast<std::size_t>(streamed_ % HeldRows)].offset;
}

void ScreenTranscript::exchangeOutput(ByteBuffer& other) {
  std::swap(out_, other);
  out_.used = 0;
  if (!streaming_) return;
  // The held back rows go on in the new buffer.
  const std::size_t keep = held_[static_cast<std::size_t>(streamed_ % HeldRows)].offset;
  const std::size_t tail = other.used - keep;
  reserve(tail);
  if (tail != 0) std::memcpy(out_.bytes.get(), other.bytes.get() + keep, tail);
  out_.used = tail;
  other.used = keep;
  for (Held& row : held_) row.offset -= keep;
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
