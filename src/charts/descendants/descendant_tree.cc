#include "charts/descendants/descendant_tree.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>

#include "charts/descendants/report_paragraphs.h"

namespace kinrow::descendants {

namespace {

using family::FamilyTree;
using family::PersonId;
using picture::Font;
using picture::Rect;

constexpr double Margin = 24;
constexpr double HeadingSize = 8;
constexpr double HeadingBand = 20;  // the heading's band above the chart area
constexpr double FontSize = 6;
constexpr double LineHeight = FontSize * 1.2;
constexpr double PadX = FontSize * 0.5;
constexpr double PadY = FontSize * 0.3;
constexpr int BoxLines = 5;
constexpr double BoxWidth = 80;
constexpr double BoxHeight = BoxLines * LineHeight + 2 * PadY;
constexpr double SpouseGap = 6;    // between a descendant and a spouse, or two spouses
constexpr double SiblingGap = 10;  // between two children's strips
constexpr double RowGap = 30;      // between two generations' rows: the lines run here
constexpr double IndexSize = 7;
constexpr double IndexColumnGap = 18;

// One child of an entry: its own place (drawn in full below) or a place
// that points to the full one.
struct ChildSlot {
  bool full = false;
  int entry = NoEntry;
  PersonId person = family::NoPerson;
  int marriage = 0;  // of the parent's marriages
};

struct PlannedBox {
  Rect rect;
  TreeBoxKind kind = TreeBoxKind::Descendant;
  PersonId person = family::NoPerson;
  int entry = NoEntry;        // a descendant's
  int marriage = -1;          // a spouse's marriage, of the descendant's
  int descendantBox = -1;     // a spouse's descendant
  BoxPlace from;              // Continued: the box it continues
  int continuedOn = 0;
  int spousesLeftOut = 0;     // more spouses than a row holds beside the descendant
};

struct PlannedChart {
  int number = 0;
  int root = 0;  // entry
  int from = 0, to = 0;  // the root's children drawn here
  int rows = 0;
  BoxPlace origin;  // where the root stands before (0 for chart 1)
  std::vector<PlannedBox> boxes;
  std::vector<TreeSegment> lines;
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

class Layout {
 public:
  Layout(const FamilyTree& tree, const DescendantReport& report, TreePageSize page, const picture::TextMeasure& measure,
         const pedigree::NameStyle& style)
      : tree_(tree), report_(report), page_(page), measure_(measure), style_(style) {
    width_ = page.width - 2 * Margin;
    top_ = Margin + HeadingBand;
    // Two rows at the least (no paper is so small that it holds fewer),
    // so a family always goes on below its parents.
    rows_ = std::clamp(static_cast<int>((page.height - Margin - top_ + RowGap) / (BoxHeight + RowGap)), 2, 60);
    maxSpouses_ = std::max(0, static_cast<int>((width_ - BoxWidth) / (BoxWidth + SpouseGap)));
    children_.resize(report.entries.size());
    for (std::size_t e = 0; e < report.entries.size(); ++e) {
      int m = 0;
      for (const MarriagePlace& mp : report.entries[e].marriages) {
        for (const ChildPlace& c : mp.children)
          children_[e].push_back(ChildSlot{c.here && c.entry != NoEntry, c.entry, c.person, m});
        ++m;
      }
    }
  }

  TreeDocument run() {
    TreeDocument doc;
    doc.page = page_;
    doc.boxWidth = BoxWidth;
    doc.boxHeight = BoxHeight;
    doc.fontSize = FontSize;
    if (report_.entries.empty()) return doc;
    doc.title = "Descendants of " + nameOf(report_.root);
    plan();
    resolve();
    doc.charts = static_cast<int>(charts_.size());
    for (const PlannedChart& c : charts_) doc.pages.push_back(chartPage(c, doc.title));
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
      // As many generations as the page holds; while the chart is too
      // wide, the widest family on it goes on on a chart of its own.
      const int rows = to > c.from ? rows_ : 1;
      for (;;) {
        widths_.clear();
        widest_.clear();
        if (rangeWidth(root, rows, c.from, to) <= width_) break;
        const auto most = std::max_element(widest_.begin(), widest_.end());
        if (most == widest_.end()) break;
        collapsed_.insert(most->second);
      }
      widths_.clear();
      charts_[i].to = to;
      charts_[i].rows = rows;
      const double w = rangeWidth(root, rows, c.from, to);
      const double x0 = Margin + (width_ - w) / 2;
      chart_ = i;
      const int rootBox = place(root, x0, 0, rows, c.from, to, true);
      // The root's later children go on on a chart of their own.
      if (to < all) {
        const int next = enqueue(root, to, BoxPlace{charts_[i].number, rootBox + 1});
        charts_[i].boxes[static_cast<std::size_t>(rootBox)].continuedOn = next;
      }
    }
  }

  double rowTop(int row) const { return top_ + row * (BoxHeight + RowGap); }

  int addBox(PlannedBox box) {
    std::vector<PlannedBox>& boxes = charts_[chart_].boxes;
    boxes.push_back(std::move(box));
    return static_cast<int>(boxes.size()) - 1;
  }

  // Places the entry's block at `row` in the strip from x0, and below it
  // its children over the rows left; returns the descendant's box.
  int place(int e, double x0, int row, int rowsLeft, int from, int to, bool chartRoot) {
    const ReportEntry& entry = report_.entries[static_cast<std::size_t>(e)];
    const double w = chartRoot ? rangeWidth(e, rowsLeft, from, to) : width(e, rowsLeft);
    const double bx = x0 + (w - blockWidth(e)) / 2;
    const double y = rowTop(row);
    PlannedBox d;
    d.rect = Rect{bx, y, BoxWidth, BoxHeight};
    d.person = entry.person;
    d.entry = e;
    d.kind = chartRoot && charts_[chart_].origin.chart > 0 ? TreeBoxKind::Continued : TreeBoxKind::Descendant;
    d.from = charts_[chart_].origin;
    const std::vector<int> slots = spouseSlots(e);
    for (std::size_t m = 0; m < slots.size(); ++m)
      d.spousesLeftOut += slots[m] < 0 && entry.marriages[m].spouse != family::NoPerson;
    const int dBox = addBox(d);
    std::vector<int> spouseBox(slots.size(), -1);
    for (std::size_t m = 0; m < slots.size(); ++m) {
      if (slots[m] < 0) continue;
      PlannedBox s;
      s.rect = Rect{bx + (slots[m] + 1) * (BoxWidth + SpouseGap), y, BoxWidth, BoxHeight};
      s.person = entry.marriages[m].spouse;
      s.kind = TreeBoxKind::Spouse;
      s.marriage = static_cast<int>(m);
      s.descendantBox = dBox;
      spouseBox[m] = addBox(s);
    }
    // The marriage lines: the first spouse across the gap at mid-height,
    // each later one by a bracket under the boxes between.
    const Rect dr = d.rect;
    const int spouses = spouseCount(e);
    const double bracketStep = std::min(3.0, 9.0 / std::max(1, spouses));
    std::vector<TreeSegment>& lines = charts_[chart_].lines;
    for (std::size_t m = 0; m < slots.size(); ++m) {
      if (slots[m] < 0) continue;
      const Rect sr = charts_[chart_].boxes[static_cast<std::size_t>(spouseBox[m])].rect;
      if (slots[m] == 0) {
        lines.push_back({{dr.right(), dr.y + dr.height / 2}, {sr.x, sr.y + sr.height / 2}});
      } else {
        const double by = dr.bottom() + bracketStep * slots[m];
        const double dx = dr.x + dr.width / 2, sx = sr.x + sr.width / 2;
        lines.push_back({{dx, dr.bottom()}, {dx, by}});
        lines.push_back({{dx, by}, {sx, by}});
        lines.push_back({{sx, by}, {sx, sr.bottom()}});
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
        placed.push_back({c.marriage, charts_[chart_].boxes[static_cast<std::size_t>(box)].rect.x + BoxWidth / 2});
      } else {
        PlannedBox r;
        r.rect = Rect{cx + (cwk - BoxWidth) / 2, rowTop(row + 1), BoxWidth, BoxHeight};
        r.person = c.person;
        r.kind = TreeBoxKind::Reference;
        r.entry = c.entry;
        addBox(r);
        placed.push_back({c.marriage, r.rect.x + BoxWidth / 2});
      }
      cx += cwk + SiblingGap;
    }
    // Each marriage's children hang from a bar of its own in the gap.
    std::vector<int> groups;
    for (const Placed& p : placed)
      if (std::find(groups.begin(), groups.end(), p.marriage) == groups.end()) groups.push_back(p.marriage);
    const double barStep = std::min(4.0, 12.0 / static_cast<double>(groups.size()));
    const double childTop = rowTop(row + 1);
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const int m = groups[g];
      const double barY = childTop - 4 - barStep * static_cast<double>(groups.size() - 1 - g);
      double dropX, dropY;
      if (slots[static_cast<std::size_t>(m)] == 0) {
        const Rect sr = charts_[chart_].boxes[static_cast<std::size_t>(spouseBox[static_cast<std::size_t>(m)])].rect;
        dropX = (dr.right() + sr.x) / 2;
        dropY = dr.y + dr.height / 2;
      } else if (slots[static_cast<std::size_t>(m)] > 0) {
        const Rect sr = charts_[chart_].boxes[static_cast<std::size_t>(spouseBox[static_cast<std::size_t>(m)])].rect;
        dropX = sr.x - SpouseGap / 2;
        dropY = dr.bottom() + bracketStep * slots[static_cast<std::size_t>(m)];
      } else {
        dropX = dr.x + dr.width / 4;
        dropY = dr.bottom();
      }
      double left = dropX, right = dropX;
      for (const Placed& p : placed)
        if (p.marriage == m) {
          left = std::min(left, p.centre);
          right = std::max(right, p.centre);
          lines.push_back({{p.centre, barY}, {p.centre, childTop}});
        }
      lines.push_back({{dropX, dropY}, {dropX, barY}});
      if (right > left) lines.push_back({{left, barY}, {right, barY}});
    }
    return dBox;
  }

  // Where each person stands in full: a descendant at the report's own
  // place, anyone else at the first place drawn. Every other place points
  // there.
  void resolve() {
    std::unordered_map<PersonId, BoxPlace> full;
    for (const PlannedChart& c : charts_)
      for (std::size_t b = 0; b < c.boxes.size(); ++b)
        if (c.boxes[b].kind == TreeBoxKind::Descendant) full[c.boxes[b].person] = BoxPlace{c.number, static_cast<int>(b) + 1};
    for (PlannedChart& c : charts_)
      for (std::size_t b = 0; b < c.boxes.size(); ++b) {
        PlannedBox& box = c.boxes[b];
        if (box.kind != TreeBoxKind::Spouse) continue;
        const auto it = full.find(box.person);
        if (it == full.end()) full[box.person] = BoxPlace{c.number, static_cast<int>(b) + 1};
        else box.kind = TreeBoxKind::Reference;
      }
    full_ = std::move(full);
  }

  TreeText text(const std::string& content, double x, double baseline, Font font, double room, int box) {
    TreeText t;
    t.text = measure_.fit(content, room, font);
    t.at = {x, baseline};
    t.font = font;
    t.width = measure_.width(t.text, font);
    t.box = box;
    return t;
  }

  void heading(TreePage& page, const std::string& left, const std::string& right) {
    const double baseline = Margin + HeadingSize * picture::Ascent;
    const Font bold{HeadingSize, true}, plain{HeadingSize, false};
    TreeText r = text(right, 0, baseline, plain, width_ * 0.35, -1);
    r.at.x = page_.width - Margin - r.width;
    page.texts.push_back(text(left, Margin, baseline, bold, width_ - r.width - HeadingSize, -1));
    page.texts.push_back(std::move(r));
  }

  static std::string place(BoxPlace p) { return "chart " + std::to_string(p.chart) + ", no. " + std::to_string(p.local); }

  TreePage chartPage(const PlannedChart& c, const std::string& title) {
    TreePage page;
    page.kind = TreePageKind::Chart;
    page.chart = c.number;
    page.outline = "Chart " + std::to_string(c.number) + ": " + nameOf(report_.entries[static_cast<std::size_t>(c.root)].person);
    heading(page, title, "Chart " + std::to_string(c.number) + " of " + std::to_string(charts_.size()));
    page.destinations.push_back(picture::Destination{chartDestination(c.number), {0, 0}});
    page.lines = c.lines;
    const Font bold{FontSize, true}, plain{FontSize, false};
    const double room = BoxWidth - 2 * PadX;
    for (std::size_t b = 0; b < c.boxes.size(); ++b) {
      const PlannedBox& pb = c.boxes[b];
      const BoxPlace here{c.number, static_cast<int>(b) + 1};
      TreeBox box;
      box.rect = pb.rect;
      box.kind = pb.kind;
      box.person = pb.person;
      box.local = here.local;
      box.continuedOn = pb.continuedOn;
      if (pb.kind == TreeBoxKind::Reference) box.see = full_.at(pb.person);
      if (pb.kind == TreeBoxKind::Continued) box.see = pb.from;
      page.destinations.push_back(picture::Destination{boxDestination(here), {pb.rect.x, pb.rect.y}});

      // The lines of the box: the name (over two lines when it needs them
      // and there is room), the facts, where it goes on or comes from.
      const family::Person& p = tree_.person(pb.person);
      const std::string number = std::to_string(here.local) + ". ";
      std::vector<std::string> facts;
      std::string link, linkTo, secondLink, secondTo;
      if (pb.kind == TreeBoxKind::Reference) {
        link = "see " + place(box.see);
        linkTo = boxDestination(box.see);
      } else {
        for (const std::string& f : {eventLine("b.", p.birthOrChristening()), eventLine("d.", p.deathOrBurial())})
          if (!f.empty()) facts.push_back(f);
        if (pb.spousesLeftOut > 0)
          facts.push_back("and " + std::to_string(pb.spousesLeftOut) +
                          (pb.spousesLeftOut == 1 ? " spouse more" : " spouses more"));
        if (pb.marriage >= 0) {
          const family::Family& fam =
              tree_.family(report_.entries[static_cast<std::size_t>(c.boxes[static_cast<std::size_t>(pb.descendantBox)].entry)]
                               .marriages[static_cast<std::size_t>(pb.marriage)]
                               .family);
          const std::string m = eventLine("m.", fam.event(family::EventKind::Marriage));
          if (!m.empty()) facts.push_back(m);
        }
        if (pb.kind == TreeBoxKind::Continued) {
          link = "from " + place(pb.from);
          linkTo = boxDestination(pb.from);
        }
        if (pb.continuedOn > 0) {
          // A chart's top person whose later children go on: both lines.
          if (!link.empty()) {
            secondLink = std::move(link);
            secondTo = std::move(linkTo);
          }
          link = "continued on chart " + std::to_string(pb.continuedOn);
          linkTo = chartDestination(pb.continuedOn);
        }
      }
      const int links = (link.empty() ? 0 : 1) + (secondLink.empty() ? 0 : 1);
      const int reserved = static_cast<int>(facts.size()) + links;
      std::vector<std::string> nameLines;
      const std::string name = nameOf(pb.person);
      const double numberWidth = measure_.width(number, bold);
      if (measure_.width(name, bold) + numberWidth <= room || reserved >= BoxLines - 1) {
        nameLines.push_back(number + measure_.fit(name, room - numberWidth, bold));
      } else {
        const std::vector<std::string> wrapped = measure_.wrap(number + name, room, bold);
        nameLines.push_back(wrapped.empty() ? number : wrapped[0]);
        if (wrapped.size() > 1) {
          std::string rest;
          for (std::size_t i = 1; i < wrapped.size(); ++i) rest += (i > 1 ? " " : "") + wrapped[i];
          nameLines.push_back(rest);
        }
      }
      const int index = static_cast<int>(page.boxes.size());
      int line = 0;
      const auto baseline = [&](int l) { return pb.rect.y + PadY + FontSize * picture::Ascent + l * LineHeight; };
      for (const std::string& n : nameLines) {
        page.texts.push_back(text(n, pb.rect.x + PadX, baseline(line), bold, room, index));
        ++line;
      }
      for (const std::string& f : facts) {
        if (line >= BoxLines - links) break;
        page.texts.push_back(text(f, pb.rect.x + PadX, baseline(line), plain, room, index));
        ++line;
      }
      for (const auto& [shown, to] : {std::pair{secondLink, secondTo}, std::pair{link, linkTo}}) {
        if (shown.empty()) continue;
        TreeText t = text(shown, pb.rect.x + PadX, baseline(line), plain, room, index);
        page.links.push_back(picture::Link{Rect{t.at.x, t.at.y - FontSize * picture::Ascent, t.width, LineHeight}, to});
        page.texts.push_back(std::move(t));
        ++line;
      }
      page.boxes.push_back(std::move(box));
    }
    return page;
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
        words.push_back({place(entry.places[i]) + (i + 1 < entry.places.size() ? ";" : ""), boxDestination(entry.places[i])});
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
      page.outline = "Index of names";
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
  double width_ = 0, top_ = 0;
  int rows_ = 1, maxSpouses_ = 0;
  std::vector<std::vector<ChildSlot>> children_;
  std::unordered_map<std::int64_t, double> widths_;
  std::set<int> collapsed_;                    // on the chart being made
  std::vector<std::pair<double, int>> widest_;  // the families' widths below them, as measured
  std::deque<PlannedChart> charts_;
  std::size_t chart_ = 0;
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
      out.outline.push_back(picture::OutlineEntry{page.outline, chartDestination(page.chart), 0});
    } else if (!indexListed) {
      const std::string name = "index";
      p.destinations.push_back(picture::Destination{name, {0, 0}});
      out.outline.push_back(picture::OutlineEntry{page.outline, name, 0});
      indexListed = true;
    }
    out.pages.push_back(std::move(p));
  }
  return out;
}

}  // namespace kinrow::descendants
