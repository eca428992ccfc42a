/*
 * Turns a text description into a PafBuilder, line by line. parseDescription cuts the text at line
 * ends, and a LineParser cuts each line at '|', chooses a handler by the first field and adds a
 * person, an event or a family to the builder. Events belong to the person line last read, and
 * families can name only people described above them, so the order of lines matters. Names pass
 * through utf8ToCp437 and dates through parseDescriptionDate, and the parser throws their errors
 * again with the line number in front.
 */
#include "support/sample_description.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

namespace kinrow::test {

namespace {

// The characters of codes 128-255 of code page 437.
constexpr std::array<char32_t, 128> Cp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Drops a carriage return at the end, so that lines ending in CR LF read like those ending in LF.
// The result points into the caller's text.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Gives at least one part: an empty text gives one empty part, and "a||b" cut at '|' gives "a", ""
// and "b". The parts are views, so the text must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto at = text.find(separator);
    parts.push_back(trimmed(text.substr(0, at)));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

// Several blanks in a row give empty parts, which are dropped. A tab inside the text does not
// separate words.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::string_view word : split(text, ' '))
    if (!word.empty()) out.push_back(word);
  return out;
}

// True only if the whole text is a number that fits an int; a minus sign is taken, a plus sign is
// not. value may be set even on false: "12x" leaves 12 in it.
bool readInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 12> MonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Holds what lasts from line to line: the line number for messages and the count of families,
// which gives the next MRIN. It keeps a reference to the builder, which must outlive it.
class LineParser {
 public:
  explicit LineParser(PafBuilder& builder) : builder_(builder) {}

  void parse(int lineNumber, std::string_view line) {
    line_ = lineNumber;
    const std::vector<std::string_view> fields = split(line, '|');
    const std::string_view kind = fields[0];
    if (kind == "person") return person(fields);
    if (kind == "family") return family(fields);
    if (kind == "birth" || kind == "christening" || kind == "death" || kind == "burial") return event(kind, fields);
    fail("unknown line kind \"" + std::string(kind) + "\"");
  }

 private:
  // Being noreturn, it lets date() and pieceText() end in a catch without returning a value.
  [[noreturn]] void fail(const std::string& message) const {
    throw DescriptionError("line " + std::to_string(line_) + ": " + message);
  }

  // A field missing at the end of a line reads as empty, so trailing names and place levels can be
  // left off.
  std::string field(const std::vector<std::string_view>& fields, std::size_t index) const {
    return index < fields.size() ? std::string(fields[index]) : std::string();
  }

  // A name or place text: code page 437, at most the 17 characters a piece
  // holds.
  std::string pieceText(const std::vector<std::string_view>& fields, std::size_t index) const {
    std::string text;
    try {
      text = utf8ToCp437(field(fields, index));
    } catch (const DescriptionError& e) {
      fail(e.what());
    }
    // Measured after the conversion, in bytes of code page 437: an e with an acute accent is two
    // bytes in UTF-8 but counts as one here.
    if (text.size() > PieceTextLength) fail("\"" + field(fields, index) + "\" is longer than 17 characters");
    return text;
  }

  // Refuses negative numbers but lets 0 through, which a family line uses for a missing husband or
  // wife.
  int number(std::string_view text, const char* what) const {
    int value = 0;
    if (!readInt(text, value) || value < 0) fail(std::string("bad ") + what + " \"" + std::string(text) + "\"");
    return value;
  }

  void person(const std::vector<std::string_view>& fields) {
    if (fields.size() < 4 || fields.size() > 7) fail("person | RIN | sex | surname | given 1 | given 2 | given 3");
    const int rin = number(fields[1], "RIN");
    // The builder gives out RINs by itself, so the number in the line can only confirm the next
    // one.
    if (rin != builder_.individualCount() + 1)
      fail("RIN " + std::to_string(rin) + " out of order, expected " + std::to_string(builder_.individualCount() + 1));
    PersonDetails details;
    if (fields[2] == "M" || fields[2] == "F") {
      details.sex = fields[2][0];
    } else if (fields[2] == "?") {
      details.sex = ' ';
    } else {
      fail("sex must be M, F or ?");
    }
    details.surname = pieceText(fields, 3);
    details.given1 = pieceText(fields, 4);
    details.given2 = pieceText(fields, 5);
    details.given3 = pieceText(fields, 6);
    builder_.person(details);
  }

  PlaceDetails place(const std::vector<std::string_view>& fields, std::size_t first) const {
    if (fields.size() > first + 4) fail("a place has at most four levels");
    return PlaceDetails{pieceText(fields, first), pieceText(fields, first + 1), pieceText(fields, first + 2),
                     pieceText(fields, first + 3)};
  }

  PafDate date(std::string_view text) const {
    try {
      return parseDescriptionDate(text);
    } catch (const DescriptionError& e) {
      fail(e.what());
    }
  }

  void event(std::string_view kind, const std::vector<std::string_view>& fields) {
    if (builder_.individualCount() == 0) fail("an event before the first person");
    if (fields.size() < 2) fail(std::string(kind) + " | date | place level 1 | ... | level 4");
    // The reference points into the builder's vector and may dangle once another person is added;
    // piece() does not touch that vector.
    PersonDetails& details = builder_.details(builder_.individualCount());
    // Date and place are both read before the person is changed, so a bad line leaves the details
    // as they were. A second line of the same kind replaces the first.
    const PafDate when = date(fields[1]);
    const PlaceDetails where = place(fields, 2);
    if (kind == "birth") details.birthDate = when, details.birthPlace = where;
    if (kind == "christening") details.christeningDate = when, details.christeningPlace = where;
    if (kind == "death") details.deathDate = when, details.deathPlace = where;
    if (kind == "burial") details.burialDate = when, details.burialPlace = where;
    // The builder numbers pieces as they are first used; places added after
    // the person line get theirs now, in level order.
    for (const std::string& level : {where.level1, where.level2, where.level3, where.level4})
      if (!level.empty()) builder_.piece(level);
  }

  void family(const std::vector<std::string_view>& fields) {
    if (fields.size() < 4) fail("family | MRIN | husband | wife | children | marriage date | place levels");
    const int mrin = number(fields[1], "MRIN");
    if (mrin != families_ + 1)
      fail("MRIN " + std::to_string(mrin) + " out of order, expected " + std::to_string(families_ + 1));
    const int husband = number(fields[2], "husband RIN");
    const int wife = number(fields[3], "wife RIN");
    std::vector<int> children;
    const std::string_view childList = fields.size() > 4 ? fields[4] : std::string_view();
    for (std::string_view child : words(childList)) children.push_back(number(child, "child RIN"));
    // Checked here because the builder would throw for such a child without naming the line. A
    // spouse may be 0, so only the upper limit is tested for those.
    for (int rin : children)
      if (rin < 1 || rin > builder_.individualCount()) fail("child RIN " + std::to_string(rin) + " not yet described");
    for (int rin : {husband, wife})
      if (rin > builder_.individualCount()) fail("spouse RIN " + std::to_string(rin) + " not yet described");
    const PafDate married = fields.size() > 5 ? date(fields[5]) : PafDate{};
    builder_.family(husband, wife, children, married, place(fields, 6));
    ++families_;
  }

  PafBuilder& builder_;
  int line_ = 0;
  int families_ = 0;
};

}  // namespace

std::string utf8ToCp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // The lead byte tells the length of the sequence; 0x80 to 0xBF can only continue one, so they
    // give 0 and are refused.
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > utf8.size()) throw DescriptionError("malformed UTF-8");
    // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For C3 A9 this leaves 3, the loop makes 3 * 64 + 0x29 = 0xE9, and that is entry 2 of the
    // table, so byte 130 is written.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) throw DescriptionError("malformed UTF-8");
      code = (code << 6) | (next & 0x3F);
    }
    std::size_t found = 0;
    while (found < Cp437High.size() && Cp437High[found] != code) ++found;
    if (found == Cp437High.size())
      throw DescriptionError("\"" + std::string(utf8.substr(i, length)) + "\" is not in code page 437");
    out.push_back(static_cast<char>(128 + found));
    i += length;
  }
  return out;
}

PafDate parseDescriptionDate(std::string_view text) {
  const std::vector<std::string_view> parts = words(text);
  if (parts.empty() || (parts.size() == 1 && parts[0] == "-")) return PafDate{};
  std::size_t at = 0;
  Qualifier qualifier = Qualifier::Exact;
  if (equalNoCase(parts[at], "Bef")) qualifier = Qualifier::Before, ++at;
  else if (equalNoCase(parts[at], "Abt")) qualifier = Qualifier::About, ++at;
  else if (equalNoCase(parts[at], "Aft")) qualifier = Qualifier::After, ++at;

  const std::string whole(text);
  int day = 0;
  int month = 0;
  // A day is read only when two more parts follow it. In "12 Mar 1850" the 12 is the day; in "12
  // 1850" it is taken for a month and refused.
  if (at + 2 < parts.size() && readInt(parts[at], day)) {
    if (day < 1 || day > 31) throw DescriptionError("bad day in date \"" + whole + "\"");
    ++at;
  }
  if (at + 1 < parts.size()) {
    for (std::size_t m = 0; m < MonthNames.size(); ++m)
      if (equalNoCase(parts[at], MonthNames[m])) month = static_cast<int>(m) + 1;
    if (month == 0) throw DescriptionError("bad month in date \"" + whole + "\"");
    ++at;
  }
  if (day != 0 && month == 0) throw DescriptionError("a day without a month in date \"" + whole + "\"");
  if (at + 1 != parts.size()) throw DescriptionError("bad date \"" + whole + "\"");

  const std::vector<std::string_view> years = split(parts[at], '/');
  int year = 0;
  int secondYear = 0;
  if (years.size() > 2 || !readInt(years[0], year) || year < 1 || year > 4095)
    throw DescriptionError("bad year in date \"" + whole + "\"");
  int offset = 0;
  if (years.size() == 2) {
    // The second year is written in full and kept as a distance: "1749/1750" gives offset 1, while
    // "1749/50" gives a negative difference and is refused.
    if (!readInt(years[1], secondYear) || secondYear - year < 1 || secondYear - year > 255)
      throw DescriptionError("bad second year in date \"" + whole + "\"");
    offset = secondYear - year;
  }
  return pafDate(year, month, day, qualifier, offset);
}

PafBuilder parseDescription(std::string_view description) {
  PafBuilder builder;
  LineParser parser(builder);
  int lineNumber = 0;
  for (std::string_view line : split(description, '\n')) {
    // Counted before blank lines and comments are skipped, so that the numbers in messages match
    // the text. split() has trimmed each line, so an indented '#' starts a comment too.
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    parser.parse(lineNumber, line);
  }
  return builder;
}

}  // namespace kinrow::test
