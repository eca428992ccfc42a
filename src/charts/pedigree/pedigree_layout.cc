#include "charts/pedigree/pedigree_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace kinrow::pedigree {

namespace {

constexpr double Margin = 18;         // a quarter inch all round
constexpr double HeadingSize = 8;
constexpr double HeadingHeight = 16;  // the heading's band above the chart area
constexpr double ColumnGap = 10;
constexpr double BoxGap = 3;          // at least, between two boxes of the last column
constexpr double LargestSize = 9;
constexpr int BoxLines = 6;           // the most lines a box holds
constexpr double LineShare = 1.2;     // line height as a share of the size
constexpr double PadShare = 0.3;      // above the first line and below the last
// A box line holds at least this many letters of an average width (a
// name, a date and a place's first level, "continued on chart 194"): the
// size is as large as the height allows, but never so large that a box
// holds fewer.
constexpr double LettersALine = 28;
constexpr double AverageLetter = 0.55;  // of the size, DejaVu Sans
constexpr double IndexColumnGap = 18;
constexpr std::string_view Ellipsis = "\xE2\x80\xA6";  // U+2026

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string chartNo(BoxPlace at) { return "chart " + std::to_string(at.chart) + ", no. " + std::to_string(at.local); }

std::string yearsText(const PersonFacts& facts) {
  if (facts.birthYear > 0 && facts.deathYear > 0)
    return std::to_string(facts.birthYear) + "-" + std::to_string(facts.deathYear);
  if (facts.birthYear > 0) return "b. " + std::to_string(facts.birthYear);
  if (facts.deathYear > 0) return "d. " + std::to_string(facts.deathYear);
  return "";
}

const PersonFacts& factsOf(const PeopleFacts& people, int rin) {
  static const PersonFacts none{"________", "________", "", "", "", "", 0, 0, ""};
  const auto it = people.find(rin);
  return it == people.end() ? none : it->second;
}

class Pages {
 public:
  Pages(const PedigreePlan& plan, const PeopleFacts& people, PageSize page, const TextMeasure& measure)
      : plan_(plan), people_(people), page_(page), measure_(measure),
        g_(chartGeometry(page, plan.generationsPerChart)) {}

  PedigreeDocument run() {
    PedigreeDocument document;
    document.page = page_;
    document.geometry = g_;
    document.names = nameIndex(plan_, people_);
    const std::size_t charts = plan_.charts.size();
    for (const PlannedChart& chart : plan_.charts) document.pages.push_back(chartPage(chart, charts));
    document.chartPages = static_cast<int>(document.pages.size());
    indexPages(document);
    return document;
  }

 private:
  TextRun text(double x, double baseline, double size, bool bold, std::string content, double maxWidth, int box) {
    TextRun run;
    run.x = x;
    run.baseline = baseline;
    run.size = size;
    run.bold = bold;
    run.text = fitText(content, maxWidth, measure_, bold, size);
    run.width = measure_.width(run.text, bold) * size;
    run.box = box;
    return run;
  }

  std::string baseName() const {
    if (plan_.charts.empty() || plan_.charts.front().boxes.empty()) return "";
    return factsOf(people_, plan_.charts.front().boxes.front().rin).name;
  }

  // "Pedigree of NAME" at the left, `right` at the right.
  void heading(PedigreePage& page, const std::string& right) {
    const double baseline = Margin + HeadingSize * Ascent;
    const double usable = page_.width - 2 * Margin;
    TextRun r = text(0, baseline, HeadingSize, false, right, usable * 0.35, -1);
    r.x = page_.width - Margin - r.width;
    page.texts.push_back(text(Margin, baseline, HeadingSize, true, "Pedigree of " + baseName(),
                              usable - r.width - HeadingSize, -1));
    page.texts.push_back(std::move(r));
  }

  Rect boxRect(int local) const {
    const int column = generationOf(static_cast<std::uint64_t>(local)) - 1;
    const double rows = std::ldexp(1.0, column);
    const double row = local - rows;
    const double centre = g_.top + (row + 0.5) * g_.height / rows;
    return Rect{g_.left + column * (g_.boxWidth + g_.gap), centre - g_.boxHeight / 2, g_.boxWidth, g_.boxHeight};
  }

  PedigreePage chartPage(const PlannedChart& chart, std::size_t charts) {
    PedigreePage page;
    page.kind = PageKind::Chart;
    page.chart = chart.number;
    const std::string& rootName = chart.boxes.empty() ? std::string() : factsOf(people_, chart.boxes.front().rin).name;
    page.outline = "Chart " + std::to_string(chart.number) + ": " + rootName;
    heading(page, "Chart " + std::to_string(chart.number) + " of " + std::to_string(charts));

    std::map<int, const PlannedBox*> byLocal;
    for (const PlannedBox& box : chart.boxes) byLocal[box.local] = &box;
    const auto kindAt = [&byLocal](int local) {
      const auto it = byLocal.find(local);
      return it == byLocal.end() ? std::optional<BoxKind>() : std::optional<BoxKind>(it->second->kind);
    };

    for (const PlannedBox& box : chart.boxes) {
      const int index = static_cast<int>(page.boxes.size());
      const Rect rect = boxRect(box.local);
      page.boxes.push_back(DrawnBox{rect, box.kind, box.local, box.rin});
      std::vector<std::string> lines;
      std::string number = std::to_string(box.local) + ".";
      if (box.kind != BoxKind::Empty) {
        const PersonFacts& facts = factsOf(people_, box.rin);
        lines.push_back(number + " " + facts.name);
        std::string rin = "RIN " + std::to_string(box.rin);
        if (chart.number > 1) rin += " \xC2\xB7 tree no. " + std::to_string(box.number);
        lines.push_back(rin);
        if (box.kind == BoxKind::Person) {
          if (!facts.birth.empty()) lines.push_back(facts.birth);
          // The couple's marriage in the father's box; in the mother's
          // when the father is not known or stands here only as a repeat
          // (a man married twice is drawn in full with one wife only).
          const bool father = box.local % 2 == 0;
          const std::optional<BoxKind> fatherKind = kindAt(box.local & ~1);
          if (box.local > 1 && (father || !fatherKind || *fatherKind != BoxKind::Person)) {
            const auto child = byLocal.find(box.local / 2);
            if (child != byLocal.end()) {
              const std::string& marriage = factsOf(people_, child->second->rin).parentsMarriage;
              if (!marriage.empty()) lines.push_back(marriage);
            }
          }
          if (!facts.death.empty()) lines.push_back(facts.death);
          if (box.local == 1 && chart.from.chart > 0) lines.push_back("from " + chartNo(chart.from));
          if (box.continuedOn > 0) lines.push_back("continued on chart " + std::to_string(box.continuedOn));
        } else {
          lines.push_back("see " + chartNo(box.see));
        }
      } else {
        lines.push_back(number);
      }
      const double maxWidth = rect.width - 2 * g_.padX;
      std::size_t boldLines = box.kind == BoxKind::Empty ? 0 : 1;
      if (box.kind != BoxKind::Empty) {
        // The number always stays. A name too wide goes on over two lines
        // when the box has a line to spare (the surname, then the given
        // names); otherwise it loses given names from the end, then
        // letters of the surname.
        const PersonFacts& facts = factsOf(people_, box.rin);
        const std::string prefix = number + " ";
        const double room = maxWidth - measure_.width(prefix, true) * g_.fontSize;
        const std::string fitted = fitText(facts.name, room, measure_, true, g_.fontSize);
        const std::size_t comma = facts.name.find(", ");
        if (fitted != facts.name && lines.size() < static_cast<std::size_t>(BoxLines) && comma != std::string::npos) {
          lines[0] = prefix + fitText(facts.name.substr(0, comma + 1), room, measure_, true, g_.fontSize);
          lines.insert(lines.begin() + 1, facts.name.substr(comma + 2));
          boldLines = 2;
        } else {
          lines[0] = prefix + fitted;
        }
        // Deep in the tree the number in it is long: the RIN and the tree's
        // number go on two lines when they do not fit on one and the box
        // has a line to spare.
        const std::size_t rinLine = boldLines;
        const std::size_t dot = lines[rinLine].find(" \xC2\xB7 ");
        if (dot != std::string::npos && lines.size() < static_cast<std::size_t>(BoxLines) &&
            measure_.width(lines[rinLine], false) * g_.fontSize > maxWidth) {
          const std::string tree = lines[rinLine].substr(dot + 4);
          lines[rinLine].resize(dot);
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(rinLine) + 1, tree);
        }
      }
      for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(BoxLines); ++i) {
        TextRun run = text(rect.x + g_.padX, rect.y + g_.padY + g_.fontSize * Ascent + static_cast<double>(i) * g_.lineHeight,
                           g_.fontSize, i < boldLines, lines[i], maxWidth, index);
        run.faint = box.kind == BoxKind::Empty;
        page.texts.push_back(std::move(run));
      }
    }

    // Each child joined to its parents: a line out of the child's box, one
    // up and down between the parents, and one into each parent's box.
    for (const DrawnBox& child : page.boxes) {
      std::vector<Rect> parents;
      for (int local : {2 * child.local, 2 * child.local + 1}) {
        if (byLocal.count(local) > 0) parents.push_back(boxRect(local));
      }
      if (parents.empty()) continue;
      const double y = child.rect.y + child.rect.height / 2;
      const double middle = child.rect.right() + g_.gap / 2;
      page.lines.push_back({child.rect.right(), y, middle, y});
      double upper = y, lower = y;
      for (const Rect& parent : parents) {
        const double py = parent.y + parent.height / 2;
        upper = std::min(upper, py);
        lower = std::max(lower, py);
        page.lines.push_back({middle, py, parent.x, py});
      }
      page.lines.push_back({middle, upper, middle, lower});
    }
    return page;
  }

  void indexPages(PedigreeDocument& document) {
    const double size = g_.fontSize;
    const double line = g_.lineHeight;
    const double columnWidth = (page_.width - 2 * Margin - IndexColumnGap) / 2;
    const int rows = std::max(1, static_cast<int>((page_.height - 2 * Margin - HeadingHeight) / line));
    const double indent = 2 * size;
    const double space = measure_.width(" ", false) * size;

    // Every line of the index as runs relative to its column.
    std::vector<std::vector<TextRun>> lines;
    for (const NameIndexEntry& entry : document.names) {
      std::vector<TextRun> current;
      current.push_back(text(0, 0, size, true, entry.name, columnWidth, -1));
      double x = current.back().width;
      std::vector<std::string> words;
      if (!entry.years.empty()) words.push_back("(" + entry.years + ")");
      for (std::size_t i = 0; i < entry.places.size(); ++i)
        words.push_back(chartNo(entry.places[i]) + (i + 1 < entry.places.size() ? ";" : ""));
      for (const std::string& word : words) {
        const double w = measure_.width(word, false) * size;
        if (x + space + w > columnWidth && x > indent) {
          lines.push_back(std::move(current));
          current.clear();
          x = indent - space;
        }
        current.push_back(text(x + space, 0, size, false, word, columnWidth - indent, -1));
        x += space + current.back().width;
      }
      lines.push_back(std::move(current));
    }

    const std::size_t perPage = static_cast<std::size_t>(rows) * 2;
    const std::size_t pages = std::max<std::size_t>(1, (lines.size() + perPage - 1) / perPage);
    for (std::size_t p = 0; p < pages; ++p) {
      PedigreePage page;
      page.kind = PageKind::Index;
      page.outline = "Index of names";
      heading(page, pages == 1 ? "Index of names"
                               : "Index of names, page " + std::to_string(p + 1) + " of " + std::to_string(pages));
      for (std::size_t i = p * perPage; i < std::min(lines.size(), (p + 1) * perPage); ++i) {
        const std::size_t onPage = i - p * perPage;
        const double x0 = Margin + (onPage >= static_cast<std::size_t>(rows) ? columnWidth + IndexColumnGap : 0);
        const double baseline = Margin + HeadingHeight + size * Ascent +
                                static_cast<double>(onPage % static_cast<std::size_t>(rows)) * line;
        for (TextRun run : lines[i]) {
          run.x += x0;
          run.baseline = baseline;
          page.texts.push_back(std::move(run));
        }
      }
      document.pages.push_back(std::move(page));
    }
  }

  const PedigreePlan& plan_;
  const PeopleFacts& people_;
  PageSize page_;
  const TextMeasure& measure_;
  ChartGeometry g_;
};

}  // namespace

ChartGeometry chartGeometry(PageSize page, int generationsPerChart) {
  ChartGeometry g;
  g.generations = std::max(1, generationsPerChart);
  g.margin = Margin;
  g.top = Margin + HeadingHeight;
  g.height = page.height - 2 * Margin - HeadingHeight;
  g.left = Margin;
  g.width = page.width - 2 * Margin;
  g.gap = ColumnGap;
  g.boxWidth = (g.width - (g.generations - 1) * g.gap) / g.generations;
  const double slot = g.height / std::ldexp(1.0, g.generations - 1);
  const double linesAndPad = BoxLines * LineShare + 2 * PadShare;
  const double byHeight = (slot - BoxGap) / linesAndPad;
  // The text width is the box less a padding of half the size each side.
  const double byWidth = g.boxWidth / (LettersALine * AverageLetter + 1.0);
  g.fontSize = std::min({LargestSize, byHeight, byWidth});
  g.lineHeight = g.fontSize * LineShare;
  g.padY = g.fontSize * PadShare;
  g.padX = g.fontSize * 0.5;
  g.boxHeight = g.fontSize * linesAndPad;
  return g;
}

int generationsPerChartFor(PageSize page) {
  for (int k : {5, 4}) {
    if (chartGeometry(page, k).fontSize >= ReadableSize) return k;
  }
  return 3;
}

std::string fitText(std::string_view utf8, double maxWidth, const TextMeasure& measure, bool bold, double size) {
  const auto fits = [&](std::string_view t) { return measure.width(t, bold) * size <= maxWidth; };
  if (fits(utf8)) return std::string(utf8);
  // Dropping words from the end, and the commas and blanks before them.
  for (std::size_t end = utf8.rfind(' '); end != std::string_view::npos && end > 0; end = utf8.rfind(' ', end - 1)) {
    std::string_view kept = utf8.substr(0, end);
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == ',' || kept.back() == ';')) kept.remove_suffix(1);
    if (kept.empty()) continue;
    std::string candidate = std::string(kept) + std::string(Ellipsis);
    if (fits(candidate)) return candidate;
    if (end == 0) break;
  }
  // The first word alone is too wide: whole letters of it.
  std::size_t end = utf8.find(' ');
  if (end == std::string_view::npos) end = utf8.size();
  while (end > 0) {
    --end;
    while (end > 0 && continuationByte(utf8[end])) --end;
    std::string candidate = std::string(utf8.substr(0, end)) + std::string(Ellipsis);
    if (end > 0 && fits(candidate)) return candidate;
  }
  return fits(Ellipsis) ? std::string(Ellipsis) : std::string();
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

PedigreeDocument layOutPedigree(const PedigreePlan& plan, const PeopleFacts& people, PageSize page,
                                const TextMeasure& measure) {
  return Pages(plan, people, page, measure).run();
}

}  // namespace kinrow::pedigree
