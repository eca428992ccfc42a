#include "charts/fan/fan_layout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace kinrow::fan {

namespace {

using picture::Ascent;
using picture::Descent;
using picture::Font;

constexpr double Margin = 28;
constexpr double TitleSize = 14;
constexpr double SubtitleSize = 8;
constexpr double LegendSize = 7;
constexpr double LegendRow = 9.5;
constexpr double ListSize = 8;
constexpr double ListRow = 10;
// The largest texts the rings are given when the page leaves room: a fan
// of few generations on a large page is not written in posters' letters.
constexpr double CentreLargest = 14;
constexpr double ArcLargest = 11;
constexpr double RadialLargest = 9;
constexpr double SizeStep = 0.5;
constexpr double ComfortableText = 7;
// The depth of a ring no one is written in: enough to be seen as one.
constexpr double EmptyDepth = 6;
// The longest radial name a ring is made deep for on a page made to the
// fan's measure; a longer one shows its number.
constexpr double FittedDepth = 170;
// The largest side of a page a PDF viewer opens (200 inches).
constexpr double LargestPage = 14400;

double lineHeight(double size) { return size * (Ascent + Descent); }
double radians(double degrees) { return degrees * std::numbers::pi / 180; }
double degreesOf(double radians) { return radians * 180 / std::numbers::pi; }

std::string yearsText(const std::string& born, const std::string& died) {
  if (!born.empty() && !died.empty()) return born + "\xE2\x80\x93" + died;
  if (!born.empty()) return "b. " + born;
  if (!died.empty()) return "d. " + died;
  return {};
}

std::string joinedWords(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + " " + b;
}

// The place shortened to its first jurisdictions, the whole place first:
// "Springfield, Sangamon, Illinois, USA", "Springfield, Sangamon",
// "Springfield".
std::vector<std::string> placeForms(const std::string& place) {
  std::vector<std::string> forms;
  if (place.empty()) return forms;
  forms.push_back(place);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= place.size()) {
    std::size_t comma = place.find(',', start);
    if (comma == std::string::npos) comma = place.size();
    std::string part = place.substr(start, comma - start);
    while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (!part.empty()) parts.push_back(part);
    start = comma + 1;
  }
  for (std::size_t n = std::min<std::size_t>(parts.size(), 2); n >= 1; --n) {
    std::string form = parts[0];
    for (std::size_t i = 1; i < n; ++i) form += ", " + parts[i];
    if (form != forms.back()) forms.push_back(form);
  }
  return forms;
}

// The four tints of the grandparents' lines, each of a grey of its own
// (0.95, 0.85, 0.74, 0.66 as luminance), so a page printed in grey tells
// them apart as well.
constexpr picture::Colour LineTints[4] = {
    {0.62, 0.76, 0.95},  // the father's father's: blue
    {0.92, 0.58, 0.62},  // the father's mother's: rose
    {0.76, 0.89, 0.72},  // the mother's father's: green
    {1.00, 0.96, 0.74},  // the mother's mother's: yellow
};
constexpr picture::Colour HiddenFill = picture::Colour::grey(0.5);
constexpr picture::Colour UnknownLine = picture::Colour::grey(0.6);

int generationTint(int generation) { return (generation - 2) % 4; }

std::optional<picture::Colour> fillOf(Colouring colouring, std::uint32_t number, CellKind kind) {
  if (kind == CellKind::Hidden) return HiddenFill;
  if (kind == CellKind::Unknown) return std::nullopt;
  const int g = generationOf(number);
  if (colouring == Colouring::Line && g >= 3) return LineTints[(number >> (g - 3)) - 4];
  if (colouring == Colouring::Generation && g >= 2) return LineTints[generationTint(g)];
  return std::nullopt;
}

struct Line {
  std::string text;
  bool bold = false;
  bool digits = false;
};

double above(const Line& line, double size) { return (line.digits ? DigitAscent : Ascent) * size; }
double below(const Line& line, double size) { return line.digits ? 0 : Descent * size; }
double heightOf(const std::vector<Line>& lines, double size) {
  double h = 0;
  for (const Line& l : lines) h += above(l, size) + below(l, size);
  return h;
}

// The rings' radii and the page they stand on.
struct Frame {
  Point centre;
  double most = 0;  // the largest outer radius the page gives
};

// The fan's room on a page: below the title, above the legend.
Frame frameOn(PageSize page, Shape shape, double titleBand, double legendBand) {
  const double top = titleBand, bottom = page.height - legendBand;
  const double width = page.width - 2 * Margin, height = bottom - top;
  Frame f;
  switch (shape) {
    case Shape::Full:
      f.most = std::min(width, height) / 2;
      f.centre = {page.width / 2, top + height / 2};
      break;
    case Shape::Half:
      f.most = std::min(width / 2, height);
      f.centre = {page.width / 2, bottom};
      break;
    case Shape::Quarter:
      f.most = std::min(width, height);
      f.centre = {Margin + (width - f.most) / 2, bottom};
      break;
  }
  f.most = std::max(0.0, f.most);
  return f;
}

class Layout {
 public:
  Layout(const FanAncestors& fan, const PeopleTexts& people, const FanOptions& options,
         const picture::TextMeasure& measure)
      : fan_(fan), people_(people), options_(options), measure_(measure) {
    const int n = fan.generations;
    written_.resize(static_cast<std::size_t>(n) + 1);
    for (std::uint32_t number = 1; number <= fan.cells.size(); ++number) {
      const AncestorCell& c = fan.at(number);
      if (c.kind == CellKind::Person || c.kind == CellKind::Repeat)
        written_[static_cast<std::size_t>(generationOf(number))].push_back(number);
    }
  }

  // Unhinted widths grow with the size exactly, so each text is measured
  // once, at the size of 100 points, whatever sizes are tried for it.
  double width(const std::string& text, double size, bool bold = false) const {
    if (text.empty()) return 0;
    auto& known = widths_[bold ? 1 : 0];
    auto found = known.find(text);
    if (found == known.end()) found = known.emplace(text, measure_.width(text, Font{100, bold})).first;
    return found->second * size / 100;
  }
  const PersonTexts& texts(std::uint32_t number) const { return people_.at(fan_.at(number).person); }
  std::string repeatText(std::uint32_t number) const { return "= no. " + std::to_string(fan_.at(number).first); }

  // The rings of the least fan with every known person's cell showing at
  // least its number at SmallestText, radial names made room for up to
  // `cap` points; `scale` the share by which the page will widen them,
  // which decides how far out the names can still go along the arcs.
  //
  // `grow` (0 to 1) gives the person's cell and the rings along the arc
  // more room, up to what their longer lines at larger sizes take: where a
  // page leaves room, it goes first to the births, deaths and places of the
  // inner rings, not to the depth of outer rings that hold numbers.
  Rings leastRings(double cap, double scale, double grow, std::vector<bool>& arcs) const {
    const int n = fan_.generations;
    const double s = SmallestText, h = lineHeight(s);
    Rings rings;
    rings.outers.push_back(centreLeast(8 + 4 * grow, grow > 0 ? 4 : 3));
    arcs.assign(static_cast<std::size_t>(n) + 1, false);
    bool arcSoFar = true;
    for (int g = 2; g <= n; ++g) {
      const double a = rings.outer(g - 1);
      const double theta = radians(cellSweep(options_.shape, 1u << (g - 1)).sweep);
      const std::vector<std::uint32_t>& cells = written_[static_cast<std::size_t>(g)];
      if (cells.empty()) {
        rings.outers.push_back(a + EmptyDepth);
        arcs[static_cast<std::size_t>(g)] = arcSoFar;
        continue;
      }
      // Along the arc while the names of most of the ring fit there.
      if (arcSoFar) {
        std::vector<double> widths;
        for (std::uint32_t number : cells) {
          const PersonTexts& t = texts(number);
          widths.push_back(std::max({width(t.given, s), width(t.surname, s), width(t.years, s)}));
        }
        std::sort(widths.begin(), widths.end());
        const double typical = widths[(widths.size() * 9) / 10 == widths.size() ? widths.size() - 1 : (widths.size() * 9) / 10];
        const int lines = g <= 3 ? 4 : 3;
        const double least = lines * h + 2 * CellPadding;
        const double rich = (lines + 1) * lineHeight(9) + 2 * CellPadding;
        const double depth = least + grow * (rich - least);
        const double room = (a * scale + CellPadding) * theta - 2 * CellPadding;
        if (room >= typical) {
          rings.outers.push_back(a + depth);
          arcs[static_cast<std::size_t>(g)] = true;
          continue;
        }
        arcSoFar = false;
      }
      // Along the radius: the names as long as they are, up to the cap,
      // and the numbers always. A name's line starts where the cell is as
      // wide as its letters are high, a number's (lower) where it is as
      // wide as its digits.
      double longest = 0, numbers = 0;
      for (std::uint32_t number : cells) {
        const PersonTexts& t = texts(number);
        const std::string one =
            fan_.at(number).kind == CellKind::Repeat ? t.name + " " + repeatText(number) : t.name;
        longest = std::max(longest, width(one, s));
        numbers = std::max(numbers, width(std::to_string(number), s));
      }
      double outer = std::max(a + CellPadding, radialStart(DigitAscent * s, theta)) + numbers + CellPadding;
      if (cap > 0)
        outer = std::max(outer, std::max(a + CellPadding, radialStart(h, theta)) + std::min(longest, cap) + CellPadding);
      rings.outers.push_back(outer);
    }
    return rings;
  }

  // Where a block of lines `thickness` thick, centred on a cell's middle
  // radius, can start for its corners to stay inside a cell of `theta`.
  static double radialStart(double thickness, double theta) {
    if (theta >= std::numbers::pi) return 0;
    return (thickness / 2 + CellPadding) / std::tan(theta / 2);
  }

  // The least radius of the person's own cell, for the name in two lines
  // and the years (and a line of more) at `s` points.
  double centreLeast(double s, int count) const {
    const PersonTexts& t = texts(1);
    std::vector<Line> lines{{t.given, true}, {t.surname, true}, {t.years, false}};
    if (count > 3) lines.push_back({t.birthPlace.empty() ? t.years : "b. " + t.birthPlace, false});
    double wide = 0;
    for (const Line& l : lines) wide = std::max(wide, width(l.text, s, l.bold));
    return std::max(24.0, blockRadius(wide, heightOf(lines, s)) + CellPadding);
  }

  // The radius a block of text `wide` by `high` needs in the person's cell.
  double blockRadius(double wide, double high) const {
    switch (options_.shape) {
      case Shape::Full: return std::hypot(wide / 2, high / 2) + CellPadding;
      case Shape::Half: return std::hypot(wide / 2, high + CellPadding) + CellPadding;
      case Shape::Quarter: return std::hypot(wide + CellPadding, high + CellPadding) + CellPadding;
    }
    return 0;
  }

  // The largest depth a radial name is given on the page, and the rings,
  // or nothing when not even the numbers fit within `most`.
  std::optional<Rings> ringsWithin(double most, double largestCap, std::vector<bool>& arcs) const {
    double scale = 1;
    // The arcs are decided on the radii as they will be widened: a pass or
    // two is enough for the share to settle.
    for (int pass = 0; pass < 3; ++pass) {
      if (leastRings(largestCap, scale, 0, arcs).outers.back() > most) {
        // The deepest cap that fits, by halving.
        double low = 0, high = largestCap;
        if (leastRings(low, scale, 0, arcs).outers.back() > most) return std::nullopt;
        for (int i = 0; i < 30; ++i) {
          const double middle = (low + high) / 2;
          (leastRings(middle, scale, 0, arcs).outers.back() <= most ? low : high) = middle;
        }
        return widened(leastRings(low, scale, 0, arcs), most);
      }
      double low = 0, high = 1;
      if (leastRings(largestCap, scale, 1, arcs).outers.back() <= most) low = 1;
      for (int i = 0; i < 20 && low < 1; ++i) {
        const double middle = (low + high) / 2;
        (leastRings(largestCap, scale, middle, arcs).outers.back() <= most ? low : high) = middle;
      }
      const Rings rings = leastRings(largestCap, scale, low, arcs);
      const double next = most / rings.outers.back();
      if (pass == 2 || std::abs(next - scale) < 0.02) return widened(rings, most);
      scale = next;
    }
    return std::nullopt;
  }

  static Rings widened(Rings rings, double most) {
    const double f = most / rings.outers.back();
    for (double& r : rings.outers) r *= f;
    return rings;
  }

  double longestRadial() const {
    double longest = 0;
    for (int g = 2; g <= fan_.generations; ++g)
      for (std::uint32_t number : written_[static_cast<std::size_t>(g)])
        longest = std::max(longest, width(texts(number).name, SmallestText) + width(" " + repeatText(number), SmallestText));
    return longest;
  }

  // --- The texts of the cells ---

  // The lines of the birth and the death with their places, each place in
  // its longest form that fits: what takes the years' line when there is
  // room for it. Best first.
  std::vector<std::vector<Line>> eventLines(const PersonTexts& t) const {
    std::vector<std::vector<Line>> choices;
    if (t.birthPlace.empty() && t.deathPlace.empty()) return choices;
    const std::vector<std::string> births = placeForms(t.birthPlace), deaths = placeForms(t.deathPlace);
    const std::size_t forms = std::max(births.size(), deaths.size());
    const auto event = [](const char* mark, const std::string& year, const std::vector<std::string>& places,
                          std::size_t form) {
      std::string text = year;
      if (!places.empty()) text = joinedWords(text.empty() ? text : text + ",", places[std::min(form, places.size() - 1)]);
      return text.empty() ? text : std::string(mark) + " " + text;
    };
    for (std::size_t form = 0; form < forms; ++form) {
      std::vector<Line> lines;
      for (const std::string& text : {event("b.", t.birthYear, births, form), event("d.", t.deathYear, deaths, form)})
        if (!text.empty()) lines.push_back({text, false, false});
      choices.push_back(lines);
    }
    return choices;
  }

  // The lines a person's cell can show, best first at each size: the name
  // (on one line or two) with the births and deaths and their places,
  // with the years, or (not for a repeat, which must say where its person
  // stands) alone.
  std::vector<std::vector<Line>> choices(std::uint32_t number, bool bold) const {
    const PersonTexts& t = texts(number);
    const bool repeat = fan_.at(number).kind == CellKind::Repeat;
    std::vector<std::vector<Line>> names{{{t.name, bold, false}}};
    if (!t.given.empty() && !t.surname.empty()) names.push_back({{t.given, bold, false}, {t.surname, bold, false}});
    // A name of three words or more, a word a line: narrower still.
    std::vector<Line> words;
    for (std::size_t at = 0; at < t.name.size();) {
      const std::size_t blank = std::min(t.name.find(' ', at), t.name.size());
      if (blank > at) words.push_back({t.name.substr(at, blank - at), bold, false});
      at = blank + 1;
    }
    if (words.size() >= 3) names.push_back(words);
    std::vector<std::vector<Line>> extras;
    if (repeat) {
      extras.push_back({{repeatText(number), false, false}});
    } else {
      for (const std::vector<Line>& events : eventLines(t)) extras.push_back(events);
      if (!t.years.empty()) extras.push_back({{t.years, false, false}});
      extras.push_back({});
    }
    std::vector<std::vector<Line>> out;
    for (const std::vector<Line>& extra : extras) {
      for (const std::vector<Line>& name : names) {
        std::vector<Line> lines = name;
        lines.insert(lines.end(), extra.begin(), extra.end());
        out.push_back(std::move(lines));
      }
    }
    return out;
  }

  // The sizes tried, largest first, in two tiers: down to ComfortableText
  // the lines that say more win over a larger size; below it, any lines
  // at the largest size that fits.
  static std::vector<std::pair<double, double>> tiers(double largest) {
    return {{largest, ComfortableText}, {ComfortableText - SizeStep, SmallestText}};
  }

  // The texts of the person in the centre, straight.
  std::vector<FanText> centreTexts(double radius, Point c, Written& written) const {
    const std::vector<std::vector<Line>> all = choices(1, true);
    for (const auto& [from, to] : tiers(CentreLargest)) {
      for (const std::vector<Line>& lines : all) {
        for (double s = from; s >= to - 1e-9; s -= SizeStep) {
          std::vector<FanText> placed = centrePlaced(lines, s, c);
          if (!centreFits(placed, c, radius)) continue;
          written = Written::Name;
          return placed;
        }
      }
    }
    const std::vector<Line> number{{"1", false, true}};
    for (double s = RadialLargest; s >= SmallestText - 1e-9; s -= SizeStep) {
      std::vector<FanText> placed = centrePlaced(number, s, c);
      if (!centreFits(placed, c, radius)) continue;
      written = Written::Number;
      return placed;
    }
    written = Written::Nothing;
    return {};
  }

  FanText made(const Line& line, double s, std::uint32_t cell) const {
    FanText text;
    text.text = line.text;
    text.bold = line.bold;
    text.digits = line.digits;
    text.size = s;
    text.width = width(text.text, s, text.bold);
    text.cell = cell;
    return text;
  }

  // The lines level, centred on the centre (a full fan) or standing on
  // the line through it (a half or a quarter fan).
  std::vector<FanText> centrePlaced(const std::vector<Line>& lines, double s, Point c) const {
    const double high = heightOf(lines, s);
    double top = 0;
    switch (options_.shape) {
      case Shape::Full: top = c.y - high / 2; break;
      case Shape::Half:
      case Shape::Quarter: top = c.y - CellPadding - high; break;
    }
    std::vector<FanText> out;
    for (const Line& line : lines) {
      FanText text = made(line, s, 1);
      const double x = options_.shape == Shape::Quarter ? c.x + CellPadding : c.x - text.width / 2;
      text.at = {x, top + above(line, s)};
      top += above(line, s) + below(line, s);
      out.push_back(text);
    }
    return out;
  }

  bool centreFits(const std::vector<FanText>& placed, Point c, double radius) const {
    for (const FanText& text : placed) {
      const TextExtent e = extentOf(text, c, text.width);
      for (const Point& p : e.outline)
        if (std::hypot(p.x - c.x, p.y - c.y) > radius - CellPadding) return false;
    }
    return true;
  }

  bool inwardAt(const FanCell& cell) const {
    return options_.shape == Shape::Full && std::sin(radians(cell.sweep.start + cell.sweep.sweep / 2)) > 1e-9;
  }

  // In a cell of more than a quarter turn (the parents' halves of a full
  // fan) a line is read best as near the top as the cell lets it stand,
  // its letters upright there.
  // `span` is the turn the widest of its lines takes at its own radius.
  static double uprightAngle(Sweep sweep, double span) {
    double top = 270;
    while (top < sweep.start) top += 360;
    while (top > sweep.start + sweep.sweep) top -= 360;
    return std::clamp(top, sweep.start + span / 2, std::max(sweep.start + span / 2, sweep.start + sweep.sweep - span / 2));
  }

  // Lines along the arc, centred in the cell's depth.
  std::vector<FanText> arcPlaced(const std::vector<Line>& lines, double s, const FanCell& cell, Point c,
                                 bool& fits) const {
    const double high = heightOf(lines, s);
    const double middle = (cell.inner + cell.outer) / 2;
    const double theta = radians(cell.sweep.sweep);
    const bool inward = inwardAt(cell);
    fits = high + 2 * CellPadding <= cell.outer - cell.inner;
    // The first line outermost when read upright on the circle, innermost
    // when hanging from it.
    double edge = inward ? middle - high / 2 : middle + high / 2;
    std::vector<FanText> out;
    // The turn the lines take: each line's width at its own inner radius,
    // where it is narrowest in angle terms the least room it has.
    double span = 0;
    for (const Line& line : lines) {
      FanText text = made(line, s, cell.number);
      text.path = TextPath::Arc;
      text.at = c;
      text.angle = cell.sweep.start + cell.sweep.sweep / 2;
      text.inward = inward;
      double inner = 0;
      if (!inward) {
        text.radius = edge - above(line, s);
        inner = text.radius - below(line, s);
        edge = inner;
      } else {
        text.radius = edge + above(line, s);
        inner = edge;
        edge = text.radius + below(line, s);
      }
      if (inner <= 0 || (text.width + 2 * CellPadding) / inner > theta) fits = false;
      if (inner > 0) span = std::max(span, degreesOf((text.width + 2 * CellPadding) / inner));
      out.push_back(text);
    }
    // The lines of a wide cell stand together, as the widest needs: as
    // near the top as the cell lets the widest stand whole.
    if (cell.sweep.sweep > 90 + 1e-9) {
      const double upright = uprightAngle(cell.sweep, span);
      for (FanText& text : out) text.angle = upright;
    }
    return out;
  }


  // Lines along the radius, side by side across the cell, starting (or,
  // turned on the left, ending) at the inner edge's side as far in as the
  // cell's width lets them.
  std::vector<FanText> radialPlaced(const std::vector<Line>& lines, double s, const FanCell& cell, Point c,
                                    bool& fits) const {
    const double thickness = heightOf(lines, s);
    const double theta = radians(cell.sweep.sweep);
    const double phi = cell.sweep.start + cell.sweep.sweep / 2;
    const bool turned = std::cos(radians(phi)) < -1e-9;  // the left side: read towards the centre
    const double alpha = turned ? phi + 180 : phi;
    const double start = std::max(cell.inner + CellPadding, radialStart(thickness, theta));
    const Point d{std::cos(radians(phi)), std::sin(radians(phi))};
    const Point u{std::sin(radians(alpha)), -std::cos(radians(alpha))};
    fits = theta < std::numbers::pi;
    double edge = thickness / 2;  // of the next line, across the cell
    std::vector<FanText> out;
    for (const Line& line : lines) {
      FanText text = made(line, s, cell.number);
      text.path = TextPath::Radial;
      text.angle = alpha;
      const double offset = edge - above(line, s);
      edge = offset - below(line, s);
      const double along = turned ? start + text.width : start;
      text.at = {c.x + d.x * along + u.x * offset, c.y + d.y * along + u.y * offset};
      if (std::hypot(start + text.width, thickness / 2) > cell.outer - CellPadding) fits = false;
      out.push_back(text);
    }
    return out;
  }

  std::vector<FanText> cellTexts(const FanCell& cell, bool arc, Point c, Written& written) const {
    const std::vector<std::vector<Line>> all = choices(cell.number, false);
    for (const auto& [from, to] : tiers(arc ? ArcLargest : RadialLargest)) {
      for (const std::vector<Line>& lines : all) {
        for (double s = from; s >= to - 1e-9; s -= SizeStep) {
          bool fits = false;
          std::vector<FanText> placed =
              arc ? arcPlaced(lines, s, cell, c, fits) : radialPlaced(lines, s, cell, c, fits);
          if (!fits) continue;
          written = Written::Name;
          return placed;
        }
      }
    }
    const std::vector<Line> number{{std::to_string(cell.number), false, true}};
    for (double s = RadialLargest; s >= SmallestText - 1e-9; s -= SizeStep) {
      for (bool along : {!arc, arc}) {
        bool fits = false;
        std::vector<FanText> placed =
            along ? radialPlaced(number, s, cell, c, fits) : arcPlaced(number, s, cell, c, fits);
        if (!fits) continue;
        written = Written::Number;
        return placed;
      }
    }
    written = Written::Nothing;
    return {};
  }

  // --- The page ---

  std::vector<ListedName> listedNames(const std::vector<FanCell>& cells) const {
    std::vector<ListedName> listed;
    for (const FanCell& cell : cells) {
      if (cell.written != Written::Number) continue;
      const PersonTexts& t = texts(cell.number);
      std::string text = t.name;
      if (cell.kind == CellKind::Repeat) text += " " + repeatText(cell.number);
      else if (!t.years.empty()) text += " (" + t.years + ")";
      listed.push_back({cell.number, text});
    }
    return listed;
  }

  struct LegendItem {
    std::optional<picture::Colour> fill;
    bool outlined = false;
    std::string text;
  };

  std::vector<LegendItem> legendItems() const {
    std::vector<LegendItem> items;
    if (options_.colouring == Colouring::Line && fan_.generations >= 3) {
      const char* whose[4] = {"father's father", "father's mother", "mother's father", "mother's mother"};
      for (std::uint32_t n = 4; n <= 7; ++n) {
        const AncestorCell& c = fan_.at(n);
        std::string text = std::string("the line of the ") + whose[n - 4] + ", no. " + std::to_string(n);
        if (c.kind == CellKind::Person || c.kind == CellKind::Repeat) text += ": " + people_.at(c.person).name;
        else text += ": not known";
        items.push_back({LineTints[n - 4], true, text});
      }
    }
    if (options_.colouring == Colouring::Generation) {
      for (int tint = 0; tint < 4 && tint + 2 <= fan_.generations; ++tint) {
        std::string text = "generation";
        std::string list;
        int count = 0;
        for (int g = tint + 2; g <= fan_.generations; g += 4, ++count) list += (list.empty() ? " " : ", ") + std::to_string(g);
        items.push_back({LineTints[tint], true, (count > 1 ? "generations" : "generation") + list});
      }
    }
    bool hidden = false, unknown = false;
    for (const AncestorCell& c : fan_.cells) {
      hidden = hidden || c.kind == CellKind::Hidden;
      unknown = unknown || c.kind == CellKind::Unknown;
    }
    bool repeats = false;
    for (const AncestorCell& c : fan_.cells) repeats = repeats || c.kind == CellKind::Repeat;
    if (repeats)
      items.push_back({std::nullopt, false, "\"= no. N\": the person stands in full in cell N, the ancestry drawn there"});
    if (hidden) items.push_back({HiddenFill, true, "the ancestry of a person drawn in full in another cell"});
    if (unknown) items.push_back({std::nullopt, true, "an ancestor not known"});
    return items;
  }

  double titleBand() const { return Margin + lineHeight(TitleSize) + lineHeight(SubtitleSize) + 6; }
  double legendBand() const {
    return Margin + static_cast<double>(legendItems().size() + 1) * LegendRow + 4;
  }
  double legendWidth() const {
    double wide = 0;
    for (const LegendItem& item : legendItems()) wide = std::max(wide, LegendSize * 1.6 + width(item.text, LegendSize));
    return wide;
  }

  PageSize fitted() const {
    std::vector<bool> arcs;
    const double cap = std::min(FittedDepth, longestRadial());
    const Rings least = leastRings(cap, 1.1, 0.5, arcs);
    const double r = least.outers.back() * 1.1;
    const double w = std::max(legendWidth(), 300.0);
    switch (options_.shape) {
      case Shape::Full: return {std::max(2 * r, w) + 2 * Margin, 2 * r + titleBand() + legendBand()};
      case Shape::Half: return {std::max(2 * r, w) + 2 * Margin, r + titleBand() + legendBand()};
      case Shape::Quarter: return {std::max(r, w) + 2 * Margin, r + titleBand() + legendBand()};
    }
    return {};
  }

  FanResult layOut(PageSize page) const {
    FanResult result;
    const Frame frame = frameOn(page, options_.shape, titleBand(), legendBand());
    std::vector<bool> arcs;
    const double cap = std::min(page.width, page.height) / 3;
    const std::optional<Rings> rings = frame.most > 0 ? ringsWithin(frame.most, std::min(cap, longestRadial()), arcs)
                                                      : std::nullopt;
    if (!rings) {
      result.problem = "the page is too small for the ancestors of " + std::to_string(fan_.generations) +
                       " generations to be read at " + std::to_string(static_cast<int>(SmallestText)) + " points";
      return result;
    }
    FanLayout layout;
    layout.page = page;
    layout.shape = options_.shape;
    layout.centre = frame.centre;
    layout.rings = *rings;
    const PersonTexts& base = texts(1);
    layout.title = "Fan chart of " + base.name;
    FanPage fanPage;
    for (std::uint32_t number = 1; number <= fan_.cells.size(); ++number) {
      const int g = generationOf(number);
      FanCell cell;
      cell.number = number;
      cell.kind = fan_.at(number).kind;
      cell.inner = rings->inner(g);
      cell.outer = rings->outer(g);
      cell.sweep = cellSweep(options_.shape, number);
      cell.fill = fillOf(options_.colouring, number, cell.kind);
      if (cell.kind == CellKind::Person || cell.kind == CellKind::Repeat) {
        std::vector<FanText> placed;
        placed = number == 1 ? centreTexts(cell.outer, frame.centre, cell.written)
                             : cellTexts(cell, arcs[static_cast<std::size_t>(g)], frame.centre, cell.written);
        if (cell.written == Written::Nothing) {
          result.problem = "cell " + std::to_string(number) + " cannot show even its number at " +
                           std::to_string(static_cast<int>(SmallestText)) + " points";
          return result;
        }
        fanPage.texts.insert(fanPage.texts.end(), placed.begin(), placed.end());
      }
      fanPage.cells.push_back(cell);
    }
    layout.listed = listedNames(fanPage.cells);

    // The title, what the fan holds and where the numbered cells' names are.
    int known = 0;
    for (const FanCell& cell : fanPage.cells) known += cell.number > 1 && cell.kind == CellKind::Person ? 1 : 0;
    const std::string subtitle = subtitleText(known, layout.listed.empty() ? ListAt::None : ListAt::After);
    addStraight(fanPage, fitted(layout.title, TitleSize, true, page.width - 2 * Margin), TitleSize, true,
                {Margin, Margin + Ascent * TitleSize});
    addStraight(fanPage, fitted(subtitle, SubtitleSize, false, page.width - 2 * Margin), SubtitleSize, false,
                {Margin, Margin + lineHeight(TitleSize) + Ascent * SubtitleSize + 2});

    const std::vector<LegendItem> items = legendItems();
    double y = page.height - Margin - static_cast<double>(items.size()) * LegendRow;
    for (const LegendItem& item : items) {
      const double box = LegendSize;
      if (item.fill || item.outlined)
        fanPage.legend.push_back({picture::Rect{Margin, y, box * 1.2, box}, item.fill, !item.fill && item.outlined});
      addStraight(fanPage, fitted(item.text, LegendSize, false, page.width - 2 * Margin - box * 1.6), LegendSize, false,
                  {Margin + box * 1.6, y + Ascent * LegendSize - 0.5});
      y += LegendRow;
    }
    layout.pages.push_back(std::move(fanPage));
    addList(layout);
    if (layout.pages.size() == 1 && !layout.listed.empty()) {
      // The subtitle says where the list stands.
      for (FanText& t : layout.pages[0].texts)
        if (t.size == SubtitleSize && t.cell == 0 && t.at.y < titleBand()) {
          t.text = fitted(subtitleText(known, ListAt::Foot), SubtitleSize, false, page.width - 2 * Margin);
          t.width = width(t.text, SubtitleSize);
        }
    }
    result.layout = std::move(layout);
    return result;
  }

  enum class ListAt { None, After, Foot };
  std::string subtitleText(int known, ListAt list) const {
    std::string text = std::to_string(fan_.generations) + " generations, " + std::to_string(known) +
                       (known == 1 ? " ancestor" : " ancestors") + " known";
    if (list == ListAt::After) text += "; a cell that shows only its number: the list of names after the fan gives its person";
    if (list == ListAt::Foot)
      text += "; a cell that shows only its number: the list of names at the foot of the page gives its person";
    return text;
  }

  std::string fitted(const std::string& text, double size, bool bold, double room) const {
    return measure_.fit(text, room, Font{size, bold});
  }

  void addStraight(FanPage& page, const std::string& text, double size, bool bold, Point at) const {
    if (text.empty()) return;
    FanText t;
    t.text = text;
    t.size = size;
    t.bold = bold;
    t.at = at;
    t.width = width(text, size, bold);
    page.texts.push_back(t);
  }

  // The numbered cells' entries from `at` in columns within `area`, as
  // many as it holds; returns the next one left.
  std::size_t placeList(FanPage& page, const std::vector<ListedName>& listed, std::size_t at,
                        const picture::Rect& area) const {
    const double numberWidth = width(std::to_string(listed.back().number), ListSize, true) + 4;
    double widest = 0;
    for (const ListedName& l : listed) widest = std::max(widest, width(l.text, ListSize));
    const double column = std::min(area.width, numberWidth + widest + 12);
    const int columns = std::max(1, static_cast<int>(area.width / column));
    const int rows = static_cast<int>(area.height / ListRow);
    for (int c = 0; c < columns && at < listed.size(); ++c) {
      for (int r = 0; r < rows && at < listed.size(); ++r, ++at) {
        const ListedName& l = listed[at];
        const double x = area.x + c * column, baseline = area.y + r * ListRow + Ascent * ListSize;
        addStraight(page, std::to_string(l.number), ListSize, true, {x, baseline});
        page.texts.back().listed = l.number;
        addStraight(page, fitted(l.text, ListSize, false, column - numberWidth - 6), ListSize, false,
                    {x + numberWidth, baseline});
      }
    }
    return at;
  }

  // How many entries `area` holds.
  std::size_t listRoom(const std::vector<ListedName>& listed, const picture::Rect& area) const {
    const double numberWidth = width(std::to_string(listed.back().number), ListSize, true) + 4;
    double widest = 0;
    for (const ListedName& l : listed) widest = std::max(widest, width(l.text, ListSize));
    const double column = numberWidth + widest + 12;
    if (column > area.width || area.height < ListRow) return 0;
    return static_cast<std::size_t>(area.width / column) * static_cast<std::size_t>(area.height / ListRow);
  }

  // The list at the foot of the fan's page, right of the legend, when it
  // holds them all; else on pages of its own after the fan.
  void addList(FanLayout& layout) const {
    if (layout.listed.empty()) return;
    const PageSize page = layout.page;
    const double left = Margin + legendWidth() + 24;
    const double top = page.height - Margin - static_cast<double>(legendItems().size() + 1) * LegendRow;
    const picture::Rect foot{left, top + ListRow, page.width - Margin - left, page.height - Margin - top - ListRow};
    if (listRoom(layout.listed, foot) >= layout.listed.size()) {
      addStraight(layout.pages[0], "Names of the numbered cells", ListSize, true, {left, top + Ascent * ListSize});
      placeList(layout.pages[0], layout.listed, 0, foot);
      return;
    }
    const double listTop = Margin + lineHeight(TitleSize) + 8;
    const picture::Rect area{Margin, listTop, page.width - 2 * Margin, page.height - Margin - listTop};
    std::size_t at = 0;
    while (at < layout.listed.size()) {
      FanPage listPage;
      addStraight(listPage, layout.pages.size() == 1 ? "Names of the numbered cells" : "Names of the numbered cells (continued)",
                  TitleSize, true, {Margin, Margin + Ascent * TitleSize});
      const std::size_t next = placeList(listPage, layout.listed, at, area);
      if (next == at) break;  // a page that holds no row (none is that small)
      at = next;
      layout.pages.push_back(std::move(listPage));
    }
  }


 private:
  const FanAncestors& fan_;
  const PeopleTexts& people_;
  FanOptions options_;
  const picture::TextMeasure& measure_;
  std::vector<std::vector<std::uint32_t>> written_;  // by generation, the cells with a person
  mutable std::unordered_map<std::string, double> widths_[2];
};

}  // namespace

PeopleTexts peopleTexts(const family::FamilyTree& tree, const FanAncestors& fan) {
  PeopleTexts texts;
  for (const AncestorCell& cell : fan.cells) {
    if (cell.person == family::NoPerson || texts.contains(cell.person)) continue;
    const family::Person& p = tree.person(cell.person);
    PersonTexts t;
    if (const family::Name* name = p.name()) {
      t.given = picture::drawableText(name->given);
      t.surname = picture::drawableText(joinedWords(name->surname, name->suffix));
      t.name = joinedWords(t.given, t.surname);
    }
    if (t.name.empty()) t.name = "(no name)";
    const family::Event* birth = p.birthOrChristening();
    const family::Event* death = p.deathOrBurial();
    t.birthYear = birth != nullptr ? birth->date.yearText() : std::string();
    t.deathYear = death != nullptr ? death->date.yearText() : std::string();
    t.years = yearsText(t.birthYear, t.deathYear);
    if (birth != nullptr) t.birthPlace = picture::drawableText(birth->place.text);
    if (death != nullptr) t.deathPlace = picture::drawableText(death->place.text);
    texts.emplace(cell.person, std::move(t));
  }
  return texts;
}

FanResult layOutFan(const FanAncestors& fan, const PeopleTexts& people, const std::optional<PageSize>& page,
                    const FanOptions& options, const picture::TextMeasure& measure) {
  const Layout layout(fan, people, options, measure);
  const PageSize on = page ? *page : layout.fitted();
  if (!page && std::max(on.width, on.height) > LargestPage) {
    FanResult result;
    result.problem = "a fan of " + std::to_string(fan.generations) + " generations read at " +
                     std::to_string(static_cast<int>(SmallestText)) + " points would be " +
                     std::to_string(static_cast<int>(std::max(on.width, on.height) / 72 * 25.4 / 10)) +
                     " cm wide, larger than a PDF page can be";
    return result;
  }
  return layout.layOut(on);
}

PageSize fittedPage(const FanAncestors& fan, const PeopleTexts& people, const FanOptions& options,
                    const picture::TextMeasure& measure) {
  return Layout(fan, people, options, measure).fitted();
}

TextExtent extentOf(const FanText& text, Point centre, double width) {
  TextExtent e;
  const double s = text.size;
  const double ascent = (text.digits ? DigitAscent : Ascent) * s, descent = text.digits ? 0 : Descent * s;
  if (text.path == TextPath::Arc) {
    const double up = text.inward ? descent : ascent;
    const double down = text.inward ? ascent : descent;
    e.innerRadius = text.radius - down;
    e.outerRadius = text.radius + up;
    const double span = degreesOf(width / e.innerRadius);
    e.sweep = {text.angle - span / 2, span};
    return e;
  }
  const double a = radians(text.angle);
  const Point along{std::cos(a), std::sin(a)};
  const Point up{std::sin(a), -std::cos(a)};
  constexpr int Steps = 8;
  const auto at = [&](double t, double v) {
    return Point{text.at.x + along.x * t + up.x * v, text.at.y + along.y * t + up.y * v};
  };
  for (int i = 0; i <= Steps; ++i) {
    const double t = width * i / Steps, v = -descent + (ascent + descent) * i / Steps;
    e.outline.push_back(at(t, -descent));
    e.outline.push_back(at(t, ascent));
    e.outline.push_back(at(0, v));
    e.outline.push_back(at(width, v));
  }
  (void)centre;
  return e;
}

picture::Picture fanPicture(const FanLayout& layout) {
  picture::Picture picture;
  picture.title = layout.title;
  const picture::Point c{layout.centre.x, layout.centre.y};
  for (std::size_t p = 0; p < layout.pages.size(); ++p) {
    const FanPage& from = layout.pages[p];
    picture::Page page;
    page.width = layout.page.width;
    page.height = layout.page.height;
    // Rings whose cells are too narrow to be outlined one by one, where
    // the lines would run together: only their edges are drawn.
    std::vector<bool> narrow(static_cast<std::size_t>(layout.rings.generations()) + 1, false);
    for (int g = 2; g <= layout.rings.generations(); ++g)
      narrow[static_cast<std::size_t>(g)] =
          layout.rings.inner(g) * radians(cellSweep(layout.shape, 1u << (g - 1)).sweep) < 1.2;
    for (const FanCell& cell : from.cells) {
      picture::Sector sector;
      sector.centre = c;
      sector.inner = cell.inner;
      sector.outer = cell.outer;
      sector.start = cell.sweep.start;
      sector.sweep = cell.sweep.sweep;
      sector.fill = cell.fill;
      const bool known = cell.kind == CellKind::Person || cell.kind == CellKind::Repeat;
      if (!narrow[static_cast<std::size_t>(generationOf(cell.number))] || known) {
        sector.stroke = picture::Stroke{known ? 0.4 : 0.3, known ? picture::Colour::grey(0.2) : UnknownLine, {}};
      }
      if (sector.fill || sector.stroke) page.add(sector);
    }
    for (int g = 2; g <= layout.rings.generations(); ++g) {
      if (!narrow[static_cast<std::size_t>(g)]) continue;
      const Sweep whole = sweepOf(layout.shape);
      page.add(picture::Arc{c, layout.rings.outer(g), whole.start, whole.sweep, picture::Stroke{0.3, UnknownLine, {}}});
    }
    for (const LegendEntry& entry : from.legend) {
      picture::Box box;
      box.rect = entry.swatch;
      box.fill = entry.fill;
      box.stroke = picture::Stroke{0.4, picture::Colour::grey(entry.dashed ? 0.6 : 0.2), {}};
      page.add(box);
    }
    for (const FanText& text : from.texts) {
      const Font font{text.size, text.bold};
      if (text.path == TextPath::Arc) {
        picture::ArcText arc;
        arc.text = text.text;
        arc.centre = c;
        arc.radius = text.radius;
        arc.angle = text.angle;
        arc.font = font;
        arc.inward = text.inward;
        page.add(arc);
      } else {
        picture::Text t;
        t.text = text.text;
        t.at = {text.at.x, text.at.y};
        t.font = font;
        t.angle = text.angle;
        page.add(t);
      }
    }
    page.destinations.push_back({p == 0 ? "fan" : "names-" + std::to_string(p), {0, 0}});
    if (p == 0) picture.outline.push_back({layout.title, "fan", 0});
    if (p == 1) picture.outline.push_back({"Names of the numbered cells", "names-1", 0});
    picture.pages.push_back(std::move(page));
  }
  return picture;
}

}  // namespace kinrow::fan
