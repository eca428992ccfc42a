#include "charts/relation/relation_picture.h"

#include <algorithm>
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
constexpr double MostBoxWidth = 200;
constexpr double LeastBoxWidth = 90;
constexpr double ColumnGap = 24;
constexpr double RowGap = 18;
constexpr double PanelGap = 36;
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

  // A box of one or more people at (x, y), `w` wide; its height.
  double box(const std::vector<Label>& people, double x, double y, double w, picture::Colour fill) {
    const double h = boxHeight(people.size());
    page_.add(Box{Rect{x, y, w, h}, fill, thin()});
    double at = y + Padding;
    for (const Label& l : people) {
      at += NameSize * picture::Ascent;
      page_.add(textAt(measure_.fit(l.name, w - 2 * Padding, Font{NameSize, true}), Point{x + Padding, at},
                       Font{NameSize, true}));
      at += NameSize * picture::Descent + NameSize * picture::Ascent;
      page_.add(textAt(measure_.fit(l.years, w - 2 * Padding, Font{NameSize, false}), Point{x + Padding, at},
                       Font{NameSize, false}));
      at += NameSize * picture::Descent;
    }
    return h;
  }
  static double boxHeight(std::size_t people) { return 2 * Padding + static_cast<double>(people) * 2 * lineHeight(NameSize); }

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
                                 const picture::TextMeasure& measure) {
  picture::Picture drawn;
  drawn.title = sentenceName(tree, a) + " and " + sentenceName(tree, b);
  drawn.pages.emplace_back();
  picture::Page& page = drawn.pages.back();
  Layout layout(page, measure);

  std::vector<std::string> sentences;
  for (const Relationship& r : found.relationships) sentences.push_back(relationshipSentence(tree, a, b, r, style));
  if (sentences.empty()) sentences.push_back(sentenceName(tree, a) + " and " + sentenceName(tree, b) + " are not related in this tree");
  if (!found.relationships.empty())
    sentences.push_back("Coefficient of relationship: " + found.coefficient.text());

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

  // One box width for every person drawn.
  double boxWidth = LeastBoxWidth;
  auto widen = [&](PersonId p) { boxWidth = std::max(boxWidth, layout.width(labelOf(tree, p)) + 2 * Padding); };
  for (const Group& g : groups) {
    for (const CommonAncestor* c : g.ancestors) widen(c->person);
    for (PersonId p : g.ancestors.front()->lineToA) widen(p);
    for (PersonId p : g.ancestors.front()->lineToB) widen(p);
  }
  boxWidth = std::min(boxWidth, MostBoxWidth);

  double titleWidth = 0;
  for (const std::string& s : sentences) titleWidth = std::max(titleWidth, measure.width(s, Font{TitleSize, false}));
  const double panelWidth = 2 * boxWidth + ColumnGap;
  const double panelsWidth =
      groups.empty() ? 0 : static_cast<double>(groups.size()) * panelWidth + static_cast<double>(groups.size() - 1) * PanelGap;
  page.width = 2 * Margin + std::max(titleWidth, panelsWidth);

  double y = Margin;
  for (const std::string& s : sentences) {
    y += TitleSize * picture::Ascent;
    layout.text(s, Margin, y, TitleSize, false);
    y += TitleSize * picture::Descent + 4;
  }
  y += 18;

  const double rowHeight = Layout::boxHeight(1);
  double bottom = y;
  double x = Margin + (page.width - 2 * Margin - panelsWidth) / 2;
  for (const Group& g : groups) {
    const CommonAncestor& first = *g.ancestors.front();
    std::vector<Label> top;
    for (const CommonAncestor* c : g.ancestors) top.push_back(labelOf(tree, c->person));
    const double centre = x + panelWidth / 2;
    const double topHeight = layout.box(top, centre - boxWidth / 2, y, boxWidth, AncestorFill);
    const double barY = y + topHeight + RowGap / 2;
    // A straight line down is one column under the ancestor; two lines
    // branch to the left (A's) and the right (B's).
    const bool two = !first.lineToA.empty() && !first.lineToB.empty();
    layout.line(Point{centre, y + topHeight}, Point{centre, barY});
    const double leftX = two ? x : centre - boxWidth / 2;
    const double rightX = two ? x + boxWidth + ColumnGap : centre - boxWidth / 2;
    if (two) layout.line(Point{leftX + boxWidth / 2, barY}, Point{rightX + boxWidth / 2, barY});
    for (int side = 0; side < 2; ++side) {
      const std::vector<PersonId>& people = side == 0 ? first.lineToA : first.lineToB;
      const double columnX = side == 0 ? leftX : rightX;
      double rowY = y + topHeight + RowGap;
      double previousBottom = barY;
      for (std::size_t i = 0; i < people.size(); ++i) {
        layout.line(Point{columnX + boxWidth / 2, previousBottom}, Point{columnX + boxWidth / 2, rowY});
        const bool end = i + 1 == people.size();
        layout.box({labelOf(tree, people[i])}, columnX, rowY, boxWidth, end ? EndFill : picture::White);
        previousBottom = rowY + rowHeight;
        rowY += rowHeight + RowGap;
      }
      bottom = std::max(bottom, rowY);
    }
    x += panelWidth + PanelGap;
  }
  page.height = bottom + Margin;
  return drawn;
}

}  // namespace kinrow::relation
