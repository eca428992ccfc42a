// A fan chart laid out in points: the rings' radii, every cell with its
// fill, and every text with its size, place and path, on the page the fan
// is drawn on, then the list of the names that stand in their cells only as
// numbers. Pure: the widths come from a picture::TextMeasure, which the
// canvas makes from the very fonts it draws with, so a test can check from
// this geometry alone that no text is under SmallestText and none leaves
// its cell.
//
// The rule of the text: the inner rings write the name along the arc, with
// the years of birth and death and the places while they fit; the outer
// rings write the name along the radius, turned so that it is never upside
// down. A name that cannot be written whole at SmallestText in its cell is
// not cut: the cell shows its Ahnentafel number and the list gives the
// person under it. The rings' radii are chosen from the names themselves,
// so an outer ring is as deep as its radial names are long (up to a depth
// the page can give).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "charts/fan/fan_ancestors.h"
#include "charts/fan/fan_geometry.h"
#include "family/family.h"
#include "picture/picture.h"
#include "picture/text_measure.h"

namespace kinrow::fan {

// No text of a fan is smaller, at the size of the paper it is printed on.
constexpr double SmallestText = 6;
// The room kept between a text and the edges of its cell.
constexpr double CellPadding = 0.8;
// How far digits reach above the baseline, as a share of the size (those
// of DejaVu Sans, with a little to spare); they reach nothing below. A cell
// that shows only its number needs no room for accents and descenders.
constexpr double DigitAscent = 0.76;

enum class Colouring : std::uint8_t {
  Line,        // the four grandparents' lines, each a tint of its own
  Generation,  // each ring a tint, four in turn
  None,
};

// What a fan writes of one person, in UTF-8 as it can be drawn.
struct PersonTexts {
  std::string name;     // "Daniel James Ashford Jr"
  std::string given;    // "Daniel James"
  std::string surname;  // "Ashford Jr"
  std::string years;    // "1850–1920", "b. Abt 1850", "d. 1920" or empty
  std::string birthPlace;  // the whole place, empty when none
  std::string deathPlace;
  std::string birthYear;   // the year with its qualifier ("Abt 1850"), empty when none
  std::string deathYear;
};

using PeopleTexts = std::unordered_map<family::PersonId, PersonTexts>;

// The texts of every person the fan draws.
PeopleTexts peopleTexts(const family::FamilyTree& tree, const FanAncestors& fan);

struct PageSize {
  double width = 0, height = 0;  // points
};

enum class TextPath : std::uint8_t {
  Straight,  // level, `at` the left end of its baseline
  Radial,    // along a radius, `at` the left end of its baseline as read, turned by `angle`
  Arc,       // its baseline on the circle of `radius`, centred on the direction `angle`
};

struct FanText {
  std::string text;
  double size = 0;
  bool bold = false;
  TextPath path = TextPath::Straight;
  Point at;
  double angle = 0;     // degrees
  double radius = 0;    // Arc
  bool inward = false;  // Arc: read counter-clockwise, the letters hanging towards the centre
  double width = 0;     // as the measure gives it
  bool digits = false;  // digits alone: the height of DigitAscent, nothing below the baseline
  std::uint32_t cell = 0;  // the cell it stands in; 0 for the page's own texts
  std::uint32_t listed = 0;  // in the list of names: the number the entry is of (on the number's text)
};

// How a person's cell shows the person.
enum class Written : std::uint8_t {
  Nothing,  // an empty cell
  Name,     // the name (with the years, places or "= no. N" that fit)
  Number,   // its Ahnentafel number only: the list names the person
};

struct FanCell {
  std::uint32_t number = 0;
  CellKind kind = CellKind::Unknown;
  double inner = 0, outer = 0;
  Sweep sweep;
  std::optional<picture::Colour> fill;
  Written written = Written::Nothing;
};

// A swatch of the legend with its words.
struct LegendEntry {
  picture::Rect swatch;
  std::optional<picture::Colour> fill;
  bool dashed = false;
};

// The person under a number that only its number shows.
struct ListedName {
  std::uint32_t number = 0;
  std::string text;  // "Daniel Ashford (1850–1920)", "Daniel Ashford = no. 12"
};

struct FanPage {
  std::vector<FanCell> cells;  // the fan's page only
  std::vector<FanText> texts;
  std::vector<LegendEntry> legend;
};

struct FanOptions {
  Shape shape = Shape::Half;
  Colouring colouring = Colouring::Line;
};

struct FanLayout {
  PageSize page;
  Shape shape = Shape::Half;
  Point centre;
  Rings rings;
  std::string title;             // "Fan chart of Daniel Ashford"
  // The fan, then the list of names when there is one and it does not fit
  // at the foot of the fan's page, beside the legend.
  std::vector<FanPage> pages;
  std::vector<ListedName> listed;
};

// The fan on `page`, or nothing when `page` is too small for every cell of
// a known person to show at least its number at SmallestText; then
// `problem` says so. With no page, the page is made to the fan's own
// measure (a margin round the least fan that is read).
struct FanResult {
  std::optional<FanLayout> layout;
  std::string problem;
};

FanResult layOutFan(const FanAncestors& fan, const PeopleTexts& people, const std::optional<PageSize>& page,
                    const FanOptions& options, const picture::TextMeasure& measure);

// The page the fan is drawn on when it is made to its measure.
PageSize fittedPage(const FanAncestors& fan, const PeopleTexts& people, const FanOptions& options,
                    const picture::TextMeasure& measure);

// The fan's pages as a picture for the canvas.
picture::Picture fanPicture(const FanLayout& layout);

// Where a text lies, for checking it against its cell: the corners of its
// box (its width by the letters' height above and below the baseline) for
// a straight or radial text, every one of them; for an arc text, the least
// and most radius it reaches and the angles it spans, taken at the inner
// edge of its letters so that the span is never smaller than the ink.
struct TextExtent {
  std::vector<Point> outline;  // Straight and Radial: points round the edge of its box
  double innerRadius = 0, outerRadius = 0;  // Arc
  Sweep sweep;                              // Arc
};
TextExtent extentOf(const FanText& text, Point centre, double width);

}  // namespace kinrow::fan
