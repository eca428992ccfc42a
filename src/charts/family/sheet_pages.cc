#include "charts/family/sheet_pages.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "charts/family/sheet_letters.h"

namespace kinrow::family_sheet {

namespace {

constexpr double Margin = 36;
constexpr double BandSize = 8;       // the title band at the top of every page
constexpr double HeadingSize = 13;   // the sheet's heading
constexpr double BodySize = 8.5;     // the rows of the form
constexpr double NameSize = 10;      // a partner's or a child's name
constexpr double RoleSize = 7;       // "HUSBAND", "CHILDREN"
constexpr double SmallSize = 6.5;    // identities, page numbers
constexpr double IndexSize = 7.5;
constexpr double PadX = 4;
constexpr double PadY = 2.5;
constexpr double BlockGap = 8;
constexpr double Ascent = 0.93;  // of DejaVu Sans, as shares of the size
constexpr double Descent = 0.24;
constexpr std::size_t MostCellLines = 12;
constexpr const char* Ellipsis = "\xE2\x80\xA6";

double lineHeight(double size) { return size * 1.25; }

// A text as one line no wider than `room`: whole letters dropped from its
// end for an ellipsis when it is wider.
std::string fitPoints(const std::string& text, double room, double size, bool bold, const SheetMeasure& measure) {
  if (measure.width(text, size, bold) <= room) return text;
  std::vector<std::size_t> ends;
  std::size_t at = 0;
  while (at < text.size()) {
    nextLetter(text, at);
    ends.push_back(at);
  }
  std::size_t lo = 0, hi = ends.size();  // the most letters that fit with the ellipsis
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (measure.width(text.substr(0, ends[mid - 1]) + Ellipsis, size, bold) <= room) lo = mid;
    else hi = mid - 1;
  }
  if (lo == 0) return measure.width(Ellipsis, size, bold) <= room ? std::string(Ellipsis) : std::string();
  return text.substr(0, ends[lo - 1]) + Ellipsis;
}

// The text in lines no wider than `room`, broken at blanks; a word wider
// than a line is cut between letters. At most MostCellLines, the last
// ending in an ellipsis when more were needed.
std::vector<std::string> wrapPoints(const std::string& text, double room, double size, bool bold,
                                    const SheetMeasure& measure) {
  std::vector<std::string> lines;
  const auto fits = [&](const std::string& t) { return measure.width(t, size, bold) <= room; };
  // Most texts of a form fit their cell whole.
  if (text.empty()) return lines;
  if (text.find("  ") == std::string::npos && text.front() != ' ' && text.back() != ' ' && fits(text)) {
    lines.push_back(text);
    return lines;
  }
  std::string line;
  std::size_t at = 0;
  while (at < text.size() && lines.size() <= MostCellLines) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) break;
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    at = end;
    if (!line.empty() && fits(line + " " + word)) {
      line += " " + word;
      continue;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
    if (fits(word)) {
      line = word;
      continue;
    }
    std::size_t i = 0;
    while (i < word.size()) {
      const std::size_t start = i;
      nextLetter(word, i);
      const std::string longer = line + word.substr(start, i - start);
      if (!line.empty() && !fits(longer)) {
        lines.push_back(std::move(line));
        line = word.substr(start, i - start);
      } else {
        line = longer;
      }
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  if (lines.size() > MostCellLines) {
    lines.resize(MostCellLines);
    lines.back() = fitPoints(lines.back() + Ellipsis, room, size, bold, measure);
  }
  return lines;
}

struct Cell {
  double x = 0, width = 0;
  std::vector<std::string> lines;
  double size = BodySize;
  bool bold = false;
  bool right = false;  // set against the cell's right edge
  TextTone tone = TextTone::Plain;
  int link = 0;
};

struct Row {
  std::vector<Cell> cells;
  bool band = false;
  double height = 0;
};

enum class BlockKind { Partner, Marriage, ChildrenHead, Child };

struct Block {
  BlockKind kind = BlockKind::Partner;
  int child = 0;  // a child's order
  std::vector<Row> rows;
  double height() const {
    double h = 0;
    for (const Row& r : rows) h += r.height;
    return h;
  }
};

// The columns of the rows of one block: a label, a date, a place.
struct Columns {
  double left = 0, label = 0, date = 0, right = 0;
  double dateX() const { return left + label; }
  double placeX() const { return left + label + date; }
};

class Builder {
 public:
  Builder(const SheetMeasure& measure, double left, double width) : measure_(measure), left_(left), width_(width) {}

  Cell cell(double x, double width, const std::string& text, double size, bool bold,
            TextTone tone = TextTone::Plain) const {
    Cell c;
    c.x = x;
    c.width = width;
    c.size = size;
    c.bold = bold;
    c.tone = tone;
    c.lines = wrapPoints(shownText(text), std::max(width - 2 * PadX, 1.0), size, bold, measure_);
    return c;
  }

  Row finish(Row row) const {
    double h = lineHeight(BodySize);
    for (const Cell& c : row.cells) h = std::max(h, static_cast<double>(c.lines.size()) * lineHeight(c.size));
    row.height = h + 2 * PadY;
    return row;
  }

  // A row of a label and one value across the date and place columns, a
  // link to a sheet at its right end.
  Row valueRow(const Columns& cols, const std::string& label, const std::string& value, int sheet) const {
    Row row;
    row.cells.push_back(cell(cols.left, cols.label, label, BodySize, false, TextTone::Faint));
    double valueWidth = cols.right - cols.dateX();
    if (sheet > 0) {
      const std::string see = seeSheetText(sheet);
      const double w = measure_.width(see, BodySize, false) + 2 * PadX;
      Cell link = cell(cols.right - w, w, see, BodySize, false, TextTone::Link);
      link.right = true;
      link.link = sheet;
      row.cells.push_back(std::move(link));
      valueWidth -= w;
    }
    row.cells.push_back(cell(cols.dateX(), valueWidth, value, BodySize, false));
    return finish(std::move(row));
  }

  Row eventRow(const Columns& cols, const EventFact& event) const {
    Row row;
    row.cells.push_back(cell(cols.left, cols.label, event.label, BodySize, false, TextTone::Faint));
    row.cells.push_back(cell(cols.dateX(), cols.date, event.date, BodySize, false));
    row.cells.push_back(cell(cols.placeX(), cols.right - cols.placeX(), event.place, BodySize, false));
    return finish(std::move(row));
  }

  // The title row of a person's block: what he or she is, the name, the identity.
  Row band(double x, double labelWidth, const std::string& label, double labelSize, const std::string& name,
           const std::string& identity) const {
    Row row;
    row.band = true;
    row.cells.push_back(cell(x, labelWidth, label, labelSize, true));
    double nameWidth = left_ + width_ - x - labelWidth;
    if (!identity.empty()) {
      const double w = measure_.width(identity, SmallSize, false) + 2 * PadX;
      Cell id = cell(left_ + width_ - w, w, identity, SmallSize, false, TextTone::Faint);
      id.right = true;
      row.cells.push_back(std::move(id));
      nameWidth -= w;
    }
    row.cells.push_back(cell(x + labelWidth, nameWidth, name, NameSize, true));
    return finish(std::move(row));
  }

  Columns partnerColumns() const { return Columns{left_, 74, 108, left_ + width_}; }
  Columns childColumns() const { return Columns{left_ + ChildIndent, 66, 100, left_ + width_}; }
  static constexpr double ChildIndent = 34;

  Block partner(const PartnerFacts& p) const {
    Block b;
    b.kind = BlockKind::Partner;
    const Columns cols = partnerColumns();
    std::string role = p.role;
    for (char& c : role)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    b.rows.push_back(band(left_, cols.label, role, RoleSize, p.who.name, identityText(p.who)));
    for (const EventFact& e : p.events) b.rows.push_back(eventRow(cols, e));
    for (const ParentFact& parent : p.parents)
      b.rows.push_back(valueRow(cols, parent.role, personText(parent.who), parent.sheet));
    for (const MarriageFact& m : p.otherMarriages)
      b.rows.push_back(valueRow(cols, "Other spouse", marriageText(m), m.sheet));
    return b;
  }

  Block marriage(const FamilySheet& sheet) const {
    Block b;
    b.kind = BlockKind::Marriage;
    const Columns cols = partnerColumns();
    b.rows.push_back(eventRow(cols, sheet.marriage));
    if (sheet.divorce) b.rows.push_back(eventRow(cols, *sheet.divorce));
    return b;
  }

  Block childrenHead(const std::string& text) const {
    Block b;
    b.kind = BlockKind::ChildrenHead;
    Row row;
    row.band = true;
    row.cells.push_back(cell(left_, width_, text, RoleSize, true));
    b.rows.push_back(finish(std::move(row)));
    return b;
  }

  Block child(const ChildFacts& c) const {
    Block b;
    b.kind = BlockKind::Child;
    b.child = c.order;
    const Columns cols = childColumns();
    b.rows.push_back(band(left_, ChildIndent, std::to_string(c.order) + "  " + c.sex, BodySize, c.who.name,
                          identityText(c.who)));
    if (!c.relation.empty()) b.rows.push_back(valueRow(cols, "Relationship", c.relation, 0));
    for (const EventFact& e : c.events) b.rows.push_back(eventRow(cols, e));
    for (const MarriageFact& m : c.spouses) b.rows.push_back(valueRow(cols, "Spouse", marriageText(m), m.sheet));
    return b;
  }

 private:
  const SheetMeasure& measure_;
  double left_, width_;
};

PageRect textArea(const PageText& t) {
  return PageRect{t.x, t.baseline - Ascent * t.size, t.width, (Ascent + Descent) * t.size};
}

class Paginator {
 public:
  Paginator(const SheetDocument& document, double pageWidth, double pageHeight, const SheetMeasure& measure,
            const std::function<void(SheetPage&&)>& take)
      : document_(document), measure_(measure), take_(take), left_(Margin), width_(pageWidth - 2 * Margin),
        bottom_(pageHeight - Margin - 10) {}

  // Hands the page being made over; the first of the next is made next.
  void flush() {
    if (!open_) return;
    take_(std::move(current_));
    current_ = SheetPage();
    open_ = false;
  }

  std::vector<std::size_t> firstPages() { return std::move(firstPage_); }

  void sheet(const FamilySheet& sheet) {
    const Builder build(measure_, left_, width_);
    std::vector<Block> blocks;
    for (const PartnerFacts& p : sheet.partners)
      if (p.who.known()) blocks.push_back(build.partner(p));
    blocks.push_back(build.marriage(sheet));
    blocks.push_back(build.childrenHead(sheet.children.empty() ? "CHILDREN: NONE RECORDED"
                                                               : "CHILDREN (" + std::to_string(sheet.children.size()) + ")"));
    for (const ChildFacts& c : sheet.children) blocks.push_back(build.child(c));
    const Block continuedHead = build.childrenHead("CHILDREN (continued)");

    firstPage_.push_back(count_);
    startSheetPage(sheet, 1);
    bool inChildren = false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const Block& block = blocks[i];
      // A block goes to the next page whole when it does not fit here but
      // fits a page; one taller than a page starts here and goes on between
      // two rows. The children's title row stays with the first child.
      const double bodyHeight = bottom_ - bodyTop_;
      double need = block.height();
      double least = block.rows.front().height;
      if (block.kind == BlockKind::ChildrenHead && i + 1 < blocks.size()) {
        need += blocks[i + 1].height();
        least += blocks[i + 1].rows.front().height;
      }
      if (y_ + (need <= bodyHeight ? need : least) > bottom_ && !pageEmpty()) {
        startSheetPage(sheet, page().pageOfSheet + 1);
        if (inChildren && block.kind == BlockKind::Child) placeBlock(continuedHead, false);
      }
      if (block.kind == BlockKind::ChildrenHead) inChildren = true;
      if (block.kind == BlockKind::Child) page().children.push_back(block.child);
      placeBlock(block, true, &sheet, inChildren ? &continuedHead : nullptr);
    }
  }

  void index() {
    if (document_.index.empty()) return;
    const double gap = 18;
    const double columnWidth = (width_ - gap) / 2;
    int column = 0;
    startIndexPage();
    for (const IndexEntry& entry : document_.index) {
      // The sheets, each its own link, set against the column's right edge;
      // on lines below the name when they are many.
      std::vector<std::vector<std::pair<std::string, int>>> numberLines(1);
      double lineWidth = 0;
      const double commaWidth = measure_.width(", ", IndexSize, false);
      const double most = columnWidth * 0.45;
      for (std::size_t k = 0; k < entry.sheets.size(); ++k) {
        const std::string n = std::to_string(entry.sheets[k]) + (k + 1 < entry.sheets.size() ? "," : "");
        const double w = measure_.width(n, IndexSize, false) + (numberLines.back().empty() ? 0 : commaWidth / 2);
        if (lineWidth + w > most && !numberLines.back().empty()) {
          numberLines.emplace_back();
          lineWidth = 0;
        }
        numberLines.back().emplace_back(n, entry.sheets[k]);
        lineWidth += w;
      }
      const double step = lineHeight(IndexSize);
      const double height = step * static_cast<double>(numberLines.size());
      if (y_ + height > bottom_) {
        if (column == 0) {
          column = 1;
          y_ = columnTop_;
        } else {
          startIndexPage();
          column = 0;
        }
      }
      const double x = left_ + column * (columnWidth + gap);
      std::string name = entry.name;
      if (!entry.years.empty()) name += " (" + entry.years + ")";
      const double numbersWidth = width(numberLines.front());
      const double nameRoom = columnWidth - numbersWidth - 6;
      addText(x, y_ + Ascent * IndexSize, IndexSize, false, TextTone::Plain,
              fitPoints(shownText(name), nameRoom, IndexSize, false, measure_));
      for (const auto& line : numberLines) {
        double at = x + columnWidth - width(line);
        for (std::size_t k = 0; k < line.size(); ++k) {
          const PageText& t = addText(at, y_ + Ascent * IndexSize, IndexSize, false, TextTone::Link, line[k].first);
          page().links.push_back(PageLink{textArea(t), line[k].second});
          at += t.width + measure_.width(" ", IndexSize, false);
        }
        y_ += step;
      }
    }
  }

 private:
  SheetPage& page() { return current_; }
  bool pageEmpty() const { return y_ <= bodyTop_ + 1e-9; }

  double width(const std::vector<std::pair<std::string, int>>& line) const {
    double w = 0;
    for (std::size_t k = 0; k < line.size(); ++k)
      w += measure_.width(line[k].first, IndexSize, false) + (k ? measure_.width(" ", IndexSize, false) : 0);
    return w;
  }

  const PageText& addText(double x, double baseline, double size, bool bold, TextTone tone, std::string text) {
    PageText t;
    t.x = x;
    t.baseline = baseline;
    t.size = size;
    t.bold = bold;
    t.tone = tone;
    t.width = measure_.width(text, size, bold);
    t.text = std::move(text);
    page().texts.push_back(std::move(t));
    return page().texts.back();
  }

  // The band every page starts with, and the page's heading under it.
  void pageTop(const std::string& rightText, const std::string& heading, const std::string& identity) {
    const double baseline = Margin + Ascent * BandSize;
    const double rightWidth = measure_.width(rightText, BandSize, true);
    addText(left_ + width_ - rightWidth, baseline, BandSize, true, TextTone::Plain, rightText);
    addText(left_, baseline, BandSize, false, TextTone::Plain,
            fitPoints(shownText(document_.title), width_ - rightWidth - 12, BandSize, false, measure_));
    const double ruleY = Margin + lineHeight(BandSize) + 2;
    page().rules.push_back(PageRule{left_, ruleY, left_ + width_, ruleY});
    const double headingBaseline = ruleY + 6 + Ascent * HeadingSize;
    const double idWidth = identity.empty() ? 0 : measure_.width(identity, SmallSize, false);
    if (!identity.empty())
      addText(left_ + width_ - idWidth, headingBaseline, SmallSize, false, TextTone::Faint, identity);
    addText(left_, headingBaseline, HeadingSize, true, TextTone::Plain,
            fitPoints(heading, width_ - idWidth - 12, HeadingSize, true, measure_));
    bodyTop_ = headingBaseline + Descent * HeadingSize + 8;
    y_ = bodyTop_;
  }

  void startSheetPage(const FamilySheet& sheet, int pageOfSheet) {
    SheetPage p;
    p.kind = SheetPageKind::Sheet;
    p.sheet = sheet.number;
    p.pageOfSheet = pageOfSheet;
    begin(std::move(p));
    std::string band = "Sheet " + std::to_string(sheet.number);
    if (pageOfSheet > 1) band += ", page " + std::to_string(pageOfSheet);
    std::string heading = shownText(sheet.heading);
    if (pageOfSheet > 1) heading += " (continued)";
    pageTop(band, heading, shownText(familyIdentityText(sheet)));
  }

  void startIndexPage() {
    SheetPage p;
    p.kind = SheetPageKind::Index;
    const bool first = !afterIndexPage_;
    begin(std::move(p));
    afterIndexPage_ = true;
    pageTop("Index of names", first ? "Index of names" : "Index of names (continued)", "");
    columnTop_ = y_;
  }

  // Places a block at y_, a row at a time: a block too tall for a whole
  // page goes on to the next between two rows, under the repeated heading.
  void placeBlock(const Block& block, bool gapAfter, const FamilySheet* sheet = nullptr,
                  const Block* continuedHead = nullptr) {
    double top = y_;
    for (std::size_t r = 0; r < block.rows.size(); ++r) {
      const Row& row = block.rows[r];
      if (y_ + row.height > bottom_ && y_ > top && sheet != nullptr) {
        outline(top, y_);
        startSheetPage(*sheet, page().pageOfSheet + 1);
        if (continuedHead != nullptr && block.kind == BlockKind::Child) placeBlock(*continuedHead, false);
        top = y_;
        // Whose rows these are: the block's title row again.
        if (block.rows.front().band) placeRow(block.rows.front(), false);
      }
      placeRow(row, r > 0 && y_ > top);
    }
    outline(top, y_);
    if (gapAfter && block.kind != BlockKind::ChildrenHead) y_ += BlockGap;
  }

  void outline(double top, double bottom) {
    if (bottom > top) page().boxes.push_back(PageBox{PageRect{left_, top, width_, bottom - top}, false, true});
  }

  void placeRow(const Row& row, bool ruleAbove) {
    if (row.band) page().boxes.push_back(PageBox{PageRect{left_, y_, width_, row.height}, true, false});
    if (ruleAbove) page().rules.push_back(PageRule{left_, y_, left_ + width_, y_});
    // Every cell's first line on one baseline, that of the row's largest text.
    double largest = 0;
    for (const Cell& c : row.cells) largest = std::max(largest, c.size);
    const double first = y_ + PadY + Ascent * largest + (lineHeight(largest) - (Ascent + Descent) * largest) / 2;
    for (const Cell& c : row.cells) {
      for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const double baseline = first + static_cast<double>(i) * lineHeight(c.size);
        const double w = measure_.width(c.lines[i], c.size, c.bold);
        const double x = c.right ? c.x + c.width - PadX - w : c.x + PadX;
        const PageText& t = addText(x, baseline, c.size, c.bold, c.tone, c.lines[i]);
        if (c.link > 0) page().links.push_back(PageLink{textArea(t), c.link});
      }
    }
    y_ += row.height;
  }

  void begin(SheetPage page) {
    flush();
    current_ = std::move(page);
    open_ = true;
    ++count_;
  }

  const SheetDocument& document_;
  const SheetMeasure& measure_;
  const std::function<void(SheetPage&&)>& take_;
  double left_, width_, bottom_;
  SheetPage current_;
  bool open_ = false;
  bool afterIndexPage_ = false;
  std::size_t count_ = 0;
  std::vector<std::size_t> firstPage_;
  double bodyTop_ = 0, columnTop_ = 0, y_ = 0;
};

// The widths asked again and again (the labels, "see sheet", the dates and
// places a data set repeats) measured once: each width is a text shaped by
// the fonts. Forgotten now and then so that a document of any size holds
// only so many.
class RememberedWidths final : public SheetMeasure {
 public:
  explicit RememberedWidths(const SheetMeasure& measure) : measure_(measure) {}
  double width(std::string_view utf8, double size, bool bold) const override {
    key_.assign(utf8);
    key_ += '\0';
    key_.append(reinterpret_cast<const char*>(&size), sizeof size);
    key_ += bold ? '1' : '0';
    if (const auto found = widths_.find(key_); found != widths_.end()) return found->second;
    if (widths_.size() >= MostRemembered) widths_.clear();
    const double w = measure_.width(utf8, size, bold);
    widths_.emplace(key_, w);
    return w;
  }

 private:
  static constexpr std::size_t MostRemembered = 1 << 18;
  const SheetMeasure& measure_;
  mutable std::string key_;
  mutable std::unordered_map<std::string, double> widths_;
};

}  // namespace

std::size_t SheetPages::sheetPages() const {
  return static_cast<std::size_t>(std::count_if(pages.begin(), pages.end(),
                                                [](const SheetPage& p) { return p.kind == SheetPageKind::Sheet; }));
}

std::string sheetDestination(int sheet) { return "sheet-" + std::to_string(sheet); }

PageText pageFoot(std::size_t page, std::size_t pages, double pageWidth, double pageHeight,
                  const SheetMeasure& measure) {
  PageText t;
  t.text = "Page " + std::to_string(page + 1) + " of " + std::to_string(pages);
  t.size = SmallSize;
  t.tone = TextTone::Faint;
  t.width = measure.width(t.text, t.size, false);
  t.x = (pageWidth - t.width) / 2;
  t.baseline = pageHeight - Margin + Ascent * SmallSize;
  return t;
}

std::vector<std::size_t> layOutSheets(const SheetDocument& document, double pageWidth, double pageHeight,
                                      const SheetMeasure& measure, const std::function<void(SheetPage&&)>& take) {
  const RememberedWidths remembered(measure);
  Paginator paginator(document, pageWidth, pageHeight, remembered, take);
  for (const FamilySheet& sheet : document.sheets) paginator.sheet(sheet);
  paginator.index();
  paginator.flush();
  return paginator.firstPages();
}

SheetPages layOutSheets(const SheetDocument& document, double pageWidth, double pageHeight, const SheetMeasure& measure) {
  SheetPages pages;
  pages.width = pageWidth;
  pages.height = pageHeight;
  pages.firstPage = layOutSheets(document, pageWidth, pageHeight, measure,
                                 [&pages](SheetPage&& page) { pages.pages.push_back(std::move(page)); });
  for (std::size_t p = 0; p < pages.pages.size(); ++p)
    pages.pages[p].texts.push_back(pageFoot(p, pages.pages.size(), pageWidth, pageHeight, measure));
  return pages;
}

}  // namespace kinrow::family_sheet
