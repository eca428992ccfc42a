#include "gedcom/gedcom_reader.h"

#include <algorithm>
#include <cstring>

namespace kinrow::gedcom {

namespace {

bool isBlank(std::uint8_t c) { return c == ' ' || c == '\t'; }

std::string_view asText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::vector<std::size_t> GedcomRecord::children(std::size_t parent) const {
  std::vector<std::size_t> out;
  const int level = lines[parent].level;
  for (std::size_t i = parent + 1; i < lines.size() && lines[i].level > level; ++i)
    if (lines[i].level == level + 1) out.push_back(i);
  return out;
}

std::size_t GedcomRecord::child(std::size_t parent, std::string_view tag) const {
  const int level = lines[parent].level;
  for (std::size_t i = parent + 1; i < lines.size() && lines[i].level > level; ++i)
    if (lines[i].level == level + 1 && std::string_view(lines[i].tag) == tag) return i;
  return lines.size();
}

bool isPointer(std::string_view value) {
  return value.size() >= 3 && value.front() == '@' && value.back() == '@' && value[1] != '#' &&
         value.find(' ') == std::string_view::npos;
}

namespace {

constexpr std::size_t ChunkBytes = 1 << 20;

// Whether the bytes are valid UTF-8; a sequence cut short at the end counts
// as valid when more bytes are to come.
bool validUtf8Start(std::span<const std::uint8_t> bytes, bool complete) {
  if (complete || bytes.size() < 4) return isValidUtf8(bytes);
  // Back to the start of the last sequence, which may be cut short.
  std::size_t end = bytes.size();
  for (int i = 0; i < 3 && end > 0 && (bytes[end - 1] & 0xC0) == 0x80; ++i) --end;
  if (end > 0 && bytes[end - 1] >= 0xC0) --end;
  return isValidUtf8(bytes.first(end));
}

}  // namespace

GedcomReader::GedcomReader(GedcomSource source, Reports& reports) : source_(std::move(source)), reports_(reports) {
  detectEncoding();
  beginsWithHead_ = firstLineIsHead();
}

bool GedcomReader::firstLineIsHead() const {
  // The start of the file is in the buffer by now: past blank lines, a level
  // 0, blanks, and the tag HEAD in any case alone or before a blank.
  std::size_t i = pos_;
  const auto& b = bytes_;
  while (i < b.size() && (isBlank(b[i]) || b[i] == '\r' || b[i] == '\n')) ++i;
  if (i >= b.size() || b[i] != '0') return false;
  ++i;
  if (i >= b.size() || !isBlank(b[i])) return false;
  while (i < b.size() && isBlank(b[i])) ++i;
  constexpr std::string_view Head = "HEAD";
  for (char c : Head) {
    if (i >= b.size() || (b[i] & ~0x20) != static_cast<std::uint8_t>(c)) return false;
    ++i;
  }
  return i == b.size() || isBlank(b[i]) || b[i] == '\r' || b[i] == '\n';
}

GedcomReader::GedcomReader(std::span<const std::uint8_t> bytes, Reports& reports) : reports_(reports) {
  // A file in memory is read where it is: no buffer, no copy.
  bytes_ = bytes;
  sourceEnded_ = true;
  detectEncoding();
  beginsWithHead_ = firstLineIsHead();
}

bool GedcomReader::fill() {
  if (sourceEnded_) return false;
  const std::size_t kept = bytes_.size() - pos_;
  if (pos_ > 0 && kept > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, kept);
  // Parts grow from 4 KiB to the full megabyte, so a small file costs no
  // large buffer.
  const std::size_t part = std::min(ChunkBytes, std::max<std::size_t>(4 * 1024, 2 * buffer_.size()));
  // The start of the file is read whole to find its character set; once it
  // is read, the buffer goes back to what a part needs. Exactly what is
  // needed: a doubled buffer would hold a megabyte of nothing.
  if (buffer_.capacity() > (kept + part) + (kept + part) / 2) {
    buffer_.resize(kept);
    buffer_.shrink_to_fit();
  }
  if (buffer_.capacity() < kept + part) buffer_.reserve(kept + part);
  buffer_.resize(kept + part);
  const std::size_t got = source_(std::span<std::uint8_t>(buffer_.data() + kept, part));
  buffer_.resize(kept + got);
  if (got == 0) sourceEnded_ = true;
  bytes_ = buffer_;
  pos_ = 0;
  nextLf_ = nextCr_ = Unknown;
  return got > 0;
}

void GedcomReader::detectEncoding() {
  // The start of the file: the byte-order mark and the header are in it.
  while (bytes_.size() < ChunkBytes && fill()) {
  }
  const auto& b = bytes_;
  auto startsWith = [&b](std::initializer_list<std::uint8_t> prefix) {
    return b.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), b.begin());
  };
  bool utf16 = false, bigEndian = false;
  std::size_t mark = 0;
  if (startsWith({0xEF, 0xBB, 0xBF})) {
    encoding_ = GedcomEncoding::Utf8;
    pos_ = 3;
    return;
  }
  if (startsWith({0xFF, 0xFE})) {
    utf16 = true;
    mark = 2;
  } else if (startsWith({0xFE, 0xFF})) {
    utf16 = bigEndian = true;
    mark = 2;
  } else if (b.size() >= 2 && b[0] == '0' && b[1] == 0) {
    utf16 = true;
  } else if (b.size() >= 2 && b[0] == 0 && b[1] == '0') {
    utf16 = bigEndian = true;
  }
  if (utf16) {
    // Held whole: a unit may be cut at any part's end.
    while (fill()) {
    }
    encoding_ = bigEndian ? GedcomEncoding::Utf16Be : GedcomEncoding::Utf16Le;
    std::string text = utf16ToUtf8(bytes_.subspan(mark), bigEndian, invalidUtf16Lines_);
    buffer_.assign(text.begin(), text.end());
    bytes_ = buffer_;
    nextLf_ = nextCr_ = Unknown;
    pos_ = 0;
    return;
  }

  // No byte-order mark: HEAD.CHAR names the character set. Every set it can
  // name writes the line structure in ASCII, so the header is read as bytes.
  int charLine = 0, number = 0;
  std::string charName;
  bool inHead = false;
  for (std::size_t at = 0; at < b.size();) {
    std::size_t end = at;
    while (end < b.size() && b[end] != '\r' && b[end] != '\n') ++end;
    const std::span<const std::uint8_t> line = b.subspan(at, end - at);
    ++number;
    at = end < b.size() && b[end] == '\r' && end + 1 < b.size() && b[end + 1] == '\n' ? end + 2 : end + 1;
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size()) continue;
    const bool levelZero = line[i] == '0' && (i + 1 == line.size() || isBlank(line[i + 1]));
    if (levelZero) {
      if (inHead) break;
      inHead = true;
      continue;
    }
    std::string_view text = asText(line.subspan(i));
    if (text.size() > 7 && text.substr(0, 2) == "1 " && text.substr(2, 5) == "CHAR ") {
      charName = std::string(text.substr(7));
      while (!charName.empty() && isBlank(static_cast<std::uint8_t>(charName.back()))) charName.pop_back();
      charLine = number;
      break;
    }
  }

  const bool allAscii = std::all_of(bytes_.begin(), bytes_.end(), [](std::uint8_t c) { return c < 0x80; });
  const GedcomEncoding fallback = validUtf8Start(bytes_, sourceEnded_) ? GedcomEncoding::Utf8 : GedcomEncoding::Windows1252;
  const std::string fallbackName = fallback == GedcomEncoding::Utf8 ? "UTF-8" : "ANSI (Windows-1252)";
  if (charName.empty()) {
    encoding_ = fallback;
    if (!allAscii) reports_.add(0, "the header names no character set (HEAD.CHAR): read as " + fallbackName);
    return;
  }
  const auto named = encodingFromCharName(charName);
  if (!named) {
    encoding_ = fallback;
    reports_.add(charLine, "unknown character set \"" + charName + "\": read as " + fallbackName);
  } else if (*named == GedcomEncoding::Utf16Le) {
    encoding_ = fallback;
    reports_.add(charLine, "CHAR UNICODE, but the file is not UTF-16: read as " + fallbackName);
  } else {
    encoding_ = *named;
  }
}

bool GedcomReader::nextRawLine(std::span<const std::uint8_t>& line, int& number) {
  std::size_t end = pos_;
  while (true) {
    {
      // The first CR or LF, each looked for in bulk; where each was found
      // is kept, so a file with only one of them is still scanned once.
      auto next = [this, end](std::size_t& at, std::uint8_t c) {
        if (at != Unknown && at >= end) return;
        const void* hit = end < bytes_.size() ? std::memchr(bytes_.data() + end, c, bytes_.size() - end) : nullptr;
        at = hit ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - bytes_.data()) : bytes_.size();
      };
      next(nextLf_, '\n');
      next(nextCr_, '\r');
      end = std::min(nextLf_, nextCr_);
    }
    // A line end, and after a CR the byte that may make it CR LF, must be
    // in the buffer; otherwise more is read.
    const bool complete = end + (end < bytes_.size() && bytes_[end] == '\r' ? 1 : 0) < bytes_.size();
    if (complete || sourceEnded_) break;
    const std::size_t scanned = end - pos_;
    fill();
    end = pos_ + scanned;
  }
  if (pos_ >= bytes_.size()) return false;
  const std::size_t start = pos_;
  line = bytes_.subspan(start, end - start);
  pos_ = end;
  if (pos_ < bytes_.size()) {
    if (bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n') pos_ += 2;
    else pos_ += 1;
  }
  number = ++lineNumber_;
  return true;
}

bool GedcomReader::nextLine(GedcomLine& out) {
  std::span<const std::uint8_t> raw;
  int number = 0;
  while (nextRawLine(raw, number)) {
    std::size_t i = 0;
    while (i < raw.size() && isBlank(raw[i])) ++i;
    if (i == raw.size()) continue;  // blank lines carry nothing
    // The level, the cross-reference and the tag are ASCII in every
    // character set read here (UTF-16 is UTF-8 by now), so the line is
    // taken apart as bytes and only its parts are decoded.
    int invalid = 0;
    auto decode = [this, &invalid](std::string_view part, std::string& into) {
      into.clear();
      invalid += decodeLine({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()}, encoding_, into);
    };
    const std::string_view text = asText(raw.subspan(i));
    std::size_t p = 0;
    int level = 0;
    bool digits = false;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
      if (level < 1000) level = level * 10 + (text[p] - '0');
      digits = true;
      ++p;
    }
    if (!digits || p == text.size() || (text[p] != ' ' && text[p] != '\t')) {
      reports_.add(number, "not a GEDCOM line (no level and tag): left out");
      continue;
    }
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    out.xref.clear();
    if (p < text.size() && text[p] == '@') {
      const std::size_t close = text.find('@', p + 1);
      if (close != std::string_view::npos) {
        decode(text.substr(p, close - p + 1), out.xref);
        p = close + 1;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
      }
    }
    const std::size_t tagStart = p;
    while (p < text.size() && text[p] != ' ' && text[p] != '\t') ++p;
    if (p == tagStart) {
      reports_.add(number, "a GEDCOM line without a tag: left out");
      continue;
    }
    decode(text.substr(tagStart, p - tagStart), out.tag);
    for (char& c : out.tag)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    out.value.clear();
    if (p < text.size()) {
      // One delimiter; whatever follows it, blanks included, is the value.
      decode(text.substr(p + 1), out.value);
      if (out.value.find("@@") != std::string::npos) {
        std::string unescaped;
        unescaped.reserve(out.value.size());
        for (std::size_t k = 0; k < out.value.size(); ++k) {
          unescaped += out.value[k];
          if (out.value[k] == '@' && k + 1 < out.value.size() && out.value[k + 1] == '@') ++k;
        }
        out.value = std::move(unescaped);
      }
    }
    const bool badUtf16 = std::binary_search(invalidUtf16Lines_.begin(), invalidUtf16Lines_.end(), number);
    if (invalid > 0 || badUtf16) {
      reports_.add(number, (badUtf16 ? std::string("characters") : std::to_string(invalid) + " byte(s)") +
                               " not valid in " + std::string(encodingName(encoding_)) + ", read as \"?\"");
    }
    if (previousLevel_ < 0 && level != 0) {
      reports_.add(number, "the file does not begin with a level-0 line: read as level 0");
      level = 0;
    } else if (level > previousLevel_ + 1) {
      reports_.add(number, "level " + std::to_string(level) + " after level " + std::to_string(previousLevel_) +
                               ": read as level " + std::to_string(previousLevel_ + 1));
      level = previousLevel_ + 1;
    }
    previousLevel_ = level;
    out.level = level;
    out.lineNumber = number;
    return true;
  }
  return false;
}

bool GedcomReader::next(GedcomRecord& record) {
  // Each line is read into a line of the last record, whose texts keep
  // their room, so no line costs an allocation; lines beyond the record's
  // end wait in spare_.
  std::size_t used = 0;
  auto slot = [this, &record, &used]() -> GedcomLine& {
    if (used == record.lines.size()) {
      if (spare_.empty()) {
        record.lines.emplace_back();
      } else {
        record.lines.push_back(std::move(spare_.back()));
        spare_.pop_back();
      }
    }
    return record.lines[used++];
  };
  if (havePending_) {
    std::swap(slot(), pending_);
    havePending_ = false;
  } else if (!nextLine(slot())) {
    used = 0;
  }
  while (used > 0) {
    GedcomLine& line = slot();
    if (!nextLine(line)) {
      --used;
      break;
    }
    if (line.level == 0) {
      std::swap(line, pending_);
      havePending_ = true;
      --used;
      break;
    }
    const std::string_view tag = line.tag;
    if (tag == "CONT" || tag == "CONC") {
      --used;
      // Continues the nearest line one level up.
      const auto begin = record.lines.begin(), end = begin + static_cast<std::ptrdiff_t>(used);
      auto parent = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(begin),
                                 [&line](const GedcomLine& l) { return l.level == line.level - 1; });
      if (parent == std::make_reverse_iterator(begin)) {
        reports_.add(line.lineNumber, line.tag + " with nothing to continue: left out");
        continue;
      }
      if (tag == "CONT") parent->value += '\n';
      parent->value += line.value;
      // The continuation's own children (none are defined) would hang under
      // the line it continues.
      continue;
    }
  }
  while (record.lines.size() > used) {
    spare_.push_back(std::move(record.lines.back()));
    record.lines.pop_back();
  }
  return used > 0;
}

namespace {

// The records of the standard that hold nothing of the family.
bool isRecordNotKept(std::string_view tag) {
  static constexpr std::string_view Tags[] = {"SOUR", "NOTE", "OBJE", "REPO", "SUBM", "SUBN", "SNOTE"};
  return std::find(std::begin(Tags), std::end(Tags), tag) != std::end(Tags) || (tag.size() > 1 && tag[0] == '_');
}

}  // namespace

void readRecords(GedcomReader& reader, Reports& reports, const std::function<void(const GedcomRecord&)>& individual,
                 const std::function<void(const GedcomRecord&)>& family, std::string_view notKeptFor) {
  GedcomRecord record;
  bool trailer = false, header = false, trailerSeen = false;
  std::vector<std::pair<std::string, int>> notKept;  // tag, count, in the order met
  while (reader.next(record)) {
    const GedcomLine& head = record.lines[0];
    const std::string_view tag = head.tag;
    if (trailer) {
      reports.add(head.lineNumber, "a record after TRLR: read all the same");
      trailer = false;
    }
    if (tag == "INDI") {
      individual(record);
    } else if (tag == "FAM") {
      family(record);
    } else if (tag == "TRLR") {
      trailer = trailerSeen = true;
    } else if (tag == "HEAD") {
      if (header) reports.add(head.lineNumber, "a second HEAD: left out");
      header = true;
    } else if (isRecordNotKept(tag)) {
      // Sources, notes, media, repositories, submitters and extension
      // records hold nothing of the family.
      auto it = std::find_if(notKept.begin(), notKept.end(), [tag](const auto& kind) { return kind.first == tag; });
      if (it == notKept.end()) notKept.emplace_back(std::string(tag), 1);
      else ++it->second;
    } else {
      reports.add(head.lineNumber, "a record " + (head.xref.empty() ? std::string() : head.xref + " ") + head.tag +
                                       " of no kind the standard knows: left out");
    }
  }
  // Every GEDCOM file ends with TRLR: one without it may have been cut
  // short (a copy that did not finish, a download broken off).
  if (!trailerSeen) reports.add(0, "ends without TRLR: the file may be cut short", Reports::Always);
  for (const auto& [kind, count] : notKept)
    reports.add(0, std::to_string(count) + " " + kind + (count == 1 ? " record" : " records") + " left out: " +
                       std::string(notKeptFor));
}

}  // namespace kinrow::gedcom
