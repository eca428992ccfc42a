#include "charts/pedigree/pedigree_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace kinrow::pedigree {

namespace {

constexpr double Margin = 18;         // a quarter inch all round
constexpr double HeadingSize = 8;
constexpr double HeadingHeight = 16;  // the heading's band above a chart's grid
constexpr double ColumnGap = 10;
constexpr double BoxGap = 3;          // at least, between two boxes of the last column
constexpr double LargestSize = 9;
constexpr int BoxLines = 6;           // the lines a box of the last column holds
constexpr int LeastLines = 3;         // every box is at least this tall, where its place allows
constexpr double LineShare = 1.2;     // line height as a share of the size
constexpr double PadShare = 0.3;      // above the first line and below the last
// A box line holds at least this many letters of an average width (a
// name, a date and a place's first level, "continued on chart 194"): the
// size is as large as the height allows, but never so large that a box
// holds fewer.
constexpr double LettersALine = 28;
constexpr double AverageLetter = 0.55;  // of the size, DejaVu Sans
constexpr double IndexColumnGap = 18;
constexpr std::string_view Dot = " \xC2\xB7 ";  // U+00B7 between the RIN and the tree's number

std::string chartNo(BoxPlace at) { return "chart " + std::to_string(at.chart) + ", no. " + std::to_string(at.local); }

std::string yearsText(const PersonFacts& facts) {
  if (facts.birthYear > 0 && facts.deathYear > 0)
    return std::to_string(facts.birthYear) + "-" + std::to_string(facts.deathYear);
  if (facts.birthYear > 0) return "b. " + std::to_string(facts.birthYear);
  if (facts.deathYear > 0) return "d. " + std::to_string(facts.deathYear);
  return "";
}

const PersonFacts& factsOf(const PeopleFacts& people, int key) {
  static const PersonFacts none{0, "________", "________", "", "", "", "", "", 0, 0, ""};
  const auto it = people.find(key);
  return it == people.end() ? none : it->second;
}

// The lines of one kind a box shows: the name, the RIN, an event, a
// reference to another chart.
struct Piece {
  enum Kind { Name, Rin, Event, Reference } kind;
  std::vector<std::string> lines;
  std::string link;
};

}  // namespace

class PedigreeLayout::Pages {
 public:
  Pages(const PedigreePlan& plan, const PeopleFacts& people, PageSize page, const TextMeasure& measure)
      : plan_(plan), people_(people), page_(page), measure_(measure),
        g_(chartGeometry(page, plan.generationsPerChart)) {}

  // The document's facts and where each page's charts and index lines
  // go; the pages themselves are laid out as they are asked for.
  void prepare() {
    document_.page = page_;
    document_.geometry = g_;
    document_.names = nameIndex(plan_, people_);
    document_.charts = static_cast<int>(plan_.charts.size());
    document_.title = "Pedigree of " + baseName();
    packCharts();
    document_.chartPages = static_cast<int>(chartGroups_.size());
    indexLines();
    for (const PlannedChart& chart : plan_.charts) {
      const std::string root = chart.boxes.empty() ? std::string() : factsOf(people_, chart.boxes.front().rin).name;
      document_.outline.push_back({"Chart " + std::to_string(chart.number) + ": " + root, chartDestination(chart.number), 0});
    }
    document_.outline.push_back({"Index of names", "index", 0});
  }

  const PedigreeDocument& document() const { return document_; }
  std::size_t pageCount() const { return chartGroups_.size() + indexPageCount(); }
  PageKind kindOf(std::size_t page) const { return page < chartGroups_.size() ? PageKind::Chart : PageKind::Index; }

  std::vector<std::string> destinationsOf(std::size_t page) const {
    std::vector<std::string> names;
    if (page < chartGroups_.size()) {
      for (std::size_t c = chartGroups_[page].first; c < chartGroups_[page].second; ++c)
        names.push_back(chartDestination(plan_.charts[c].number));
    } else if (page == chartGroups_.size()) {
      names.push_back("index");
    }
    return names;
  }

  PedigreePage page(std::size_t index) const {
    if (index < chartGroups_.size()) return chartPage(chartGroups_[index]);
    return indexPage(index - chartGroups_.size());
  }

 private:
  picture::Font font(bool bold) const { return picture::Font{g_.fontSize, bold}; }

  TextRun text(double x, double baseline, double size, bool bold, std::string content, int box,
               std::string link = {}) const {
    TextRun run;
    run.x = x;
    run.baseline = baseline;
    run.size = size;
    run.bold = bold;
    run.text = std::move(content);
    run.width = measure_.width(run.text, picture::Font{size, bold});
    run.box = box;
    run.link = std::move(link);
    return run;
  }

  std::string baseName() const {
    if (plan_.charts.empty() || plan_.charts.front().boxes.empty()) return "";
    return factsOf(people_, plan_.charts.front().boxes.front().rin).name;
  }

  // The page's heading: "Pedigree of NAME" at the left, `right` at the right.
  void pageHeading(PedigreePage& page, const std::string& right, const std::string& link = {}) const {
    const double baseline = Margin + HeadingSize * Ascent;
    const double usable = page_.width - 2 * Margin;
    const picture::Font regular{HeadingSize, false}, bold{HeadingSize, true};
    TextRun r = text(0, baseline, HeadingSize, false, measure_.fit(right, usable * 0.35, regular), -1, link);
    r.x = page_.width - Margin - r.width;
    page.texts.push_back(text(Margin, baseline, HeadingSize, true,
                              measure_.fit("Pedigree of " + baseName(), usable - r.width - HeadingSize, bold), -1));
    page.texts.push_back(std::move(r));
  }

  // The text ended in an ellipsis after the last of its words that leaves
  // room for one.
  std::string shortened(std::string line, const picture::Font& f) const {
    const double room = g_.boxWidth - 2 * g_.padX;
    const std::string ellipsis(picture::Ellipsis);
    while (true) {
      if (measure_.width(line + ellipsis, f) <= room) return line + ellipsis;
      const std::size_t blank = line.rfind(' ');
      if (blank == std::string::npos || blank == 0) break;
      line.resize(blank);
      while (!line.empty() && (line.back() == ' ' || line.back() == ',' || line.back() == ';')) line.pop_back();
    }
    return measure_.fit(line + ellipsis, room, f);
  }

  // The pieces of a box, fitted into `capacity` lines: the name and the
  // references to other charts always; the events whole where there are
  // lines for them, else shortened line by line from the longest (the
  // death before the marriage before the birth); then
  // the events from the last on. The RIN goes first when leaving it out
  // keeps more of the events whole.
  std::vector<Piece> fitted(const std::vector<Piece>& pieces, int capacity) const {
    const auto lost = [](const std::vector<Piece>& before, const std::vector<Piece>& after) {
      std::size_t a = 0, b = 0;
      for (const Piece& p : before)
        if (p.kind == Piece::Event) a += p.lines.size();
      for (const Piece& p : after)
        if (p.kind == Piece::Event) b += p.lines.size();
      return a - b;
    };
    std::vector<Piece> withRin = fittedLines(pieces, capacity);
    if (lost(pieces, withRin) == 0) return withRin;
    std::vector<Piece> without;
    for (const Piece& p : pieces)
      if (p.kind != Piece::Rin) without.push_back(p);
    std::vector<Piece> withoutRin = fittedLines(without, capacity);
    return lost(pieces, withoutRin) < lost(pieces, withRin) ? withoutRin : withRin;
  }

  std::vector<Piece> fittedLines(std::vector<Piece> pieces, int capacity) const {
    const auto total = [&pieces] {
      int n = 0;
      for (const Piece& p : pieces) n += static_cast<int>(p.lines.size());
      return n;
    };
    while (total() > capacity) {
      Piece* longest = nullptr;
      for (Piece& p : pieces)
        // The longest goes first, the last of equal ones: the birth is kept
        // whole longest.
        if (p.kind == Piece::Event && p.lines.size() > 1 && (longest == nullptr || p.lines.size() >= longest->lines.size()))
          longest = &p;
      if (longest != nullptr) {
        longest->lines.pop_back();
        longest->lines.back() = shortened(longest->lines.back(), font(false));
        continue;
      }
      const auto rin = std::find_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.kind == Piece::Rin; });
      if (rin != pieces.end()) {
        pieces.erase(rin);
        continue;
      }
      // Events go from the last, the birth last of all.
      auto event = pieces.end();
      for (auto it = pieces.begin(); it != pieces.end(); ++it)
        if (it->kind == Piece::Event) event = it;
      if (event != pieces.end()) {
        pieces.erase(event);
        continue;
      }
      // Only a name too long for a box this small: its last lines go.
      const int others = total() - static_cast<int>(pieces.front().lines.size());
      const int kept = std::max(1, capacity - others);
      if (static_cast<int>(pieces.front().lines.size()) <= kept) break;
      pieces.front().lines.resize(static_cast<std::size_t>(kept));
      pieces.front().lines.back() = shortened(pieces.front().lines.back(), font(true));
    }
    return pieces;
  }

  std::vector<Piece> piecesOf(const PlannedChart& chart, const PlannedBox& box,
                              const std::map<int, const PlannedBox*>& byLocal) const {
    const double room = g_.boxWidth - 2 * g_.padX;
    const std::string number = std::to_string(box.local) + ".";
    std::vector<Piece> pieces;
    if (box.kind == BoxKind::Empty) {
      pieces.push_back(Piece{Piece::Name, {number}, {}});
      return pieces;
    }
    const PersonFacts& facts = factsOf(people_, box.rin);
    pieces.push_back(Piece{Piece::Name, measure_.wrap(number + " " + facts.name, room, font(true)), {}});
    // Deep in the tree the number in it is long: the RIN and the tree's
    // number go on two lines when they do not fit on one.
    Piece rin{Piece::Rin, {"RIN " + std::to_string(facts.rin)}, {}};
    if (chart.number > 1) {
      const std::string tree = "tree no. " + std::to_string(box.number);
      const std::string both = rin.lines[0] + std::string(Dot) + tree;
      if (measure_.width(both, font(false)) <= room) rin.lines[0] = both;
      else rin.lines.push_back(tree);
    }
    pieces.push_back(std::move(rin));
    const auto event = [&](const std::string& t) {
      if (!t.empty()) pieces.push_back(Piece{Piece::Event, measure_.wrap(t, room, font(false)), {}});
    };
    const auto reference = [&](const std::string& t, int target) {
      pieces.push_back(Piece{Piece::Reference, measure_.wrap(t, room, font(false)), chartDestination(target)});
    };
    if (box.kind == BoxKind::Repeat) {
      reference("see " + chartNo(box.see), box.see.chart);
      return pieces;
    }
    event(facts.birth);
    // The couple's marriage in the father's box; in the mother's when the
    // father is not known or stands here only as a repeat (a man married
    // twice is drawn in full with one wife only).
    const bool father = box.local % 2 == 0;
    const auto fatherBox = byLocal.find(box.local & ~1);
    const bool fatherFull = fatherBox != byLocal.end() && fatherBox->second->kind == BoxKind::Person;
    if (box.local > 1 && (father || !fatherFull)) {
      const auto child = byLocal.find(box.local / 2);
      if (child != byLocal.end()) event(factsOf(people_, child->second->rin).parentsMarriage);
    }
    event(facts.death);
    if (box.local == 1 && chart.from.chart > 0) reference("from " + chartNo(chart.from), chart.from.chart);
    if (box.continuedOn > 0) reference("continued on chart " + std::to_string(box.continuedOn), box.continuedOn);
    return pieces;
  }

  static int depthOf(const PlannedChart& chart) {
    int depth = 1;
    for (const PlannedBox& box : chart.boxes) depth = std::max(depth, generationOf(static_cast<std::uint64_t>(box.local)));
    return depth;
  }

  // The height a chart takes on a page: its heading and the rows of its
  // grid down to its last generation.
  double bandHeight(const PlannedChart& chart) const {
    return g_.headingHeight + g_.slot * std::ldexp(1.0, depthOf(chart) - 1);
  }

  // The charts in their order, as many on a page as fit, the first
  // whatever its height.
  void packCharts() {
    const double room = page_.height - 2 * Margin + 1e-6;
    const std::size_t charts = plan_.charts.size();
    std::size_t next = 0;
    while (next < charts) {
      std::size_t end = next + 1;
      double used = bandHeight(plan_.charts[next]);
      while (end < charts && used + bandHeight(plan_.charts[end]) <= room) used += bandHeight(plan_.charts[end++]);
      chartGroups_.emplace_back(next, end);
      next = end;
    }
  }

  PedigreePage chartPage(std::pair<std::size_t, std::size_t> group) const {
    PedigreePage page;
    page.kind = PageKind::Chart;
    double top = Margin;
    for (std::size_t c = group.first; c < group.second; ++c) {
      chartBand(page, plan_.charts[c], top, c == group.first, plan_.charts.size());
      top += bandHeight(plan_.charts[c]);
    }
    return page;
  }

  void chartBand(PedigreePage& page, const PlannedChart& chart, double top, bool firstOnPage, std::size_t charts) const {
    page.charts.push_back(chart.number);
    const std::string heading = "Chart " + std::to_string(chart.number) + " of " + std::to_string(charts);
    if (firstOnPage) {
      pageHeading(page, heading);
    } else {
      // A rule above each further chart of the page, its number at the right.
      page.lines.push_back({Margin, top + 2, page_.width - Margin, top + 2});
      TextRun r = text(0, top + 4 + HeadingSize * Ascent, HeadingSize, false, heading, -1);
      r.x = page_.width - Margin - r.width;
      page.texts.push_back(std::move(r));
    }
    page.destinations.push_back({chartDestination(chart.number), {Margin, top}});

    const double gridTop = top + g_.headingHeight;
    const double gridHeight = g_.slot * std::ldexp(1.0, depthOf(chart) - 1);
    std::map<int, const PlannedBox*> byLocal;
    for (const PlannedBox& box : chart.boxes) byLocal[box.local] = &box;
    std::map<int, Rect> rects;
    for (const PlannedBox& box : chart.boxes) {
      const int column = generationOf(static_cast<std::uint64_t>(box.local)) - 1;
      const double rows = std::ldexp(1.0, column);
      const double slot = gridHeight / rows;
      const double centre = gridTop + (box.local - rows + 0.5) * slot;
      const int capacity = std::max(1, static_cast<int>(std::floor((slot - BoxGap - 2 * g_.padY) / g_.lineHeight + 1e-9)));
      const std::vector<Piece> pieces = fitted(piecesOf(chart, box, byLocal), capacity);
      int lines = 0;
      for (const Piece& p : pieces) lines += static_cast<int>(p.lines.size());
      const int shown = std::max(lines, std::min(capacity, LeastLines));
      const double height = shown * g_.lineHeight + 2 * g_.padY;
      const Rect rect{g_.left + column * (g_.boxWidth + g_.gap), centre - height / 2, g_.boxWidth, height};
      rects[box.local] = rect;
      const int index = static_cast<int>(page.boxes.size());
      page.boxes.push_back(DrawnBox{rect, box.kind, chart.number, box.local, box.rin});
      int line = 0;
      for (const Piece& p : pieces) {
        for (const std::string& t : p.lines) {
          TextRun run = text(rect.x + g_.padX, rect.y + g_.padY + g_.fontSize * Ascent + line * g_.lineHeight,
                             g_.fontSize, p.kind == Piece::Name && box.kind != BoxKind::Empty, t, index, p.link);
          run.faint = box.kind == BoxKind::Empty;
          page.texts.push_back(std::move(run));
          ++line;
        }
      }
    }

    // Each child joined to its parents: a line out of the child's box, one
    // up and down between the parents, and one into each parent's box.
    for (const auto& [local, child] : rects) {
      std::vector<Rect> parents;
      for (int p : {2 * local, 2 * local + 1}) {
        if (const auto it = rects.find(p); it != rects.end()) parents.push_back(it->second);
      }
      if (parents.empty()) continue;
      const double y = child.y + child.height / 2;
      const double middle = child.right() + g_.gap / 2;
      page.lines.push_back({child.right(), y, middle, y});
      double upper = y, lower = y;
      for (const Rect& parent : parents) {
        const double py = parent.y + parent.height / 2;
        upper = std::min(upper, py);
        lower = std::max(lower, py);
        page.lines.push_back({middle, py, parent.x, py});
      }
      page.lines.push_back({middle, upper, middle, lower});
    }
  }

  // Where each person's lines begin in the index; the lines themselves are
  // made again for the page that shows them, so the index of a pedigree of
  // thousands of people is never held as laid-out text.
  void indexLines() {
    rows_ = std::max(1, static_cast<int>((page_.height - 2 * Margin - HeadingHeight) / g_.lineHeight));
    std::size_t total = 0;
    lineStarts_.reserve(document_.names.size() + 1);
    for (const NameIndexEntry& entry : document_.names) {
      lineStarts_.push_back(total);
      total += entryLines(entry).size();
    }
    lineStarts_.push_back(total);
  }

  // The lines of one person of the index as runs relative to its column:
  // the name whole over as many lines as it takes, then the years and
  // every place the person stands, each a link to its chart.
  std::vector<std::vector<TextRun>> entryLines(const NameIndexEntry& entry) const {
    const double size = g_.fontSize;
    const double columnWidth = (page_.width - 2 * Margin - IndexColumnGap) / 2;
    const double indent = 2 * size;
    const double space = measure_.width(" ", font(false));
    std::vector<std::vector<TextRun>> lines;
    std::vector<TextRun> current;
    const std::vector<std::string> nameLines = measure_.wrap(entry.name, columnWidth, font(true));
    for (std::size_t i = 0; i < nameLines.size(); ++i) {
      if (i > 0) {
        lines.push_back(std::move(current));
        current.clear();
      }
      current.push_back(text(i == 0 ? 0 : indent, 0, size, true, nameLines[i], -1));
    }
    double x = current.empty() ? indent - space : current.back().x + current.back().width;
    std::vector<std::pair<std::string, std::string>> words;
    if (!entry.years.empty()) words.emplace_back("(" + entry.years + ")", "");
    for (std::size_t i = 0; i < entry.places.size(); ++i)
      words.emplace_back(chartNo(entry.places[i]) + (i + 1 < entry.places.size() ? ";" : ""),
                         chartDestination(entry.places[i].chart));
    for (auto& [word, link] : words) {
      const double w = measure_.width(word, font(false));
      if (x + space + w > columnWidth && x > indent) {
        lines.push_back(std::move(current));
        current.clear();
        x = indent - space;
      }
      current.push_back(text(x + space, 0, size, false, measure_.fit(word, columnWidth - indent, font(false)), -1, link));
      x += space + current.back().width;
    }
    lines.push_back(std::move(current));
    return lines;
  }

  std::size_t indexPageCount() const {
    const std::size_t perPage = static_cast<std::size_t>(rows_) * 2;
    return std::max<std::size_t>(1, (lineStarts_.back() + perPage - 1) / perPage);
  }

  PedigreePage indexPage(std::size_t p) const {
    const double size = g_.fontSize;
    const double line = g_.lineHeight;
    const double columnWidth = (page_.width - 2 * Margin - IndexColumnGap) / 2;
    const int rows = rows_;
    const std::size_t perPage = static_cast<std::size_t>(rows) * 2;
    const std::size_t pages = indexPageCount();
    PedigreePage page;
    page.kind = PageKind::Index;
    pageHeading(page, pages == 1 ? "Index of names"
                                 : "Index of names, page " + std::to_string(p + 1) + " of " + std::to_string(pages));
    if (p == 0) page.destinations.push_back({"index", {Margin, Margin}});
    const std::size_t first = p * perPage, end = std::min(lineStarts_.back(), (p + 1) * perPage);
    if (first >= end) return page;
    // The person whose lines hold the page's first line, and those after.
    std::size_t e = static_cast<std::size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end() - 1, first) -
                                             lineStarts_.begin()) - 1;
    for (; e < document_.names.size() && lineStarts_[e] < end; ++e) {
      const std::vector<std::vector<TextRun>> lines = entryLines(document_.names[e]);
      for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::size_t i = lineStarts_[e] + l;
        if (i < first || i >= end) continue;
        const std::size_t onPage = i - first;
        const double x0 = Margin + (onPage >= static_cast<std::size_t>(rows) ? columnWidth + IndexColumnGap : 0);
        const double baseline = Margin + HeadingHeight + size * Ascent +
                                static_cast<double>(onPage % static_cast<std::size_t>(rows)) * line;
        for (TextRun run : lines[l]) {
          run.x += x0;
          run.baseline = baseline;
          page.texts.push_back(std::move(run));
        }
      }
    }
    return page;
  }

  const PedigreePlan& plan_;
  const PeopleFacts& people_;
  PageSize page_;
  const TextMeasure& measure_;
  ChartGeometry g_;
  PedigreeDocument document_;  // its pages left empty
  std::vector<std::pair<std::size_t, std::size_t>> chartGroups_;  // the charts of each page, first and end
  std::vector<std::size_t> lineStarts_;  // of each person of the index, and the end
  int rows_ = 1;  // of a column of the index
};

std::string chartDestination(int chart) { return "chart-" + std::to_string(chart); }

ChartGeometry chartGeometry(PageSize page, int generationsPerChart) {
  ChartGeometry g;
  g.generations = std::max(1, generationsPerChart);
  g.margin = Margin;
  g.headingHeight = HeadingHeight;
  g.top = Margin + HeadingHeight;
  g.height = page.height - 2 * Margin - HeadingHeight;
  g.left = Margin;
  g.width = page.width - 2 * Margin;
  g.gap = ColumnGap;
  g.boxWidth = (g.width - (g.generations - 1) * g.gap) / g.generations;
  g.slot = g.height / std::ldexp(1.0, g.generations - 1);
  const double linesAndPad = BoxLines * LineShare + 2 * PadShare;
  const double byHeight = (g.slot - BoxGap) / linesAndPad;
  // The text width is the box less a padding of half the size each side.
  const double byWidth = g.boxWidth / (LettersALine * AverageLetter + 1.0);
  g.fontSize = std::min({LargestSize, byHeight, byWidth});
  g.lineHeight = g.fontSize * LineShare;
  g.padY = g.fontSize * PadShare;
  g.padX = g.fontSize * 0.5;
  return g;
}

int generationsPerChartFor(PageSize page) {
  for (int k : {5, 4}) {
    if (chartGeometry(page, k).fontSize >= ReadableSize) return k;
  }
  return 3;
}

std::vector<NameIndexEntry> nameIndex(const PedigreePlan& plan, const PeopleFacts& people) {
  std::vector<std::pair<const std::string*, NameIndexEntry>> entries;
  for (const auto& [rin, places] : plan.places) {
    const PersonFacts& facts = factsOf(people, rin);
    entries.push_back({&facts.sortKey, NameIndexEntry{rin, facts.name, yearsText(facts), places}});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    if (*a.first != *b.first) return *a.first < *b.first;
    return a.second.rin < b.second.rin;
  });
  std::vector<NameIndexEntry> names;
  names.reserve(entries.size());
  for (auto& entry : entries) names.push_back(std::move(entry.second));
  return names;
}

PedigreeLayout::PedigreeLayout(const PedigreePlan& plan, const PeopleFacts& people, PageSize page,
                               const TextMeasure& measure)
    : pages_(std::make_unique<Pages>(plan, people, page, measure)) {
  pages_->prepare();
}
PedigreeLayout::~PedigreeLayout() = default;
const PedigreeDocument& PedigreeLayout::document() const { return pages_->document(); }
std::size_t PedigreeLayout::pageCount() const { return pages_->pageCount(); }
PageKind PedigreeLayout::kindOf(std::size_t page) const { return pages_->kindOf(page); }
std::vector<std::string> PedigreeLayout::destinationsOf(std::size_t page) const { return pages_->destinationsOf(page); }
PedigreePage PedigreeLayout::page(std::size_t page) const { return pages_->page(page); }

PedigreeDocument layOutPedigree(const PedigreePlan& plan, const PeopleFacts& people, PageSize page,
                                const TextMeasure& measure) {
  const PedigreeLayout layout(plan, people, page, measure);
  PedigreeDocument document = layout.document();
  for (std::size_t p = 0; p < layout.pageCount(); ++p) document.pages.push_back(layout.page(p));
  return document;
}

picture::Page pedigreePage(const PedigreeDocument& document, std::size_t index) {
  return pedigreePage(document.pages.at(index), document.page);
}

picture::Page pedigreePage(const PedigreePage& from, PageSize size) {
  constexpr double BoxLine = 0.6;
  constexpr double JoinLine = 0.5;
  const picture::Colour grey = picture::Colour::grey(0.55);
  picture::Page page;
  page.width = size.width;
  page.height = size.height;
  page.items.reserve(from.boxes.size() + from.lines.size() + from.texts.size());
  for (const DrawnBox& box : from.boxes) {
    // A repeat is shaded, an unknown parent's box only outlined in grey
    // dashes.
    picture::Box drawn{box.rect, std::nullopt, picture::Stroke{BoxLine, picture::Black, {}}};
    if (box.kind == BoxKind::Repeat) drawn.fill = picture::Colour::grey(0.92);
    if (box.kind == BoxKind::Empty) drawn.stroke = picture::Stroke{BoxLine, grey, {2.0, 1.5}};
    page.add(std::move(drawn));
  }
  for (const Segment& s : from.lines)
    page.add(picture::Line{{s.x1, s.y1}, {s.x2, s.y2}, picture::Stroke{JoinLine, picture::Black, {}}});
  for (const TextRun& run : from.texts) {
    if (run.text.empty()) continue;
    picture::Text t{run.text, {run.x, run.baseline}, picture::Font{run.size, run.bold}};
    t.colour = run.faint ? grey : picture::Black;
    t.width = run.width;
    page.add(std::move(t));
    if (!run.link.empty())
      page.links.push_back({Rect{run.x, run.baseline - run.size * Ascent, run.width, run.size * (Ascent + Descent)},
                            run.link});
  }
  page.destinations = from.destinations;
  return page;
}

picture::Picture pedigreePicture(const PedigreeDocument& document) {
  picture::Picture picture;
  picture.title = document.title;
  picture.outline = document.outline;
  for (std::size_t p = 0; p < document.pages.size(); ++p) picture.pages.push_back(pedigreePage(document, p));
  return picture;
}

}  // namespace kinrow::pedigree
