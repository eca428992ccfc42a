#include "charts/relation/relation_picture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "charts/relation/relation_report.h"

namespace kinrow::relation {

using family::CommonAncestor;
using family::PersonId;
using family::Relationship;
using picture::Box;
using picture::Font;
using picture::Line;
using picture::Point;
using picture::Rect;
using picture::Text;

namespace {

constexpr double Margin = 36;
constexpr double NameSize = 9;
constexpr double TitleSize = 12;
constexpr double Padding = 5;
constexpr double LeastBoxWidth = 90;
constexpr double ColumnGap = 24;
constexpr double RowGap = 18;
constexpr double PanelGap = 36;
constexpr double NoteSize = 8;
constexpr double SetIn = 18;
const picture::Colour AncestorFill = picture::Colour{0.93, 0.95, 1.0};
const picture::Colour EndFill = picture::Colour{1.0, 0.96, 0.88};

picture::Stroke thin() {
  picture::Stroke stroke;
  stroke.width = 0.75;
  return stroke;
}

Text textAt(std::string text, Point at, Font font) {
  Text t;
  t.text = std::move(text);
  t.at = at;
  t.font = font;
  return t;
}

double lineHeight(double size) { return size * (picture::Ascent + picture::Descent); }

// The two lines of a person's box: the name and the years.
struct Label {
  std::string name;
  std::string years;
};

Label labelOf(const family::FamilyTree& tree, PersonId person) {
  if (person == family::NoPerson) return {"(not recorded)", ""};
  const std::string whole = personLabel(tree, person);
  const std::string name = sentenceName(tree, person);
  return {name, whole.size() > name.size() ? whole.substr(name.size() + 1) : ""};
}

class Layout {
 public:
  Layout(picture::Page& page, const picture::TextMeasure& measure) : page_(page), measure_(measure) {}

  double width(const Label& label) const {
    return std::max(measure_.width(label.name, Font{NameSize, true}), measure_.width(label.years, Font{NameSize, false}));
  }

  // A box of one or more people at (x, y), `w` wide, each name wrapped to
  // it whole (a word too long for the box alone is cut); its height.
  double box(const std::vector<Label>& people, double x, double y, double w, picture::Colour fill) {
    const double h = boxHeight(people, w);
    page_.add(Box{Rect{x, y, w, h}, fill, thin()});
    double at = y + Padding;
    for (const Label& l : people) {
      for (const std::string& line : measure_.wrap(l.name, w - 2 * Padding, Font{NameSize, true})) {
        at += NameSize * picture::Ascent;
        page_.add(textAt(line, Point{x + Padding, at}, Font{NameSize, true}));
        at += NameSize * picture::Descent;
      }
      at += NameSize * picture::Ascent;
      page_.add(textAt(measure_.fit(l.years, w - 2 * Padding, Font{NameSize, false}), Point{x + Padding, at},
                       Font{NameSize, false}));
      at += NameSize * picture::Descent;
    }
    return h;
  }
  double boxHeight(const std::vector<Label>& people, double w) const {
    std::size_t lines = 0;
    for (const Label& l : people)
      lines += std::max<std::size_t>(1, measure_.wrap(l.name, w - 2 * Padding, Font{NameSize, true}).size()) + 1;
    return 2 * Padding + static_cast<double>(lines) * lineHeight(NameSize);
  }

  void line(Point from, Point to) { page_.add(Line{from, to, thin()}); }
  void text(const std::string& t, double x, double baseline, double size, bool bold) {
    page_.add(textAt(t, Point{x, baseline}, Font{size, bold}));
  }

 private:
  picture::Page& page_;
  const picture::TextMeasure& measure_;
};

}  // namespace

picture::Picture relationPicture(const family::FamilyTree& tree, PersonId a, PersonId b,
                                 const family::Relatedness& found, GreatsStyle style,
                                 const picture::TextMeasure& measure, PaperPage paper) {
  picture::Picture drawn;
  drawn.title = sentenceName(tree, a) + " and " + sentenceName(tree, b);
  const double room = std::max(paper.width - 2 * Margin, 2 * LeastBoxWidth + ColumnGap);
  const double bottomEdge = paper.height - Margin;
  picture::Page* page = nullptr;
  std::unique_ptr<Layout> layout;
  double y = Margin;
  auto newPage = [&] {
    drawn.pages.emplace_back();
    page = &drawn.pages.back();
    page->width = paper.width;
    page->height = paper.height;
    layout = std::make_unique<Layout>(*page, measure);
    y = Margin;
  };
  newPage();

  std::vector<std::string> sentences;
  for (const Relationship& r : found.relationships) sentences.push_back(relationshipSentence(tree, a, b, r, style));
  if (sentences.empty()) sentences.push_back(sentenceName(tree, a) + " and " + sentenceName(tree, b) + " are not related in this tree");
  if (!found.relationships.empty())
    sentences.push_back("Coefficient of relationship: " + coefficientText(found, false));

  const Relationship* drawnOne = nullptr;
  for (const Relationship& r : found.relationships)
    if (!r.byMarriage() && (r.a > 0 || r.b > 0)) {
      drawnOne = &r;
      break;
    }

  // The groups of ancestors: a couple's two partners together.
  struct Group {
    std::vector<const CommonAncestor*> ancestors;
  };
  std::vector<Group> groups;
  if (drawnOne) {
    const bool couples = !drawnOne->half && drawnOne->a > 0 && drawnOne->b > 0;
    for (std::size_t i = 0; i < drawnOne->ancestors.size();) {
      Group g;
      g.ancestors.push_back(&drawnOne->ancestors[i]);
      if (couples && i + 1 < drawnOne->ancestors.size()) g.ancestors.push_back(&drawnOne->ancestors[i + 1]);
      i += g.ancestors.size();
      groups.push_back(std::move(g));
    }
  }

  // One box width for every person drawn, as wide as the longest name
  // needs while two columns fit the paper: a longer name is cut in its box.
  double boxWidth = LeastBoxWidth;
  auto widen = [&](PersonId p) { boxWidth = std::max(boxWidth, layout->width(labelOf(tree, p)) + 2 * Padding); };
  for (const Group& g : groups) {
    for (const CommonAncestor* c : g.ancestors) widen(c->person);
    for (PersonId p : g.ancestors.front()->lineToA) widen(p);
    for (PersonId p : g.ancestors.front()->lineToB) widen(p);
  }
  boxWidth = std::min(boxWidth, (room - ColumnGap) / 2);

  // The sentences, wrapped to the paper (a sentence's lines after its
  // first set in), a page after another if need be.
  const Font sentenceFont{TitleSize, false};
  for (const std::string& s : sentences) {
    const std::vector<std::string> lines = measure.wrap(s, room - SetIn, sentenceFont);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (y + lineHeight(TitleSize) > bottomEdge) newPage();
      y += TitleSize * picture::Ascent;
      layout->text(lines[i], Margin + (i > 0 ? SetIn : 0), y, TitleSize, false);
      y += TitleSize * picture::Descent + (i + 1 < lines.size() ? 1 : 4);
    }
  }
  y += 18;

  // As many panels side by side as the paper holds; a band of them below
  // the other. Lines longer than the page goes on are continued on the
  // next, where a note says so.
  const double panelWidth = 2 * boxWidth + ColumnGap;
  const std::size_t across =
      std::max<std::size_t>(1, static_cast<std::size_t>((room + PanelGap) / (panelWidth + PanelGap)));
  const Font noteFont{NoteSize, false};
  for (std::size_t first = 0; first < groups.size(); first += across) {
    const std::size_t count = std::min(across, groups.size() - first);
    const double bandWidth = static_cast<double>(count) * panelWidth + static_cast<double>(count - 1) * PanelGap;
    const double left = Margin + (room - bandWidth) / 2;
    double topHeight = 0;
    std::size_t rows = 0;
    for (std::size_t k = 0; k < count; ++k) {
      std::vector<Label> top;
      for (const CommonAncestor* c : groups[first + k].ancestors) top.push_back(labelOf(tree, c->person));
      topHeight = std::max(topHeight, layout->boxHeight(top, boxWidth));
      rows = std::max({rows, groups[first + k].ancestors.front()->lineToA.size(),
                       groups[first + k].ancestors.front()->lineToB.size()});
    }
    struct Column {
      const std::vector<PersonId>* people;
      double x;
      double previousBottom;
    };
    // A row as tall as its tallest box.
    auto rowHeightOf = [&](const std::vector<Column>& columns, std::size_t row) {
      double height = 0;
      for (const Column& c : columns)
        if (row < c.people->size()) height = std::max(height, layout->boxHeight({labelOf(tree, (*c.people)[row])}, boxWidth));
      return height;
    };
    // The ancestors' boxes with their first row under them, or a new page.
    if (y + topHeight + RowGap + 3 * lineHeight(NameSize) > bottomEdge && y > Margin) newPage();
    std::vector<Column> columns;
    for (std::size_t k = 0; k < count; ++k) {
      const Group& g = groups[first + k];
      const CommonAncestor& ancestor = *g.ancestors.front();
      const double x = left + static_cast<double>(k) * (panelWidth + PanelGap);
      std::vector<Label> top;
      for (const CommonAncestor* c : g.ancestors) top.push_back(labelOf(tree, c->person));
      const double centre = x + panelWidth / 2;
      const double height = layout->box(top, centre - boxWidth / 2, y, boxWidth, AncestorFill);
      const double barY = y + height + RowGap / 2;
      // A straight line down is one column under the ancestor; two lines
      // branch to the left (A's) and the right (B's).
      const bool two = !ancestor.lineToA.empty() && !ancestor.lineToB.empty();
      layout->line(Point{centre, y + height}, Point{centre, barY});
      const double leftX = two ? x : centre - boxWidth / 2;
      const double rightX = two ? x + boxWidth + ColumnGap : centre - boxWidth / 2;
      if (two) layout->line(Point{leftX + boxWidth / 2, barY}, Point{rightX + boxWidth / 2, barY});
      columns.push_back({&ancestor.lineToA, leftX, barY});
      columns.push_back({&ancestor.lineToB, rightX, barY});
    }
    y += topHeight + RowGap;
    for (std::size_t row = 0; row < rows; ++row) {
      const double rowHeight = rowHeightOf(columns, row);
      if (y + rowHeight > bottomEdge) {
        // Each line still going runs to the foot of the page and on from
        // the head of the next.
        const std::size_t from = drawn.pages.size();
        for (const Column& c : columns)
          if (row < c.people->size()) layout->line(Point{c.x + boxWidth / 2, c.previousBottom}, Point{c.x + boxWidth / 2, bottomEdge});
        const std::string onward = "continued on page " + std::to_string(from + 1);
        layout->text(onward, paper.width - Margin - measure.width(onward, noteFont), paper.height - Margin / 2, NoteSize,
                     false);
        newPage();
        layout->text("continued from page " + std::to_string(from), Margin, y + NoteSize * picture::Ascent, NoteSize,
                     false);
        y += lineHeight(NoteSize) + RowGap;
        for (Column& c : columns) c.previousBottom = y - RowGap;
      }
      for (Column& c : columns) {
        if (row >= c.people->size()) continue;
        layout->line(Point{c.x + boxWidth / 2, c.previousBottom}, Point{c.x + boxWidth / 2, y});
        const bool end = row + 1 == c.people->size();
        c.previousBottom = y + layout->box({labelOf(tree, (*c.people)[row])}, c.x, y, boxWidth, end ? EndFill : picture::White);
      }
      y += rowHeight + RowGap;
    }
    y += PanelGap - RowGap;
  }
  return drawn;
}

}  // namespace kinrow::relation
