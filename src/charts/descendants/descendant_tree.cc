#include "charts/descendants/descendant_tree.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "charts/descendants/report_paragraphs.h"

namespace kinrow::descendants {

namespace {

using family::FamilyTree;
using family::PersonId;
using picture::Font;
using picture::Rect;

constexpr double Margin = 24;
constexpr double HeadingSize = 8;
constexpr double HeadingBand = 20;  // a chart's heading above its rows
constexpr double FontSize = 6;
constexpr double LineHeight = FontSize * 1.2;
constexpr double PadX = FontSize * 0.5;
constexpr double PadY = FontSize * 0.3;
constexpr double BoxWidth = 80;
constexpr double Room = BoxWidth - 2 * PadX;  // the width of a box's text
constexpr int UsualLines = 2;      // a name and a fact: the first guess of a chart's rows
constexpr double SpouseGap = 6;    // between a descendant and a spouse, or two spouses
constexpr double SiblingGap = 10;  // between two children's strips
constexpr double RowGap = 30;      // between two generations' rows: the lines run here
constexpr double IndexSize = 7;
constexpr double IndexColumnGap = 18;

double boxHeight(int lines) { return lines * LineHeight + 2 * PadY; }

std::size_t letterLength(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// The text in lines no wider than `room`, broken where a line may break
// and nowhere else, so a surname is never cut; only a word wider than the
// room on its own (not even broken after its hyphens) is broken between
// its letters, line after line, so that no letter of it is lost.
std::vector<std::string> wholeLines(const picture::TextMeasure& measure, std::string_view utf8, double room,
                                    const Font& font) {
  std::string text = picture::drawableText(utf8);
  std::vector<std::string> lines;
  // Most texts fit on one line as they are.
  if (!text.empty() && text.front() != ' ' && text.back() != ' ' && measure.width(text, font) <= room) {
    lines.push_back(std::move(text));
    return lines;
  }
  std::string run;  // the words that break as they are
  const auto flush = [&] {
    for (std::string& line : measure.wrap(run, room, font)) lines.push_back(std::move(line));
    run.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(text.find(' ', start), text.size());
    std::string word = text.substr(start, end - start);
    at = end;
    if (measure.width(word, font) > room) {
      std::string again;
      for (const std::string& piece : measure.wrap(word, room, font)) again += piece;
      if (again != word) {
        flush();
        const double ellipsis = measure.width(picture::Ellipsis, font);
        while (measure.width(word, font) > room) {
          // The most whole letters that fit: those that fit with an
          // ellipsis in the room and the ellipsis's width more.
          std::string head = measure.fit(word, room + ellipsis, font);
          if (head.ends_with(picture::Ellipsis)) head.resize(head.size() - picture::Ellipsis.size());
          if (measure.width(head, font) > room) head = measure.fit(word, room, font);
          if (head.ends_with(picture::Ellipsis)) head.resize(head.size() - picture::Ellipsis.size());
          if (head.empty()) head = word.substr(0, letterLength(static_cast<unsigned char>(word[0])));
          lines.push_back(head);
          word.erase(0, head.size());
        }
      }
    }
    if (word.empty()) continue;
    if (!run.empty()) run += ' ';
    run += word;
  }
  if (!run.empty()) flush();
  return lines;
}

// One child of an entry: its own place (drawn in full below) or a place
// that points to the full one.
struct ChildSlot {
  bool full = false;
  int entry = NoEntry;
  PersonId person = family::NoPerson;
  int marriage = 0;  // of the parent's marriages
};

// A height on a chart, known once its rows' heights are: the top of a row,
// a share of its height and an offset.
struct RowY {
  int row = 0;
  double share = 0;
  double offset = 0;
};

struct PlannedSegment {
  double fromX = 0;
  RowY fromY;
  double toX = 0;
  RowY toY;
};

struct PlannedBox {
  double x = 0;
  int row = 0;
  TreeBoxKind kind = TreeBoxKind::Descendant;
  PersonId person = family::NoPerson;
  int entry = NoEntry;        // a descendant's
  int marriage = -1;          // a spouse's marriage, of the descendant's
  int descendantBox = -1;     // a spouse's descendant
  BoxPlace from;              // Continued: the box it continues
  int continuedOn = 0;
  int spousesLeftOut = 0;     // more spouses than a row holds beside the descendant
  int lines = 0;              // of its text, as planned: a reference's may take fewer once drawn
};

struct PlannedChart {
  int number = 0;
  int root = 0;  // entry
  int from = 0, to = 0;  // the root's children drawn here
  BoxPlace origin;  // where the root stands before (0 for chart 1)
  std::vector<PlannedBox> boxes;
  std::vector<PlannedSegment> lines;
  std::vector<double> rowHeights;  // of the rows it uses

  // The height of its band on a page: the heading and the rows.
  double height() const {
    double h = HeadingBand;
    for (double r : rowHeights) h += r;
    return h + RowGap * static_cast<double>(std::max<std::size_t>(rowHeights.size(), 1) - 1);
  }
};

// One line of a box's text.
struct BoxLine {
  std::string text;
  bool bold = false;
  std::string link;  // the destination it points to, empty when none
};

std::string yearsOf(const family::Person& p) {
  const family::Event* b = p.birthOrChristening();
  const family::Event* d = p.deathOrBurial();
  const std::string born = b ? b->date.yearText() : "", died = d ? d->date.yearText() : "";
  if (!born.empty() && !died.empty()) return born + "-" + died;
  if (!born.empty()) return "b. " + born;
  if (!died.empty()) return "d. " + died;
  return "";
}

// "b. 5 Jan 1850, Boston": the date and the place's smallest part.
std::string eventLine(const char* label, const family::Event* e) {
  if (e == nullptr) return "";
  std::string text = readableText(e->date.text());
  if (e->place.known()) {
    const std::vector<std::string> parts = e->place.jurisdictions();
    std::string first;
    for (const std::string& part : parts)
      if (!part.empty()) {
        first = part;
        break;
      }
    if (!first.empty()) text += (text.empty() ? "" : ", ") + readableText(first);
  }
  return text.empty() ? "" : std::string(label) + " " + text;
}

std::string placeText(BoxPlace p) { return "chart " + std::to_string(p.chart) + ", no. " + std::to_string(p.local); }

class Layout {
 public:
  Layout(const FamilyTree& tree, const DescendantReport& report, TreePageSize page, const picture::TextMeasure& measure,
         const pedigree::NameStyle& style)
      : tree_(tree), report_(report), page_(page), measure_(measure), style_(style) {
    width_ = page.width - 2 * Margin;
    room_ = page.height - 2 * Margin;
    top_ = Margin + HeadingBand;
    // Two rows at the least, so a family always goes on below its
    // parents: no box is ever taller than half a page.
    mostLines_ = std::max(1, static_cast<int>(((room_ - HeadingBand - RowGap) / 2 - 2 * PadY) / LineHeight));
    rows_ = std::clamp(static_cast<int>((room_ - HeadingBand + RowGap) / (boxHeight(UsualLines) + RowGap)), 2, 60);
    maxSpouses_ = std::max(0, static_cast<int>((width_ - BoxWidth) / (BoxWidth + SpouseGap)));
    children_.resize(report.entries.size());
    std::size_t places = 1;
    for (std::size_t e = 0; e < report.entries.size(); ++e) {
      descendants_.insert(report.entries[e].person);
      int m = 0;
      for (const MarriagePlace& mp : report.entries[e].marriages) {
        for (const ChildPlace& c : mp.children)
          children_[e].push_back(ChildSlot{c.here && c.entry != NoEntry, c.entry, c.person, m});
        places += 2 + mp.children.size();
        ++m;
      }
      ++places;
    }
    // Numbers no chart's and no box's number exceeds (there are fewer
    // charts than places, and no more boxes on a chart than its rows hold
    // side by side): a "see" line is planned with as many digits, so the
    // line it gets is never longer.
    const auto nines = [](std::size_t most) {
      int n = 9;
      while (static_cast<std::size_t>(n) < most && n < 99999999) n = n * 10 + 9;
      return n;
    };
    const std::size_t abreast = static_cast<std::size_t>(width_ / BoxWidth) + 1;
    seeBound_ = BoxPlace{nines(places), nines(abreast * static_cast<std::size_t>(rows_))};
  }

  TreeDocument run() {
    TreeDocument doc;
    doc.page = page_;
    doc.boxWidth = BoxWidth;
    doc.fontSize = FontSize;
    if (report_.entries.empty()) return doc;
    doc.title = "Descendants of " + nameOf(report_.root);
    plan();
    resolve();
    doc.charts = static_cast<int>(charts_.size());
    // Each chart's rows as tall as the boxes drawn in them need (never
    // taller than planned), then as many charts on a page as fit.
    for (PlannedChart& c : charts_) c.rowHeights = rowHeights(c, false);
    std::size_t next = 0;
    while (next < charts_.size()) {
      std::size_t end = next + 1;
      double used = charts_[next].height();
      while (end < charts_.size() && used + RowGap + charts_[end].height() <= room_ + 1e-6)
        used += RowGap + charts_[end++].height();
      doc.pages.push_back(chartPage(next, end, doc.title));
      next = end;
    }
    doc.chartPages = static_cast<int>(doc.pages.size());
    doc.names = index();
    indexPages(doc);
    return doc;
  }

 private:
  std::string nameOf(PersonId id) const {
    const family::Name* n = tree_.person(id).name();
    std::string text = n ? readableText(n->full()) : std::string();
    return text.empty() ? "[no name]" : text;
  }

  // The spouse boxes of an entry: the slot of each marriage, -1 for one
  // without a known partner or beyond the most a row can hold.
  std::vector<int> spouseSlots(int e) const {
    std::vector<int> slots;
    int next = 0;
    for (const MarriagePlace& m : report_.entries[static_cast<std::size_t>(e)].marriages)
      slots.push_back(m.spouse != family::NoPerson && next < maxSpouses_ ? next++ : -1);
    return slots;
  }
  int spouseCount(int e) const {
    int n = 0;
    for (int s : spouseSlots(e)) n += s >= 0;
    return n;
  }
  double blockWidth(int e) const { return BoxWidth + spouseCount(e) * (BoxWidth + SpouseGap); }

  double childWidth(const ChildSlot& c, int rows) { return c.full ? width(c.entry, rows) : BoxWidth; }

  int childCount(int e) const { return static_cast<int>(children_[static_cast<std::size_t>(e)].size()); }

  // Whether the entry's children are drawn below it on this chart (rather
  // than on a chart of their own).
  bool expanded(int e, int rows) const { return rows > 1 && childCount(e) > 0 && collapsed_.count(e) == 0; }

  double childrenWidth(int e, int rows, int from, int to) {
    double w = 0;
    for (int k = from; k < to; ++k) w += childWidth(children_[static_cast<std::size_t>(e)][static_cast<std::size_t>(k)], rows) + (k > from ? SiblingGap : 0);
    return w;
  }

  // The width of an entry's strip over `rows` rows of this chart, all its
  // children, the families collapsed on this chart as their blocks alone.
  double width(int e, int rows) {
    const std::int64_t key = static_cast<std::int64_t>(e) * 64 + rows;
    if (const auto it = widths_.find(key); it != widths_.end()) return it->second;
    double w = blockWidth(e);
    if (expanded(e, rows)) {
      const double below = childrenWidth(e, rows - 1, 0, childCount(e));
      if (below > w) widest_.push_back({below, e});
      w = std::max(w, below);
    }
    widths_[key] = w;
    return w;
  }

  double rangeWidth(int e, int rows, int from, int to) {
    return rows <= 1 || to <= from ? blockWidth(e) : std::max(blockWidth(e), childrenWidth(e, rows - 1, from, to));
  }

  int enqueue(int root, int from, BoxPlace origin) {
    PlannedChart c;
    c.number = static_cast<int>(charts_.size()) + 1;
    c.root = root;
    c.from = from;
    c.origin = origin;
    charts_.push_back(std::move(c));
    return charts_.back().number;
  }

  // The most rows of `heights` that fit a page's height under a heading.
  int rowsFitting(const std::vector<double>& heights) const {
    double used = HeadingBand;
    int rows = 0;
    for (double h : heights) {
      if (used + h + (rows > 0 ? RowGap : 0) > room_ + 1e-6) break;
      used += h + (rows > 0 ? RowGap : 0);
      ++rows;
    }
    return rows;
  }

  void plan() {
    enqueue(0, 0, BoxPlace{});
    for (std::size_t i = 0; i < charts_.size(); ++i) {
      PlannedChart& c = charts_[i];
      const int root = c.root;
      const int all = static_cast<int>(children_[static_cast<std::size_t>(root)].size());
      int to = c.from;
      collapsed_.clear();
      widths_.clear();
      if (all > c.from) {
        // As many of the children as fit the width side by side (at
        // least one): siblings stay together, their own families going on
        // on charts of their own where the width runs out.
        to = c.from + 1;
        while (to < all && rangeWidth(root, 2, c.from, to + 1) <= width_) {
          ++to;
          widths_.clear();
        }
      }
      c.to = to;
      // As many generations as the page holds: the rows are guessed, the
      // chart laid out, and laid out again with fewer rows while its
      // boxes' text makes it taller than the page.
      int rows = to > c.from ? rows_ : 1;
      for (;;) {
        const std::size_t queued = charts_.size();
        const std::size_t spouses = spousesDrawn_.size();
        layOutChart(i, rows);
        const std::vector<double> heights = rowHeights(c, true);
        const int fitting = rowsFitting(heights);
        if (fitting >= static_cast<int>(heights.size()) || rows <= 2) break;
        while (charts_.size() > queued) charts_.pop_back();
        while (spousesDrawn_.size() > spouses) {
          firstSpouse_.erase(spousesDrawn_.back());
          spousesDrawn_.pop_back();
        }
        c.boxes.clear();
        c.lines.clear();
        rows = std::clamp(fitting, 2, rows - 1);
      }
    }
  }

  // The chart's boxes and lines over `rows` rows, its families going on
  // on charts of their own (queued) where the width or the rows run out.
  void layOutChart(std::size_t i, int rows) {
    PlannedChart& c = charts_[i];
    const int root = c.root;
    collapsed_.clear();
    // While the chart is too wide, the widest family on it goes on on a
    // chart of its own.
    for (;;) {
      widths_.clear();
      widest_.clear();
      if (rangeWidth(root, rows, c.from, c.to) <= width_) break;
      const auto most = std::max_element(widest_.begin(), widest_.end());
      if (most == widest_.end()) break;
      collapsed_.insert(most->second);
    }
    widths_.clear();
    const double w = rangeWidth(root, rows, c.from, c.to);
    const double x0 = Margin + (width_ - w) / 2;
    chart_ = i;
    const int rootBox = place(root, x0, 0, rows, c.from, c.to, true);
    // The root's later children go on on a chart of their own.
    if (c.to < childCount(root)) {
      const int next = enqueue(root, c.to, BoxPlace{c.number, rootBox + 1});
      c.boxes[static_cast<std::size_t>(rootBox)].continuedOn = next;
    }
  }

  // The height of each row the chart uses: its tallest box's. Planned,
  // each box's lines are counted, a "see" line measured with the most
  // digits it can have; drawn, only a reference's are counted again, with
  // its own (every other text is the same as planned).
  std::vector<double> rowHeights(PlannedChart& c, bool planned) const {
    std::vector<double> heights;
    for (std::size_t b = 0; b < c.boxes.size(); ++b) {
      PlannedBox& box = c.boxes[b];
      if (heights.size() <= static_cast<std::size_t>(box.row)) heights.resize(static_cast<std::size_t>(box.row) + 1, 0);
      if (planned || box.kind == TreeBoxKind::Reference)
        box.lines = static_cast<int>(boxLines(c, box, static_cast<int>(b) + 1, planned).size());
      heights[static_cast<std::size_t>(box.row)] = std::max(heights[static_cast<std::size_t>(box.row)], boxHeight(box.lines));
    }
    return heights;
  }

  int addBox(PlannedBox box) {
    std::vector<PlannedBox>& boxes = charts_[chart_].boxes;
    boxes.push_back(std::move(box));
    return static_cast<int>(boxes.size()) - 1;
  }

  // A spouse drawn in full where first met; every later place of the same
  // person, and every place of a descendant beside a spouse, points to the
  // full one.
  TreeBoxKind spouseKind(PersonId person, int box) {
    if (descendants_.count(person) > 0) return TreeBoxKind::Reference;
    if (!firstSpouse_.emplace(person, BoxPlace{charts_[chart_].number, box + 1}).second) return TreeBoxKind::Reference;
    spousesDrawn_.push_back(person);
    return TreeBoxKind::Spouse;
  }

  // Places the entry's block at `row` in the strip from x0, and below it
  // its children over the rows left; returns the descendant's box.
  int place(int e, double x0, int row, int rowsLeft, int from, int to, bool chartRoot) {
    const ReportEntry& entry = report_.entries[static_cast<std::size_t>(e)];
    const double w = chartRoot ? rangeWidth(e, rowsLeft, from, to) : width(e, rowsLeft);
    const double bx = x0 + (w - blockWidth(e)) / 2;
    PlannedBox d;
    d.x = bx;
    d.row = row;
    d.person = entry.person;
    d.entry = e;
    d.kind = chartRoot && charts_[chart_].origin.chart > 0 ? TreeBoxKind::Continued : TreeBoxKind::Descendant;
    d.from = charts_[chart_].origin;
    const std::vector<int> slots = spouseSlots(e);
    for (std::size_t m = 0; m < slots.size(); ++m)
      d.spousesLeftOut += slots[m] < 0 && entry.marriages[m].spouse != family::NoPerson;
    const int dBox = addBox(d);
    std::vector<PlannedSegment>& lines = charts_[chart_].lines;
    const auto segment = [&lines](double x1, RowY y1, double x2, RowY y2) { lines.push_back({x1, y1, x2, y2}); };
    const int spouses = spouseCount(e);
    const double bracketStep = std::min(3.0, 9.0 / std::max(1, spouses));
    std::vector<double> spouseX(slots.size(), 0);
    for (std::size_t m = 0; m < slots.size(); ++m) {
      if (slots[m] < 0) continue;
      PlannedBox s;
      s.x = bx + (slots[m] + 1) * (BoxWidth + SpouseGap);
      s.row = row;
      s.person = entry.marriages[m].spouse;
      s.marriage = static_cast<int>(m);
      s.descendantBox = dBox;
      s.kind = spouseKind(s.person, static_cast<int>(charts_[chart_].boxes.size()));
      spouseX[m] = s.x;
      addBox(s);
      // The marriage lines: the first spouse across the gap at
      // mid-height, each later one by a bracket under the boxes between.
      if (slots[m] == 0) {
        segment(bx + BoxWidth, RowY{row, 0.5, 0}, s.x, RowY{row, 0.5, 0});
      } else {
        const RowY by{row, 1, bracketStep * slots[m]};
        const double dx = bx + BoxWidth / 2, sx = s.x + BoxWidth / 2;
        segment(dx, RowY{row, 1, 0}, dx, by);
        segment(dx, by, sx, by);
        segment(sx, by, sx, RowY{row, 1, 0});
      }
    }

    const int all = childCount(e);
    if (!chartRoot) from = 0, to = expanded(e, rowsLeft) ? all : 0;
    if (rowsLeft <= 1 || to <= from) {
      if (all > 0 && !chartRoot) {
        // The last row of the chart: the family goes on on a chart of its own.
        const int next = enqueue(e, 0, BoxPlace{charts_[chart_].number, dBox + 1});
        charts_[chart_].boxes[static_cast<std::size_t>(dBox)].continuedOn = next;
      }
      return dBox;
    }
    // The children, each in its strip, centred under the block.
    const double cw = childrenWidth(e, rowsLeft - 1, from, to);
    double cx = x0 + (w - cw) / 2;
    struct Placed {
      int marriage;
      double centre;
    };
    std::vector<Placed> placed;
    for (int k = from; k < to; ++k) {
      const ChildSlot& c = children_[static_cast<std::size_t>(e)][static_cast<std::size_t>(k)];
      const double cwk = childWidth(c, rowsLeft - 1);
      if (c.full) {
        const int box = place(c.entry, cx, row + 1, rowsLeft - 1, 0, 0, false);
        placed.push_back({c.marriage, charts_[chart_].boxes[static_cast<std::size_t>(box)].x + BoxWidth / 2});
      } else {
        PlannedBox r;
        r.x = cx + (cwk - BoxWidth) / 2;
        r.row = row + 1;
        r.person = c.person;
        r.kind = TreeBoxKind::Reference;
        r.entry = c.entry;
        addBox(r);
        placed.push_back({c.marriage, r.x + BoxWidth / 2});
      }
      cx += cwk + SiblingGap;
    }
    // Each marriage's children hang from a bar of its own in the gap.
    std::vector<int> groups;
    for (const Placed& p : placed)
      if (std::find(groups.begin(), groups.end(), p.marriage) == groups.end()) groups.push_back(p.marriage);
    const double barStep = std::min(4.0, 12.0 / static_cast<double>(groups.size()));
    const RowY childTop{row + 1, 0, 0};
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const int m = groups[g];
      const RowY barY{row + 1, 0, -4 - barStep * static_cast<double>(groups.size() - 1 - g)};
      double dropX;
      RowY dropY;
      const int slot = slots[static_cast<std::size_t>(m)];
      if (slot == 0) {
        dropX = (bx + BoxWidth + spouseX[static_cast<std::size_t>(m)]) / 2;
        dropY = RowY{row, 0.5, 0};
      } else if (slot > 0) {
        dropX = spouseX[static_cast<std::size_t>(m)] - SpouseGap / 2;
        dropY = RowY{row, 1, bracketStep * slot};
      } else {
        dropX = bx + BoxWidth / 4;
        dropY = RowY{row, 1, 0};
      }
      double left = dropX, right = dropX;
      for (const Placed& p : placed)
        if (p.marriage == m) {
          left = std::min(left, p.centre);
          right = std::max(right, p.centre);
          segment(p.centre, barY, p.centre, childTop);
        }
      segment(dropX, dropY, dropX, barY);
      if (right > left) segment(left, barY, right, barY);
    }
    return dBox;
  }

  // Where each person stands in full: a descendant at the report's own
  // place, a spouse at the first place drawn. Every other place points there.
  void resolve() {
    for (const PlannedChart& c : charts_)
      for (std::size_t b = 0; b < c.boxes.size(); ++b)
        if (c.boxes[b].kind == TreeBoxKind::Descendant || c.boxes[b].kind == TreeBoxKind::Spouse)
          full_.emplace(c.boxes[b].person, BoxPlace{c.number, static_cast<int>(b) + 1});
  }

  // The lines of a box: the name whole, the facts, where it goes on or
  // comes from. `planned`: before every full place is known, a "see"
  // line with the most digits it can have.
  std::vector<BoxLine> boxLines(const PlannedChart& c, const PlannedBox& pb, int local, bool planned) const {
    const Font bold{FontSize, true}, plain{FontSize, false};
    const family::Person& p = tree_.person(pb.person);
    std::vector<BoxLine> name, facts, links;
    for (std::string& line : wholeLines(measure_, std::to_string(local) + ". " + nameOf(pb.person), Room, bold))
      name.push_back({std::move(line), true, ""});
    const auto link = [&](const std::string& text, const std::string& to) {
      for (std::string& line : wholeLines(measure_, text, Room, plain)) links.push_back({std::move(line), false, to});
    };
    const auto fact = [&](const std::string& text) {
      for (std::string& line : wholeLines(measure_, text, Room, plain)) facts.push_back({std::move(line), false, ""});
    };
    if (pb.kind == TreeBoxKind::Reference) {
      const BoxPlace see = planned ? seeBound_ : full_.at(pb.person);
      link("see " + placeText(see), boxDestination(see));
    } else {
      for (const std::string& f : {eventLine("b.", p.birthOrChristening()), eventLine("d.", p.deathOrBurial())})
        if (!f.empty()) fact(f);
      if (pb.spousesLeftOut > 0)
        fact("and " + std::to_string(pb.spousesLeftOut) + (pb.spousesLeftOut == 1 ? " spouse more" : " spouses more"));
      if (pb.marriage >= 0) {
        const int entry = c.boxes[static_cast<std::size_t>(pb.descendantBox)].entry;
        const family::Family& fam =
            tree_.family(report_.entries[static_cast<std::size_t>(entry)].marriages[static_cast<std::size_t>(pb.marriage)].family);
        const std::string m = eventLine("m.", fam.event(family::EventKind::Marriage));
        if (!m.empty()) fact(m);
      }
      // A chart's top person whose later children go on: both lines.
      if (pb.kind == TreeBoxKind::Continued) link("from " + placeText(pb.from), boxDestination(pb.from));
      if (pb.continuedOn > 0)
        link("continued on chart " + std::to_string(pb.continuedOn), chartDestination(pb.continuedOn));
    }
    // A box is never taller than half a page: beyond that the facts go
    // from the last, then the name's last lines, the last kept ending in
    // an ellipsis.
    bool factsCut = false;
    while (name.size() + facts.size() + links.size() > static_cast<std::size_t>(mostLines_) && !facts.empty()) {
      facts.pop_back();
      factsCut = true;
    }
    if (factsCut && !facts.empty())
      facts.back().text = measure_.fit(facts.back().text + std::string(picture::Ellipsis), Room, plain);
    const std::size_t nameRoom =
        std::max<std::size_t>(1, static_cast<std::size_t>(mostLines_) - std::min(links.size(), static_cast<std::size_t>(mostLines_ - 1)));
    if (name.size() > nameRoom) {
      name.resize(nameRoom);
      name.back().text = measure_.fit(name.back().text + std::string(picture::Ellipsis), Room, bold);
    }
    while (name.size() + links.size() > static_cast<std::size_t>(mostLines_) && !links.empty()) links.pop_back();
    std::vector<BoxLine> lines = std::move(name);
    for (BoxLine& l : facts) lines.push_back(std::move(l));
    for (BoxLine& l : links) lines.push_back(std::move(l));
    return lines;
  }

  TreeText text(const std::string& content, double x, double baseline, Font font, double room, int box) const {
    TreeText t;
    t.text = measure_.fit(content, room, font);
    t.at = {x, baseline};
    t.font = font;
    t.width = measure_.width(t.text, font);
    t.box = box;
    return t;
  }

  void heading(TreePage& page, const std::string& left, const std::string& right) const {
    const double baseline = Margin + HeadingSize * picture::Ascent;
    const Font bold{HeadingSize, true}, plain{HeadingSize, false};
    TreeText r = text(right, 0, baseline, plain, width_ * 0.35, -1);
    r.at.x = page_.width - Margin - r.width;
    page.texts.push_back(text(left, Margin, baseline, bold, width_ - r.width - HeadingSize, -1));
    page.texts.push_back(std::move(r));
  }

  // The page of charts [first, end), one under the other: the first under
  // the page's heading, each further one under a rule with its number.
  TreePage chartPage(std::size_t first, std::size_t end, const std::string& title) const {
    TreePage page;
    page.kind = TreePageKind::Chart;
    const std::string of = " of " + std::to_string(charts_.size());
    double top = Margin;
    for (std::size_t i = first; i < end; ++i) {
      const PlannedChart& c = charts_[i];
      page.charts.push_back(c.number);
      page.outline.push_back("Chart " + std::to_string(c.number) + ": " +
                             nameOf(report_.entries[static_cast<std::size_t>(c.root)].person));
      const std::string number = "Chart " + std::to_string(c.number) + of;
      if (i == first) {
        heading(page, title, number);
      } else {
        page.lines.push_back(TreeSegment{{Margin, top + 2}, {page_.width - Margin, top + 2}});
        TreeText r = text(number, 0, top + 4 + HeadingSize * picture::Ascent, Font{HeadingSize, false}, width_, -1);
        r.at.x = page_.width - Margin - r.width;
        page.texts.push_back(std::move(r));
      }
      page.destinations.push_back(picture::Destination{chartDestination(c.number), {0, top}});
      band(page, c, top + HeadingBand);
      top += c.height() + RowGap;
    }
    return page;
  }

  // A chart's boxes, lines and texts with its first row at `top`.
  void band(TreePage& page, const PlannedChart& c, double top) const {
    std::vector<double> rowTop;
    for (double h : c.rowHeights) {
      rowTop.push_back(top);
      top += h + RowGap;
    }
    const auto y = [&](const RowY& at) {
      const std::size_t r = static_cast<std::size_t>(at.row);
      return rowTop[r] + at.share * c.rowHeights[r] + at.offset;
    };
    for (const PlannedSegment& s : c.lines) page.lines.push_back(TreeSegment{{s.fromX, y(s.fromY)}, {s.toX, y(s.toY)}});
    for (std::size_t b = 0; b < c.boxes.size(); ++b) {
      const PlannedBox& pb = c.boxes[b];
      const BoxPlace here{c.number, static_cast<int>(b) + 1};
      TreeBox box;
      box.rect = Rect{pb.x, rowTop[static_cast<std::size_t>(pb.row)], BoxWidth, c.rowHeights[static_cast<std::size_t>(pb.row)]};
      box.chart = c.number;
      box.kind = pb.kind;
      box.person = pb.person;
      box.local = here.local;
      box.continuedOn = pb.continuedOn;
      if (pb.kind == TreeBoxKind::Reference) box.see = full_.at(pb.person);
      if (pb.kind == TreeBoxKind::Continued) box.see = pb.from;
      page.destinations.push_back(picture::Destination{boxDestination(here), {box.rect.x, box.rect.y}});
      const int index = static_cast<int>(page.boxes.size());
      double baseline = box.rect.y + PadY + FontSize * picture::Ascent;
      for (const BoxLine& line : boxLines(c, pb, here.local, false)) {
        TreeText t = text(line.text, box.rect.x + PadX, baseline, Font{FontSize, line.bold}, Room, index);
        if (!line.link.empty())
          page.links.push_back(picture::Link{Rect{t.at.x, t.at.y - FontSize * picture::Ascent, t.width, LineHeight}, line.link});
        page.texts.push_back(std::move(t));
        baseline += LineHeight;
      }
      page.boxes.push_back(std::move(box));
    }
  }

  std::vector<TreeIndexEntry> index() const {
    std::map<PersonId, std::vector<BoxPlace>> places;
    for (const PlannedChart& c : charts_)
      for (std::size_t b = 0; b < c.boxes.size(); ++b)
        places[c.boxes[b].person].push_back(BoxPlace{c.number, static_cast<int>(b) + 1});
    std::vector<std::pair<std::string, TreeIndexEntry>> keyed;
    for (auto& [person, at] : places) {
      const family::Name* n = tree_.person(person).name();
      TreeIndexEntry e;
      e.person = person;
      const std::string surname = n ? readableText(n->surname) : "", given = n ? readableText(n->given) : "";
      const std::string suffix = n ? readableText(n->suffix) : "";
      const std::string upper = style_.upper(surname);
      e.name = upper.empty() ? (given.empty() ? "[no name]" : given) : given.empty() ? upper : upper + ", " + given;
      if (!suffix.empty()) e.name += ", " + suffix;
      e.years = yearsOf(tree_.person(person));
      // The full place first, then the others in chart order.
      const auto fullAt = full_.find(person);
      std::stable_partition(at.begin(), at.end(),
                            [&](const BoxPlace& p) { return fullAt != full_.end() && p == fullAt->second; });
      e.places = at;
      keyed.emplace_back(style_.sortKey(surname, given, suffix), std::move(e));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TreeIndexEntry> out;
    for (auto& k : keyed) out.push_back(std::move(k.second));
    return out;
  }

  void indexPages(TreeDocument& doc) {
    const double line = IndexSize * 1.25;
    const double columnWidth = (width_ - IndexColumnGap) / 2;
    const int rows = std::max(1, static_cast<int>((page_.height - Margin - top_) / line));
    const Font bold{IndexSize, true}, plain{IndexSize, false};
    const double indent = 2 * IndexSize, space = measure_.width(" ", plain);
    struct Piece {
      TreeText text;
      std::string link;
    };
    std::vector<std::vector<Piece>> lines;
    for (const TreeIndexEntry& entry : doc.names) {
      std::vector<Piece> current;
      current.push_back({text(entry.name, 0, 0, bold, columnWidth, -1), ""});
      double x = current.back().text.width;
      std::vector<std::pair<std::string, std::string>> words;
      if (!entry.years.empty()) words.push_back({"(" + entry.years + ")", ""});
      for (std::size_t i = 0; i < entry.places.size(); ++i)
        words.push_back({placeText(entry.places[i]) + (i + 1 < entry.places.size() ? ";" : ""), boxDestination(entry.places[i])});
      for (const auto& [word, link] : words) {
        const double w = measure_.width(word, plain);
        if (x + space + w > columnWidth && x > indent) {
          lines.push_back(std::move(current));
          current.clear();
          x = indent - space;
        }
        current.push_back({text(word, x + space, 0, plain, columnWidth - indent, -1), link});
        x += space + current.back().text.width;
      }
      lines.push_back(std::move(current));
    }
    const std::size_t perPage = static_cast<std::size_t>(rows) * 2;
    const std::size_t pages = std::max<std::size_t>(1, (lines.size() + perPage - 1) / perPage);
    for (std::size_t p = 0; p < pages; ++p) {
      TreePage page;
      page.kind = TreePageKind::Index;
      page.outline = {"Index of names"};
      heading(page, doc.title, pages == 1 ? "Index of names"
                                          : "Index of names, page " + std::to_string(p + 1) + " of " + std::to_string(pages));
      for (std::size_t i = p * perPage; i < std::min(lines.size(), (p + 1) * perPage); ++i) {
        const std::size_t onPage = i - p * perPage;
        const double x0 = Margin + (onPage >= static_cast<std::size_t>(rows) ? columnWidth + IndexColumnGap : 0);
        const double y = top_ + static_cast<double>(onPage % static_cast<std::size_t>(rows)) * line;
        for (Piece piece : lines[i]) {
          piece.text.at.x += x0;
          piece.text.at.y = y + IndexSize * picture::Ascent;
          if (!piece.link.empty())
            page.links.push_back(picture::Link{Rect{piece.text.at.x, y, piece.text.width, line}, piece.link});
          page.texts.push_back(std::move(piece.text));
        }
      }
      doc.pages.push_back(std::move(page));
    }
  }

  const FamilyTree& tree_;
  const DescendantReport& report_;
  TreePageSize page_;
  const picture::TextMeasure& measure_;
  const pedigree::NameStyle& style_;
  double width_ = 0, room_ = 0, top_ = 0;  // the width and height within the margins; the index's top
  int rows_ = 1, maxSpouses_ = 0, mostLines_ = 1;
  BoxPlace seeBound_;
  std::vector<std::vector<ChildSlot>> children_;
  std::unordered_map<std::int64_t, double> widths_;
  std::set<int> collapsed_;                    // on the chart being made
  std::vector<std::pair<double, int>> widest_;  // the families' widths below them, as measured
  std::deque<PlannedChart> charts_;
  std::size_t chart_ = 0;
  std::unordered_set<PersonId> descendants_;
  std::unordered_map<PersonId, BoxPlace> firstSpouse_;  // each spouse's full place as planned
  std::vector<PersonId> spousesDrawn_;                  // in the order planned, to take back
  std::unordered_map<PersonId, BoxPlace> full_;
};

}  // namespace

std::string boxDestination(BoxPlace place) {
  return "box-" + std::to_string(place.chart) + "-" + std::to_string(place.local);
}

std::string chartDestination(int chart) { return "chart-" + std::to_string(chart); }

TreeDocument layOutDescendantTree(const FamilyTree& tree, const DescendantReport& report, TreePageSize page,
                                  const picture::TextMeasure& measure, const pedigree::NameStyle& style) {
  return Layout(tree, report, page, measure, style).run();
}

picture::Picture treePicture(const TreeDocument& document) {
  picture::Picture out;
  out.title = document.title;
  bool indexListed = false;
  for (const TreePage& page : document.pages) {
    picture::Page p;
    p.width = document.page.width;
    p.height = document.page.height;
    for (const TreeBox& box : page.boxes) {
      picture::Box b;
      b.rect = box.rect;
      if (box.kind == TreeBoxKind::Reference) b.fill = picture::Colour::grey(0.9);
      if (box.kind == TreeBoxKind::Continued) b.fill = picture::Colour::grey(0.96);
      b.stroke = picture::Stroke{box.kind == TreeBoxKind::Spouse ? 0.5 : 0.8, picture::Black, {}};
      p.add(b);
    }
    for (const TreeSegment& s : page.lines) p.add(picture::Line{s.from, s.to, picture::Stroke{0.5, picture::Black, {}}});
    for (const TreeText& t : page.texts) {
      picture::Text text;
      text.text = t.text;
      text.at = t.at;
      text.font = t.font;
      p.add(std::move(text));
    }
    p.links = page.links;
    p.destinations = page.destinations;
    if (page.kind == TreePageKind::Chart) {
      for (std::size_t c = 0; c < page.charts.size() && c < page.outline.size(); ++c)
        out.outline.push_back(picture::OutlineEntry{page.outline[c], chartDestination(page.charts[c]), 0});
    } else if (!indexListed) {
      const std::string name = "index";
      p.destinations.push_back(picture::Destination{name, {0, 0}});
      out.outline.push_back(picture::OutlineEntry{page.outline.front(), name, 0});
      indexListed = true;
    }
    out.pages.push_back(std::move(p));
  }
  return out;
}

}  // namespace kinrow::descendants
